#include "tfrmmain.h"

#include "version.h"

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromLatin1(trekkomat::kProductName));
    setFixedSize(715, 596);
}
