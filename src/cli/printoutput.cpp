#include "printoutput.h"

#include <cstdio>

namespace trekkomat::cli {

int printGrid(int, char*[], const Options&) {
    std::fprintf(stderr, "trekkomat-cli: --pdf and --print are not available yet\n");
    return 1;
}

}  // namespace trekkomat::cli
