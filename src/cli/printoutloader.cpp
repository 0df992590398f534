#include "cli/printoutloader.h"

#include "cli/outputfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace trekkomat::cli {

namespace {

// Beside the program in a build tree and on Windows; in the library folder
// of an installation elsewhere.
QStringList moduleCandidates(int argc, char* argv[]) {
    QString programFolder;
    {
        // Only to learn the program's folder: the module makes its own
        // application object, and there may be only one at a time.
        QCoreApplication app(argc, argv);
        programFolder = QCoreApplication::applicationDirPath();
    }
    const QDir folder(programFolder);
    const QString name = QString::fromLatin1(kPrintoutModule);
    return {folder.filePath(name),
            QDir::cleanPath(
                folder.filePath(QStringLiteral(TREKKOMAT_PRINTOUT_DIR_FROM_BIN) + u'/' + name))};
}

}  // namespace

int writePrintouts(int argc, char* argv[], const Options& options) {
    QString problem;
    for (const QString& candidate : moduleCandidates(argc, argv)) {
        QLibrary module(candidate);
        if (!module.load()) {
            problem = module.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<PrintoutEntry>(module.resolve(kPrintoutEntry));
        if (entry == nullptr) {
            problem = module.errorString();
            continue;
        }
        // The module stays loaded: Qt's own libraries it brought in must
        // outlive whatever of them the process still touches on the way out.
        return entry(argc, argv, &options);
    }
    return fail(u"Printing is not available: "_s + problem);
}

}  // namespace trekkomat::cli
