#pragma once

#include <cups/cups.h>

namespace trekkomat {

// The calls of the CUPS library that printing needs, loaded when printing
// first asks for them. The Debian package only recommends libcups2, so the
// window and the printout module must start where it is missing; printing
// then finds no default printer. Linked, libcups would stop both at start-up,
// and dpkg-shlibdeps would turn the recommendation into a dependency. The
// headers still give each call its exact type.
struct CupsApi {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::cupsGetDestMediaByName) getDestMediaByName = nullptr;
    decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
    decltype(&::cupsPrintFile) printFile = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
};

// Null when the library or one of its calls is missing.
const CupsApi* cupsApi();

}  // namespace trekkomat
