#include "application.h"
#include "tfrmmain.h"

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TfrmMain frmMain;
    frmMain.show();
    app.exec();
    return 0;
}
