#include "safefile.h"

#include "fileaccess.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace trekkomat {

QString systemErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

SafeFile::SafeFile(const QString& fileName) : m_path(QFileInfo(fileName).absoluteFilePath()) {}

SafeFile::SafeFile(StandardOutput) : m_path(u"standard output"_s), m_mode(Mode::StandardOutput) {}

SafeFile::~SafeFile() {
    discard();
}

Error SafeFile::createError(const QString& reason) const {
    if (m_mode == Mode::StandardOutput) {
        return Error{u"Cannot write to standard output. %1"_s.arg(reason)};
    }
    return Error{u"Cannot create file \"%1\". %2"_s.arg(m_path, reason)};
}

Error SafeFile::writeError(const QString& reason) const {
    if (m_mode == Mode::StandardOutput) {
        return Error{u"Cannot write to standard output. %1"_s.arg(reason)};
    }
    return Error{u"Cannot write file \"%1\". %2"_s.arg(m_path, reason)};
}

std::optional<Error> SafeFile::open() {
    discard();
    m_error.reset();
    if (const std::optional<Error> error = openDevice()) {
        m_file.reset();
        return error;
    }
    return std::nullopt;
}

std::optional<Error> SafeFile::openDevice() {
    if (m_mode == Mode::StandardOutput) {
        Result<std::unique_ptr<QFile>> out = fileaccess::openStandardOutput();
        if (!out.ok()) {
            return createError(out.error().message);
        }
        m_file = std::move(out).value();
        return std::nullopt;
    }

    const QString folder = QFileInfo(m_path).absolutePath();
    switch (fileaccess::kindOf(m_path)) {
        case fileaccess::Kind::Folder:
            // QSaveFile would refuse in words of its own; the user is owed
            // the system's.
            return createError(systemErrorText(EISDIR));
        case fileaccess::Kind::Special: {
            // Replacing a device or a FIFO would break whatever uses it.
            m_mode = Mode::Direct;
            Result<std::unique_ptr<QFile>> special = fileaccess::openSpecial(m_path);
            if (!special.ok()) {
                return createError(special.error().message);
            }
            m_file = std::move(special).value();
            return std::nullopt;
        }
        case fileaccess::Kind::Regular:
            if (!fileaccess::isWritable(m_path)) {
                return createError(systemErrorText(EACCES));
            }
            if (!fileaccess::isWritable(folder)) {
                // The user may change the file but not the folder, so the
                // file cannot be replaced; a plain save would still write it.
                m_mode = Mode::InPlace;
                auto file = std::make_unique<QFile>(m_path);
                if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate |
                                QIODevice::Unbuffered)) {
                    return createError(file->errorString());
                }
                m_file = std::move(file);
                return std::nullopt;
            }
            break;
        case fileaccess::Kind::Missing:
            break;
    }
    m_mode = Mode::Replace;
    auto file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: the writers buffer already, and every write then reports
    // its own failure instead of a later flush.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return createError(file->errorString());
    }
    m_file = std::move(file);
    return std::nullopt;
}

bool SafeFile::write(const char* data, std::size_t size) {
    if (!m_file || m_error) {
        return false;
    }
    while (size > 0) {
        // A short count means the rest failed; writing the rest again makes
        // the system say why.
        const qint64 written = m_file->write(data, static_cast<qint64>(size));
        if (written <= 0) {
            m_error = writeError(m_file->errorString());
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<Error> SafeFile::commit() {
    if (!m_file) {
        return m_error ? m_error : writeError(systemErrorText(EBADF));
    }
    if (m_error) {
        discard();
        return m_error;
    }
    bool done = false;
    if (m_mode == Mode::Replace) {
        done = static_cast<QSaveFile*>(m_file.get())->commit();
    } else {
        done = m_file->flush();
        m_file->close();
        done = done && m_file->error() == QFileDevice::NoError;
    }
    if (!done) {
        m_error = writeError(m_file->errorString());
        m_file.reset();
        return m_error;
    }
    m_file.reset();
    return std::nullopt;
}

void SafeFile::discard() {
    if (m_file && m_mode == Mode::Replace) {
        static_cast<QSaveFile*>(m_file.get())->cancelWriting();
    }
    m_file.reset();
}

}  // namespace trekkomat
