#include "languagefile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace trekkomat {

namespace {

// The C1 range of Windows-1252. The five bytes the code page leaves undefined
// pass through as the C1 control of the same number, as Windows itself does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

QString decodeCp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar((b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// Strict RFC 3629 decoding: overlong forms, encoded surrogates, code points
// above U+10FFFF and sequences cut short all make the whole input invalid.
// Qt's own decoder is not used: it would also drop a U+FEFF right after the
// mark, which here is text.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* out = begin;
    const qsizetype n = bytes.size();
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto isTrail = [](unsigned char b) { return (b & 0xC0) == 0x80; };

    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            *out++ = QChar(char16_t(lead));
            ++i;
            continue;
        }
        int trailing = 0;
        char32_t cp = 0;
        // The allowed range of the first trailing byte shuts out overlong
        // forms, surrogates and values past U+10FFFF without a second pass.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                lo = 0xA0;
            else if (lead == 0xED)
                hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                lo = 0x90;
            else if (lead == 0xF4)
                hi = 0x8F;
        } else {
            return std::nullopt;
        }
        if (n - i <= trailing)
            return std::nullopt;
        const unsigned char first = at(i + 1);
        if (first < lo || first > hi)
            return std::nullopt;
        for (int k = 1; k <= trailing; ++k) {
            const unsigned char b = at(i + k);
            if (!isTrail(b))
                return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        i += trailing + 1;
        if (QChar::requiresSurrogates(cp)) {
            *out++ = QChar(QChar::highSurrogate(cp));
            *out++ = QChar(QChar::lowSurrogate(cp));
        } else {
            *out++ = QChar(static_cast<char16_t>(cp));
        }
    }
    text.truncate(out - begin);
    return text;
}

// Pairs are taken as they come: an unpaired surrogate stays in the text
// rather than being replaced, so a damaged file still shows what it holds.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype u = 0; u < units; ++u) {
        const auto b0 = static_cast<unsigned char>(bytes[2 * u]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * u + 1]);
        const unsigned hi = bigEndian ? b0 : b1;
        const unsigned lo = bigEndian ? b1 : b0;
        out[u] = QChar(char16_t((hi << 8) | lo));
    }
    return text;
}

QStringList splitLines(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.first(nul);

    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.sliced(start, i - start).toString());
            ++i;
            if (c == u'\r' && i < n && text[i] == u'\n')
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // A break at the very end closes the last line; it does not open one.
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

Error openError(const QString& path, const QString& reason) {
    return Error{QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)};
}

// System messages may end in ".\r\n" (Windows) or carry stray blanks; the
// message format supplies its own punctuation.
QString withoutTrailingPunctuation(QString text) {
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text[end - 1];
        if (c != u' ' && c != u'\r' && c != u'\n' && c != u'.')
            break;
        --end;
    }
    text.truncate(end);
    return text;
}

[[maybe_unused]] QString systemText(int errorCode) {
    return withoutTrailingPunctuation(qt_error_string(errorCode));
}

QString notRegularText() {
    return QStringLiteral("Not a regular file");
}
QString tooLargeText() {
    return QStringLiteral("File is too large");
}

#ifdef Q_OS_UNIX

class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() { ::close(m_fd); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int m_fd;
};

// Only regular files are ever opened, and then without blocking: a FIFO,
// socket or device would otherwise hang the start-up or feed it endlessly.
// The size is checked before and after opening, and reading is capped, so a
// file swapped or growing in between cannot blow up memory either.
Result<QStringList> loadUnix(const QString& path) {
    const QByteArray native = QFile::encodeName(path);

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringList();
        return openError(path, systemText(errno));
    }
    // Following the link now: a dangling link or a loop exists as an entry
    // but cannot be opened, which is an error and not an absent file.
    if (::stat(native.constData(), &st) != 0)
        return openError(path, systemText(errno));
    if (S_ISDIR(st.st_mode))
        return QStringList();
    if (!S_ISREG(st.st_mode))
        return openError(path, notRegularText());
    if (st.st_size > kMaxLanguageFileBytes)
        return openError(path, tooLargeText());

    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openError(path, systemText(errno));
    const FdCloser closer(fd);

    if (::fstat(fd, &st) != 0)
        return openError(path, systemText(errno));
    if (S_ISDIR(st.st_mode))
        return QStringList();
    if (!S_ISREG(st.st_mode))
        return openError(path, notRegularText());
    if (st.st_size > kMaxLanguageFileBytes)
        return openError(path, tooLargeText());

    // Files in /proc report size 0 and a file may grow after the check, so
    // the size only sizes the buffer; the limit is enforced while reading.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return openError(path, systemText(errno));
        }
        if (got == 0)
            break;
        if (bytes.size() + got > kMaxLanguageFileBytes)
            return openError(path, tooLargeText());
        bytes.append(chunk.data(), got);
    }
    return decodeLanguageFile(bytes);
}

#else

Result<QStringList> loadPortable(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QStringList();
    if (info.isDir())
        return QStringList();
    if (info.exists() && !info.isFile())
        return openError(path, notRegularText());
    if (info.size() > kMaxLanguageFileBytes)
        return openError(path, tooLargeText());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return openError(path, withoutTrailingPunctuation(file.errorString()));
    const QByteArray bytes = file.read(kMaxLanguageFileBytes + 1);
    if (bytes.size() > kMaxLanguageFileBytes)
        return openError(path, tooLargeText());
    return decodeLanguageFile(bytes);
}

#endif

}  // namespace

QString languageFilePath(const QString& programFilePath, const QString& languageName) {
    qsizetype cut =
        std::max(programFilePath.lastIndexOf(u'/'), programFilePath.lastIndexOf(u'\\')) + 1;
    // "C:Trekkomat.exe": the drive alone is the folder.
    if (cut == 0 && programFilePath.size() >= 2 && programFilePath[1] == u':') {
        const char16_t drive = programFilePath[0].unicode();
        if ((drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z'))
            cut = 2;
    }

    // Only A-Z: a locale's lowering rules (Turkish dotted I and the like)
    // must not change which file is looked for.
    QString name = languageName;
    for (QChar& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return programFilePath.first(cut) + name + QStringLiteral(".lng");
}

Result<QStringList> loadLanguageFile(const QString& path) {
    // No file can carry a U+0000 in its name, and the system call would
    // silently cut the name there and look at a different entry.
    if (path.contains(QChar(u'\0')))
        return QStringList();
#ifdef Q_OS_UNIX
    return loadUnix(path);
#else
    return loadPortable(path);
#endif
}

QStringList decodeLanguageFile(QByteArrayView bytes) {
    const auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (const unsigned char b : mark) {
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        }
        return true;
    };

    if (startsWith({0xEF, 0xBB, 0xBF})) {
        const std::optional<QString> text = decodeUtf8Strict(bytes.sliced(3));
        return text ? splitLines(*text) : QStringList();
    }
    if (startsWith({0xFF, 0xFE}))
        return splitLines(decodeUtf16(bytes.sliced(2), false));
    if (startsWith({0xFE, 0xFF}))
        return splitLines(decodeUtf16(bytes.sliced(2), true));
    return splitLines(decodeCp1252(bytes));
}

QString GetLanguageText(const QStringList& entries, QStringView key, const QString& defaultText) {
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        if (QStringView(entry).first(equals).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // Counted from the key rather than from the "=": for a name that
        // differs from the key in letter case only, both are the same place.
        const QString value = entry.mid(key.size() + 1);
        return value.isEmpty() ? defaultText : value;
    }
    return defaultText;
}

}  // namespace trekkomat
