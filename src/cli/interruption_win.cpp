#include "cli/interruption.h"

namespace trekkomat::cli {

// Ctrl+C ends a console program here on a thread of its own, with no way to
// finish the write in hand first; the old content of a file written in place
// then stays in its copy in the temporary folder.
void stopOnInterruption() {}

bool interruptionRequested() {
    return false;
}

void endIfInterrupted() {}

}  // namespace trekkomat::cli
