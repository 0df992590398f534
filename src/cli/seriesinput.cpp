#include "cli/seriesinput.h"

#include "cli/textoutput.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace trekkomat::cli {

Result<std::unique_ptr<QFile>> openSeriesInput(const std::string& name) {
    auto file = std::make_unique<QFile>();
    if (name.empty() || name == "-") {
        if (!file->open(prepareBytesIn(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            return Error{u"cannot read standard input: %1"_s.arg(file->errorString())};
        }
        return file;
    }
    file->setFileName(QFile::decodeName(QByteArray::fromStdString(name)));
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return Error{u"Cannot open file \"%1\". %2"_s.arg(file->fileName(), file->errorString())};
    }
    return file;
}

QString seriesInputName(const std::string& name) {
    return name.empty() || name == "-" ? u"standard input"_s
                                       : QFile::decodeName(QByteArray::fromStdString(name));
}

}  // namespace trekkomat::cli
