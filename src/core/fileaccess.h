#pragma once

#include "result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// What saving needs to know of a target and the folder it lies in, in the
// system's own terms. Each platform answers in a file of its own.
namespace trekkomat::fileaccess {

enum class Kind {
    Missing,
    Folder,
    Regular,
    Special,  // a device, a FIFO, a socket, a terminal: written into, never replaced
};

// What `path` names, following symbolic links.
Kind kindOf(const QString& path);

// Whether the user may write into the file or folder at `path`.
bool isWritable(const QString& path);

// Opens a target that is not a regular file for writing. A FIFO that nobody
// reads is refused at once rather than waited on without end. Errors are the
// system's words.
Result<std::unique_ptr<QFile>> openSpecial(const QString& path);

// The process's standard output, for writing.
Result<std::unique_ptr<QFile>> openStandardOutput();

// A small file read whole, for a file the program reads at start-up. No
// entry, or a folder, is no file and no error (an empty optional); anything
// else that cannot be read as a regular file of at most `maxBytes` is an
// error, in the system's words or one of the two texts below. Nothing waits:
// a FIFO, a socket or a device is refused before it is read.
Result<std::optional<QByteArray>> readRegularFile(const QString& path, qint64 maxBytes);

inline QString notRegularFileText() {
    return QStringLiteral("Not a regular file");
}
inline QString fileTooLargeText() {
    return QStringLiteral("File is too large");
}

}  // namespace trekkomat::fileaccess
