#include "cli/textoutput.h"

#include <unistd.h>

namespace trekkomat::cli {

std::string_view prepareTextLines(std::FILE* /*stream*/) {
    return "\n";
}

int prepareBytesIn(std::FILE* stream) {
    return ::fileno(stream);
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

}  // namespace trekkomat::cli
