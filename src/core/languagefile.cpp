#include "core/languagefile.h"

#include "core/fileaccess.h"
#include "core/textrules.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <optional>

namespace trekkomat {

namespace {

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

}  // namespace

QString languageFilePath(const QString& programFilePath, const QString& languageName) {
    const qsizetype cut = textrules::programFolderLength(programFilePath);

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
    Result<std::optional<QByteArray>> bytes =
        fileaccess::readRegularFile(path, kMaxLanguageFileBytes);
    if (!bytes.ok())
        return openError(path, withoutTrailingPunctuation(bytes.error().message));
    if (!bytes.value())
        return QStringList();
    return decodeLanguageFile(*bytes.value());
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
    return splitLines(textrules::decodeAnsi(bytes));
}

QString GetLanguageText(const QStringList& entries, QStringView key, const QString& defaultText) {
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        if (!textrules::sameKey(QStringView(entry).first(equals), key))
            continue;
        // Counted from the key rather than from the "=": for a name that
        // differs from the key in letter case only, both are the same place.
        const QString value = entry.mid(key.size() + 1);
        return value.isEmpty() ? defaultText : value;
    }
    return defaultText;
}

}  // namespace trekkomat
