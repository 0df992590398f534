#include "app/accessibility/accessibility.h"
#include "app/application.h"
#include "app/desktopshell.h"
#include "app/tfrmmain.h"

int main(int argc, char* argv[]) {
    // Before the application object, and undone after it is gone.
    const desktopshell::GuiThreadSession session;
    desktopshell::chooseGuiPlatform();
    Application app(argc, argv);
    // Before the window: a widget keeps the accessible object it first got.
    accessibility::installAccessibility();
    TfrmMain frmMain;
    frmMain.showAsStarted(desktopshell::startupShow());
    app.exec();
    return 0;
}
