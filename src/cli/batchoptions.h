#pragma once

#include "cli/options.h"

#include <optional>
#include <string>
#include <string_view>

namespace trekkomat::cli {

// The batch's options (--extra, --game, --exclude, --include, --unique,
// --format, --output, --random). When argv[i] is one of them, takes it and
// its value (moving i on) and returns "" or what is wrong with it; nothing
// when it is none of them.
std::optional<std::string> parseBatchOption(std::string_view arg, int& i, int argc, char* argv[],
                                            Options& options);

// Once every option is read: fills in the game's rules where the user gave
// none, and returns what is wrong with the options together, or "".
std::string finishBatchOptions(Options& options);

// "--exclude 13,20-29+1": the main numbers, then after '+' the second drum's.
struct NumberLists {
    NumberRanges main;
    NumberRanges extra;
};
std::optional<NumberLists> parseNumberLists(std::string_view text);

// The text --game list prints.
std::string gameListText();

}  // namespace trekkomat::cli
