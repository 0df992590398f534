#pragma once

#include "bytesink.h"
#include "result.h"

#include <QString>

#include <memory>
#include <optional>

class QFileDevice;

namespace trekkomat {

// The system's own description of an errno value, as the user reads it.
QString systemErrorText(int errorNumber);

// Where a save's bytes go, so that a failure never costs the user what was
// there before:
// - a new file, or a regular file in a folder the user may write to, is
//   written beside its target and put in its place only once every byte has
//   arrived; a failed or cancelled save leaves the old file as it was, with
//   its permissions, and no stray file;
// - a regular file the user may write but not replace (its folder is closed
//   to them) is written in place, as a plain save would;
// - a device, a FIFO, a socket or standard output is written into directly
//   and never replaced or removed.
// Errors name the full path and give the system's own description.
class SafeFile final : public ByteSink {
public:
    struct StandardOutput {};

    explicit SafeFile(const QString& fileName);
    explicit SafeFile(StandardOutput);
    ~SafeFile() override;  // without commit() a replaced target stays untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // "Cannot create file "<path>". <reason>"
    std::optional<Error> open();
    bool write(const char* data, std::size_t size) override;
    // Puts the bytes in place. After a failed write, returns that failure.
    std::optional<Error> commit();
    // Drops what was written where that is possible: a replaced target keeps
    // its old content; a file written in place keeps what reached it.
    void discard();

    const QString& path() const { return m_path; }
    // The first failed write, if any.
    const std::optional<Error>& failure() const { return m_error; }

private:
    enum class Mode { Replace, InPlace, Direct, StandardOutput };

    Error createError(const QString& reason) const;
    Error writeError(const QString& reason) const;
    std::optional<Error> openDevice();

    QString m_path;
    Mode m_mode = Mode::Replace;
    std::unique_ptr<QFileDevice> m_file;
    std::optional<Error> m_error;
};

}  // namespace trekkomat
