#pragma once

#include <cups/cups.h>

namespace trekkomat {

// The calls of the CUPS library that printing needs, loaded when printing
// first asks for them. Linking libcups would load it, and the libraries it
// pulls in, into every start of the command-line tool, which mostly never
// prints; the headers still give each call its exact type.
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
