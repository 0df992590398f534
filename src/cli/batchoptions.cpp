#include "cli/batchoptions.h"

#include "cli/wholenumber.h"

#include <QString>

#include <cstdio>
#include <initializer_list>

namespace trekkomat::cli {

namespace {

std::optional<NumberRanges> parseRanges(std::string_view text) {
    NumberRanges ranges;
    if (text.empty()) {
        return ranges;
    }
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // A '-' past the first character separates a range's ends.
        const std::size_t dash = item.find('-', 1);
        const auto first = parseWhole<std::int32_t>(item.substr(0, dash));
        const auto last =
            parseWhole<std::int32_t>(item.substr(dash == std::string_view::npos ? 0 : dash + 1));
        if (!first || !last || *last < *first) {
            return std::nullopt;
        }
        ranges.push_back({*first, *last});
        if (comma == std::string_view::npos) {
            return mergedRanges(std::move(ranges));
        }
        text.remove_prefix(comma + 1);
    }
}

// A message in pieces. Built by appending: GCC 12 warns, wrongly, about
// "text" + std::string at -O3 (its -Wrestrict false alarm).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

std::string quoted(std::string_view text) {
    return joined({"'", text, "'"});
}

}  // namespace

std::optional<NumberLists> parseNumberLists(std::string_view text) {
    // "+1,2" names the second drum's numbers only.
    const std::size_t plus = text.find('+');
    auto main = parseRanges(text.substr(0, plus));
    auto extra =
        plus == std::string_view::npos ? NumberRanges{} : parseRanges(text.substr(plus + 1));
    if (!main || !extra || (plus != std::string_view::npos && text.substr(plus + 1).empty())) {
        return std::nullopt;
    }
    return NumberLists{std::move(*main), std::move(*extra)};
}

std::optional<std::string> parseBatchOption(std::string_view arg, int& i, int argc, char* argv[],
                                            Options& options) {
    if (arg == "--unique") {
        options.unique = true;
        return std::string();
    }
    if (arg != "--extra" && arg != "--game" && arg != "--exclude" && arg != "--include" &&
        arg != "--format" && arg != "--output" && arg != "--random") {
        return std::nullopt;
    }
    if (i + 1 >= argc) {
        return joined({"option ", quoted(arg), " needs a value"});
    }
    const std::string_view value = argv[++i];
    if (arg == "--extra") {
        const std::size_t slash = value.find('/');
        const auto count = parseWhole<std::int32_t>(value.substr(0, slash));
        const auto highest = parseWhole<std::int32_t>(
            slash == std::string_view::npos ? std::string_view() : value.substr(slash + 1));
        if (!count || !highest || *count < 0 || *highest < 1) {
            return joined(
                {quoted(value), " for --extra is not K/N: K numbers (0 or more) of 1 to N"});
        }
        options.extra.count = *count;
        options.extra.highest = *highest;
        options.extraGiven = true;
    } else if (arg == "--game") {
        if (value == "list") {
            options.listGames = true;
        } else if (const auto game = gameNamed(QString::fromLocal8Bit(value))) {
            options.game = game;
        } else {
            return joined({"unknown game ", quoted(value), " (--game list shows the games)"});
        }
    } else if (arg == "--exclude" || arg == "--include") {
        auto lists = parseNumberLists(value);
        if (!lists) {
            return joined({quoted(value), " for ", arg,
                           " is not a list like 3,12,20-29 (then +1,2 for the second drum)"});
        }
        const bool exclude = arg == "--exclude";
        NumberRanges& main = exclude ? options.excluded : options.included;
        NumberRanges& extra = exclude ? options.extra.excluded : options.extra.included;
        main.insert(main.end(), lists->main.begin(), lists->main.end());
        extra.insert(extra.end(), lists->extra.begin(), lists->extra.end());
        main = mergedRanges(std::move(main));
        extra = mergedRanges(std::move(extra));
    } else if (arg == "--format") {
        const auto format = seriesFormatNamed(value);
        if (!format) {
            return joined({quoted(value), " for --format is not text, csv, tsv or json"});
        }
        options.format = *format;
        options.formatGiven = true;
    } else if (arg == "--output") {
        if (!options.outputFile.empty()) {
            return "option '--output' is given twice";
        }
        if (value.empty()) {
            return "the file name for '--output' is empty";
        }
        options.outputFile = value;
    } else if (value == "system" || value == "program") {
        options.systemRandom = value == "system";
    } else {
        return joined({quoted(value), " for --random is not system or program"});
    }
    return std::string();
}

std::string finishBatchOptions(Options& options) {
    if (options.game && options.game->count > 0) {
        const GameRules& game = *options.game;
        if (!options.countGiven) {
            options.parameters.numbersPerSeries = game.count;
        }
        if (!options.highestGiven) {
            options.parameters.highestNumber = game.highest;
        }
        if (!options.extraGiven) {
            options.extra.count = game.extraCount;
            options.extra.highest = game.extraHighest;
        }
    }
    if (options.systemRandom && options.seed) {
        return "--seed repeats the program's own draw; the system's generator takes no seed";
    }
    const std::string& output = options.outputFile;
    if (!output.empty() && (output == options.htmlFile || output == options.pdfFile)) {
        return output == "-" ? "only one output can go to standard output"
                             : "'--output' names the same file as '--html' or '--pdf'";
    }
    const bool printout = !options.pdfFile.empty() || options.print;
    if (options.formatGiven && output.empty() && (!options.htmlFile.empty() || printout)) {
        return "--format shapes the lines, which --html, --pdf and --print replace: "
               "name their file with --output";
    }
    const int outputs = (output.empty() ? 0 : 1) + (options.htmlFile.empty() ? 0 : 1) +
                        (options.pdfFile.empty() ? 0 : 1) + (options.print ? 1 : 0);
    if (options.systemRandom && outputs > 1) {
        return "the system's generator never draws the same series twice: "
               "with --random system ask for one output at a time";
    }
    return std::string();
}

std::string gameListText() {
    std::string text;
    for (const GameRules& game : knownGames()) {
        char line[160];
        if (game.count == 0) {
            std::snprintf(line, sizeof line, "%-14s %s\n", game.name, game.note);
        } else {
            char rules[48];
            if (game.extraCount > 0) {
                std::snprintf(rules, sizeof rules, "%d of %d + %d of %d", game.count, game.highest,
                              game.extraCount, game.extraHighest);
            } else {
                std::snprintf(rules, sizeof rules, "%d of %d", game.count, game.highest);
            }
            if (game.note != nullptr) {
                std::snprintf(line, sizeof line, "%-14s %-18s (%s)\n", game.name, rules, game.note);
            } else {
                std::snprintf(line, sizeof line, "%-14s %s\n", game.name, rules);
            }
        }
        text += line;
    }
    return text;
}

}  // namespace trekkomat::cli
