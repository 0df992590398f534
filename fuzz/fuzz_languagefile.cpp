// Any bytes may lie beside the program as its language file. Decoding must
// never fail, and every text the window asks for must come back sensible.

#include "fuzzcheck.h"
#include "languagefile.h"
#include "textcatalogue.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace trekkomat;

namespace {

constexpr const LocalText* kCatalogue[] = {
    &texts::kMenu1,
    &texts::kMenu2,
    &texts::kLottoGame,
    &texts::kHighestNumber,
    &texts::kNumberCount,
    &texts::kDraws,
    &texts::kStartButton,
    &texts::kPrintButton,
    &texts::kSaveButton,
    &texts::kGames,
    &texts::kExplanationTitle,
    &texts::kExplanationText1,
    &texts::kExplanationText2,
    &texts::kExplanationText3,
    &texts::kExplanationText4,
    &texts::kExplanationText5,
    &texts::kExplanationText6,
    &texts::kExplanationText7,
    &texts::kExceedLimitNumberCount,
    &texts::kNumberCountTooSmall,
    &texts::kTooManyNumbers,
};

// The lines a text should give, written independently of the decoder: cut at
// the first U+0000, break at CR LF, CR and LF, no entry after a final break.
QStringList referenceLines(QString text) {
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const QStringList lines = decodeLanguageFile(bytes);

    // Each byte gives at most one character (UTF-16 even two bytes), and no
    // entry can carry a line break or the character that ends the text.
    FUZZ_CHECK(lines.size() <= bytes.size() + 1);
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(u'\0')));
    }

    // UTF-8 after its mark is compared with Qt's own decoder: where Qt finds
    // the bytes valid the lines must be exactly its text's lines, and where
    // it finds an error the whole file must have been dropped.
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF"))) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                      QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes.sliced(3));
        if (utf8.hasError()) {
            FUZZ_CHECK(lines.isEmpty());
        } else {
            FUZZ_CHECK(lines == referenceLines(text));
        }
    }

    for (const LocalText* entry : kCatalogue) {
        const QString key = entry->keyString();
        const QString fallback = entry->defaultString();
        const QString text = GetLanguageText(lines, key, fallback);
        // Never empty: an empty value falls back on the (non-empty) default.
        FUZZ_CHECK(!text.isEmpty());
        FUZZ_CHECK(!text.contains(u'\n') || fallback.contains(u'\n'));
        // Letter case of the key never matters.
        FUZZ_CHECK(GetLanguageText(lines, key.toUpper(), fallback) == text);
        FUZZ_CHECK(GetLanguageText(lines, key.toLower(), fallback) == text);
        // A value that is not the default was read from some entry.
        if (text != fallback) {
            bool found = false;
            for (const QString& line : lines) {
                if (line.endsWith(text) && line.size() == key.size() + 1 + text.size()) {
                    found = true;
                    break;
                }
            }
            FUZZ_CHECK(found);
        }
    }
    return 0;
}
