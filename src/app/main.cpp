#include "app/application.h"
#include "app/desktopshell.h"
#include "app/tfrmmain.h"

int main(int argc, char* argv[]) {
    // Before the application object, and undone after it is gone.
    const desktopshell::GuiThreadSession session;
    desktopshell::chooseGuiPlatform();
    Application app(argc, argv);
    TfrmMain frmMain;
    frmMain.showAsStarted(desktopshell::startupShow());
    app.exec();
    return 0;
}
