#pragma once

#include "core/generator.h"
#include "core/startcheck.h"
#include "core/ticketcheck.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trekkomat::cli {

struct Options {
    DrawParameters parameters;
    std::optional<std::uint32_t> seed;
    std::string htmlFile;  // --html: write the grid as an HTML file instead of lines
    std::string pdfFile;   // --pdf: render the printed pages into a PDF file
    bool print = false;    // --print: send the printed pages to the default printer

    // Series read back or counted (cli/readoptions.h).
    std::optional<WinningNumbers> winning;  // --check WINNING
    bool stats = false;                     // --stats
    std::string seriesFile;                 // FILE of --check or --stats, "-" standard input
    std::string plotFile;                   // --plot FILE.png|.svg

    // The seed of the draw: the one given, or the clock's.
    std::uint32_t drawSeed() const { return seed ? *seed : clockSeed(); }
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
