#include "safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace trekkomat {

QString systemErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

SafeFile::SafeFile(const QString& fileName) : m_path(QFileInfo(fileName).absoluteFilePath()) {}

SafeFile::~SafeFile() {
    discard();
}

std::optional<Error> SafeFile::open() {
    const auto cannotCreate = [this](const QString& reason) {
        return Error{u"Cannot create file \"%1\". %2"_s.arg(m_path, reason)};
    };
    discard();
    m_error.reset();

    // QSaveFile refuses these two in words of its own; the user is owed the
    // system's.
    const QFileInfo target(m_path);
    if (target.isDir()) {
        return cannotCreate(systemErrorText(EISDIR));
    }
#ifdef Q_OS_UNIX
    if (target.exists() && ::access(QFile::encodeName(m_path).constData(), W_OK) != 0) {
        return cannotCreate(systemErrorText(errno));
    }
#endif

    auto file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: the writer buffers already, and every write then reports
    // its own failure instead of a later flush.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return cannotCreate(file->errorString());
    }
    m_file = std::move(file);
    return std::nullopt;
}

Error SafeFile::writeError(const QString& reason) const {
    return Error{u"Cannot write file \"%1\". %2"_s.arg(m_path, reason)};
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
    if (!m_file->commit()) {
        m_error = writeError(m_file->errorString());
        m_file.reset();
        return m_error;
    }
    m_file.reset();
    return std::nullopt;
}

void SafeFile::discard() {
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

}  // namespace trekkomat
