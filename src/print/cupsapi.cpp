#include "print/cupsapi.h"

#include <QLibrary>

using namespace Qt::StringLiterals;

namespace trekkomat {

namespace {

template <class Function>
bool resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

}  // namespace

const CupsApi* cupsApi() {
    static const CupsApi* const loaded = []() -> const CupsApi* {
        static CupsApi api;
        // The library stays loaded for the rest of the process.
        QLibrary library(u"cups"_s, 2);
        if (!library.load()) {
            return nullptr;
        }
        const bool complete =
            resolve(library, "cupsGetNamedDest", api.getNamedDest) &&
            resolve(library, "cupsFreeDests", api.freeDests) &&
            resolve(library, "cupsCopyDestInfo", api.copyDestInfo) &&
            resolve(library, "cupsFreeDestInfo", api.freeDestInfo) &&
            resolve(library, "cupsFindDestDefault", api.findDestDefault) &&
            resolve(library, "ippGetString", api.ippGetString) &&
            resolve(library, "cupsGetDestMediaByName", api.getDestMediaByName) &&
            resolve(library, "cupsGetDestMediaDefault", api.getDestMediaDefault) &&
            resolve(library, "cupsPrintFile", api.printFile) &&
            resolve(library, "cupsLastErrorString", api.lastErrorString);
        return complete ? &api : nullptr;
    }();
    return loaded;
}

}  // namespace trekkomat
