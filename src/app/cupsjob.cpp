#include "cupsjob.h"

#include <QLibrary>
#include <QStringView>

#include <vector>

using namespace Qt::StringLiterals;

namespace cupsjob {

namespace {

// Layout of cups_option_t, unchanged since CUPS 1.0.
struct CupsOption {
    char* name;
    char* value;
};
using PrintFile = int (*)(const char* name, const char* filename, const char* title, int numOptions,
                          CupsOption* options);
using LastErrorString = const char* (*)();

struct Api {
    PrintFile printFile = nullptr;
    LastErrorString lastErrorString = nullptr;
};

const Api& api() {
    static const Api loaded = [] {
        Api result;
        QLibrary library(u"cups"_s, 2);
        if (library.load()) {
            result.printFile = reinterpret_cast<PrintFile>(library.resolve("cupsPrintFile"));
            result.lastErrorString =
                reinterpret_cast<LastErrorString>(library.resolve("cupsLastErrorString"));
        }
        if (result.printFile == nullptr || result.lastErrorString == nullptr) {
            result = Api{};
        }
        return result;
    }();
    return loaded;
}

}  // namespace

bool available() {
    return api().printFile != nullptr;
}

trekkomat::Result<int> submitPdf(const QString& printerName, const QString& file,
                                 const QString& title, const Options& options) {
    if (!available()) {
        return trekkomat::Error{u"The printing service cannot be reached"_s};
    }
    // A name with "/instance" picks saved settings; the queue is what comes before.
    const QByteArray queue = QStringView(printerName).split(u'/').constFirst().toLocal8Bit();
    const QByteArray path = file.toLocal8Bit();
    const QByteArray name = title.toUtf8();
    Options owned = options;  // cupsPrintFile takes non-const strings
    std::vector<CupsOption> list;
    list.reserve(static_cast<std::size_t>(owned.size()));
    for (auto& [key, value] : owned) {
        list.push_back(CupsOption{key.data(), value.data()});
    }
    const int job = api().printFile(queue.constData(), path.constData(), name.constData(),
                                    static_cast<int>(list.size()), list.data());
    if (job <= 0) {
        const char* reason = api().lastErrorString();
        return trekkomat::Error{reason != nullptr && *reason != '\0'
                                    ? QString::fromUtf8(reason)
                                    : u"The printer did not accept the print job"_s};
    }
    return job;
}

}  // namespace cupsjob
