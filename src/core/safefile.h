#pragma once

#include "bytesink.h"
#include "result.h"

#include <QString>

#include <memory>
#include <optional>

class QSaveFile;

namespace trekkomat {

// The system's own description of an errno value, as the user reads it.
QString systemErrorText(int errorNumber);

// A file written beside its target and put in its place only once every byte
// has arrived, so a failed or cancelled save leaves the old file as it was
// and never a truncated one. Errors name the full path and give the system's
// own description of the failure.
class SafeFile final : public ByteSink {
public:
    explicit SafeFile(const QString& fileName);
    ~SafeFile() override;  // without commit() the target stays untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // "Cannot create file "<path>". <reason>"
    std::optional<Error> open();
    bool write(const char* data, std::size_t size) override;
    // Replaces the target. After a failed write, returns that failure.
    std::optional<Error> commit();
    void discard();

    const QString& path() const { return m_path; }
    // The first failed write, if any.
    const std::optional<Error>& failure() const { return m_error; }

private:
    Error writeError(const QString& reason) const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::optional<Error> m_error;
};

}  // namespace trekkomat
