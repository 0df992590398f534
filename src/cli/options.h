#pragma once

#include "startcheck.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trekkomat::cli {

struct Options {
    DrawParameters parameters;
    std::optional<std::uint32_t> seed;
    bool help = false;
    bool version = false;
};

struct ParseOutcome {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseOutcome parseOptions(int argc, char* argv[]);

extern const char kUsageLine[];
extern const char kHelpText[];

}  // namespace trekkomat::cli
