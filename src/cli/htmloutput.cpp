#include "htmloutput.h"

#include <cstdio>

namespace trekkomat::cli {

int writeHtml(const Options&) {
    std::fprintf(stderr, "trekkomat-cli: --html is not available yet\n");
    return 1;
}

}  // namespace trekkomat::cli
