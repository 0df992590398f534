#include "cli/printoutloader.h"

#include "cli/outputfile.h"
#include "cli/plotrequest.h"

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

// The module's entry point by that name, or what kept it from loading.
QFunctionPointer moduleEntry(int argc, char* argv[], const char* entryName, QString& problem) {
    for (const QString& candidate : moduleCandidates(argc, argv)) {
        QLibrary module(candidate);
        if (!module.load()) {
            problem = module.errorString();
            continue;
        }
        // The module stays loaded: Qt's own libraries it brought in must
        // outlive whatever of them the process still touches on the way out.
        if (const QFunctionPointer entry = module.resolve(entryName)) {
            return entry;
        }
        problem = module.errorString();
    }
    return nullptr;
}

}  // namespace

int writePrintouts(int argc, char* argv[], const Options& options) {
    QString problem;
    if (const auto entry =
            reinterpret_cast<PrintoutEntry>(moduleEntry(argc, argv, kPrintoutEntry, problem))) {
        return entry(argc, argv, &options);
    }
    return fail(u"Printing is not available: "_s + problem);
}

int writePlot(int argc, char* argv[], const PlotRequest& request) {
    QString problem;
    if (const auto entry =
            reinterpret_cast<PlotEntry>(moduleEntry(argc, argv, kPlotEntry, problem))) {
        return entry(argc, argv, &request);
    }
    return fail(u"Charts are not available: "_s + problem);
}

}  // namespace trekkomat::cli
