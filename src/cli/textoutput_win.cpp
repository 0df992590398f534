#include "cli/textoutput.h"

#include <fcntl.h>
#include <io.h>

namespace trekkomat::cli {

// Windows' text ends a line with CR LF; the program writes it itself.
std::string_view prepareTextLines(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
    return "\r\n";
}

int prepareBytesIn(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
    return _fileno(stream);
}

bool isTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

}  // namespace trekkomat::cli
