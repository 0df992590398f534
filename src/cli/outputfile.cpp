#include "outputfile.h"

#include "apptitle.h"

#include <cstdio>

namespace trekkomat::cli {

std::unique_ptr<SafeFile> outputFile(const std::string& name) {
    if (name == "-") {
        return std::make_unique<SafeFile>(SafeFile::StandardOutput{});
    }
    return std::make_unique<SafeFile>(QString::fromLocal8Bit(name));
}

int fail(const QString& message) {
    std::fprintf(stderr, "trekkomat-cli: %s\n", errorBoxText(message).toLocal8Bit().constData());
    return 1;
}

}  // namespace trekkomat::cli
