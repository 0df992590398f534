#include "cli/options.h"

#include "cli/batchoptions.h"
#include "cli/readoptions.h"
#include "cli/wholenumber.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace trekkomat::cli {

// In the form help2man reads into the manual page's synopsis.
const char kUsageLine[] =
    "Usage: trekkomat-cli [--count N] [--highest N] [--draws N] [--seed S] [--html FILE] "
    "[--pdf FILE] [--print] [--game NAME] [--extra K/N] [--exclude LIST] [--include LIST] "
    "[--unique] [--format text|csv|tsv|json] [--output FILE] [--random system|program]\n"
    "  or:  trekkomat-cli --check WINNING[+EXTRA] [FILE|-]\n"
    "  or:  trekkomat-cli --stats [FILE|-] [--plot FILE.png|FILE.svg] [--count N] [--highest N] "
    "[--draws N] [--seed S] [--game NAME] [--extra K/N] [--exclude LIST] [--include LIST] "
    "[--unique] [--random system|program]\n"
    "  or:  trekkomat-cli --game list | --help | --version";

const char kHelpText[] =
    "Draws random lottery number series and prints them, one series per line.\n"
    "\n"
    "  --count N     numbers per series (default 6)\n"
    "  --highest N   numbers are drawn from 1 to N (default 45)\n"
    "  --draws N     number of series (default 10)\n"
    "  --seed S      seed the generator with S (0 to 4294967295) instead of the clock;\n"
    "                the same seed and numbers give the same series\n"
    "  --html FILE   write the grid to FILE as an HTML table instead of printing lines\n"
    "  --pdf FILE    write the printed pages of the grid to FILE as PDF\n"
    "                (FILE \"-\" is standard output; a device or FIFO is written into,\n"
    "                an existing file is replaced only once the new one is complete)\n"
    "  --print       print the grid on the default printer\n"
    "                --html, --pdf and --print go together: each output asked for is\n"
    "                made from the same draw, and the exit code is 1 if any failed;\n"
    "                on a terminal a long printout shows which page it is at\n"
    "  --game NAME   today's rules of a game: NAME is one of --game list (letters in\n"
    "                any case); --count, --highest and --extra given too win\n"
    "  --game list   show the games and their rules\n"
    "  --extra K/N   a second drum: K more numbers of 1 to N for each series, shown\n"
    "                after the main numbers under S1, S2, ...; --extra 0/1 drops a\n"
    "                game's second drum\n"
    "  --exclude LIST\n"
    "                numbers never drawn, e.g. 13,40-45; after a '+' the second\n"
    "                drum's (13+1,2 or +1,2)\n"
    "  --include LIST\n"
    "                numbers in every series, written the same way\n"
    "  --unique      no two series alike (main and extra numbers together); more\n"
    "                draws than there are different series is refused\n"
    "  --format F    the lines as text (default), csv, tsv or json\n"
    "  --output FILE\n"
    "                write the lines to FILE instead of standard output, saved as\n"
    "                --html saves\n"
    "  --random system\n"
    "                draw from the operating system's generator instead of the\n"
    "                program's own (--random program, the default); takes no --seed\n"
    "                and makes one output at a time\n"
    "\n"
    "  --check WINNING[+EXTRA] [FILE|-]\n"
    "                read series from FILE (standard input without one) and print\n"
    "                per series the numbers it hit, then how many series hit how\n"
    "                many; WINNING is e.g. 3,12,19,27,40+2,9 (\"+\" and the extra\n"
    "                numbers where the game has a second drum)\n"
    "  --stats [FILE|-]\n"
    "                count how often each number and each pair came up, with the\n"
    "                chi-square test against a fair draw: of the series in FILE, or\n"
    "                of a draw made with the drawing options above; numbers left\n"
    "                out or in every series are counted too, and the test is of\n"
    "                the others\n"
    "  --plot FILE   chart those counts into FILE (.png or .svg), with the count a\n"
    "                fair draw expects; alone or with --stats\n"
    "                FILE of --check and --stats may be any output of this tool:\n"
    "                lines, CSV, TSV, JSON or HTML (the window's too), told apart\n"
    "                by how it begins\n"
    "\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "The first line holds the headings B1, B2, ... (then S1, S2, ... of the second\n"
    "drum); numbers are separated by single spaces, in csv by commas, in tsv by\n"
    "tabs, and each drum's numbers are ascending. json is an array with one object\n"
    "per line: {\"numbers\":[3,12,19,27,40],\"extra\":[2,9]} (\"extra\" is [] without\n"
    "a second drum).\n"
    "\n"
    "Every series is a fair draw of what --exclude, --include and --unique allow:\n"
    "each allowed series is equally likely.\n"
    "\n"
    "Lines in every format, --output and --html hold one series at a time, so any\n"
    "number of draws up to 2147483647 is written in the same small memory; a series\n"
    "may hold up to 25,000,000 numbers. --pdf and --print lay out the whole grid\n"
    "and, like the window, take at most 50,000,000 numbers: (draws + 1) x count;\n"
    "--unique remembers every series and takes at most 50,000,000 numbers too:\n"
    "draws x numbers per series.\n"
    "\n"
    "--check prints \"Series Line Hits Numbers\", then per series its number, the\n"
    "line it starts on, the hits (\"3\", or \"3+1\" with extra numbers) and the numbers\n"
    "hit (\"3 12 40 + 9\"); after an empty line \"Hits Series\" and per count of hits,\n"
    "from the most down to 0, how many series hit it. A line of the input that is\n"
    "not a series stops the reading with its number on standard error (exit code 1).\n"
    "\n"
    "Exit codes: 0 drawn, 1 refused or failed (the reason goes to standard error,\n"
    "a refusal in the language of english.lng beside the program), 2 usage error.\n";

ParseOutcome parseOptions(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--print") {
            options.print = true;
            continue;
        }
        if (const auto problem = parseBatchOption(arg, i, argc, argv, options)) {
            if (!problem->empty()) {
                return {std::nullopt, *problem};
            }
            continue;
        }
        if (arg == "--html" || arg == "--pdf") {
            if (i + 1 >= argc) {
                return {std::nullopt, "option '" + std::string(arg) + "' needs a file name"};
            }
            std::string& file = arg == "--html" ? options.htmlFile : options.pdfFile;
            if (!file.empty()) {
                // Only one of the two files would be written.
                return {std::nullopt, "option '" + std::string(arg) + "' is given twice"};
            }
            file = argv[++i];
            if (file.empty()) {
                return {std::nullopt, "the file name for '" + std::string(arg) + "' is empty"};
            }
            continue;
        }
        if (std::string error; parseReadOption(argc, argv, i, options, error)) {
            if (!error.empty()) {
                return {std::nullopt, error};
            }
            continue;
        }
        std::int32_t* target = nullptr;
        if (arg == "--count") {
            target = &options.parameters.numbersPerSeries;
            options.countGiven = true;
        } else if (arg == "--highest") {
            target = &options.parameters.highestNumber;
            options.highestGiven = true;
        } else if (arg == "--draws") {
            target = &options.parameters.draws;
        } else if (arg != "--seed") {
            return {std::nullopt, "unknown option '" + std::string(arg) + "'"};
        }
        if (i + 1 >= argc) {
            return {std::nullopt, "option '" + std::string(arg) + "' needs a value"};
        }
        const std::string_view value = argv[++i];
        if (target != nullptr) {
            const auto number = parseWhole<std::int32_t>(value);
            if (!number) {
                return {std::nullopt, "'" + std::string(value) + "' for " + std::string(arg) +
                                          " is not a 32-bit whole number"};
            }
            *target = *number;
        } else {
            if (!value.empty() && value.front() == '-') {
                return {std::nullopt, "the seed must lie from 0 to 4294967295"};
            }
            const auto seed = parseWhole<std::uint32_t>(value);
            if (!seed) {
                return {std::nullopt, "the seed must lie from 0 to 4294967295"};
            }
            options.seed = *seed;
        }
    }
    if (!options.htmlFile.empty() && options.htmlFile == options.pdfFile) {
        // One would overwrite the other, or both would run into one stream.
        return {std::nullopt, options.htmlFile == "-"
                                  ? "'--html' and '--pdf' cannot both write to standard output"
                                  : "'--html' and '--pdf' name the same file"};
    }
    if (std::string problem = finishBatchOptions(options); !problem.empty()) {
        return {std::nullopt, problem};
    }
    if (std::string error = checkReadOptions(options); !error.empty()) {
        return {std::nullopt, error};
    }
    return {options, {}};
}

}  // namespace trekkomat::cli
