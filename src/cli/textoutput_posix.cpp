#include "textoutput.h"

namespace trekkomat::cli {

std::string_view prepareTextLines(std::FILE* /*stream*/) {
    return "\n";
}

}  // namespace trekkomat::cli
