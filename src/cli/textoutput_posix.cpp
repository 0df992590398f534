#include "cli/textoutput.h"

#include <unistd.h>

namespace trekkomat::cli {

std::string_view prepareTextLines(std::FILE* /*stream*/) {
    return "\n";
}

void prepareBytesIn(std::FILE* /*stream*/) {}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

}  // namespace trekkomat::cli
