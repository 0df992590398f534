#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Qt's words for a failed file operation end up inside the program's own
// error messages, which are English in every window; a Dutch reason after
// an English sentence would read as a fault. They stay as the system gives
// them.
class DialogTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override {
        static constexpr const char* kFileErrors[] = {"QIODevice", "QFile", "QFileDevice",
                                                      "QSaveFile"};
        const bool fileError =
            context != nullptr &&
            std::any_of(std::begin(kFileErrors), std::end(kFileErrors),
                        [context](const char* own) { return std::strcmp(context, own) == 0; });
        return fileError ? QString()
                         : QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

}  // namespace

void translateQtTexts(QLocale::Language language) {
    static QPointer<QTranslator> installed;
    static QLocale::Language current = QLocale::English;
    if (language == current) {
        return;
    }
    current = language;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == QLocale::English) {
        return;
    }
    // Qt's own folder where Qt is installed (Linux); a folder beside the
    // program where the program brings Qt along (Windows).
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + u"/translations"_s};
    auto* translator = new DialogTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(QLocale(language), u"qtbase"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return;
        }
    }
    delete translator;
}
