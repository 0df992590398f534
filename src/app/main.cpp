#include "gamelist.h"
#include "spinedit.h"
#include "tfrmmain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TfrmMain frmMain;
    // Until the start-up sequence takes this over: ten series of the own game.
    frmMain.edspTrekkingen->setValue(10);
    frmMain.cmbxLottoGame->setCurrentIndex(0);
    frmMain.DrawSeries();
    frmMain.show();
    return app.exec();
}
