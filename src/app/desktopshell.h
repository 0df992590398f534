#pragma once

#include "startupshow.h"

#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What the window asks of the desktop around it. Each platform answers in a
// file of its own.
namespace desktopshell {

// Readies the GUI thread for the desktop's services for as long as it lives
// (OLE on Windows) and undoes that at the end. A failure is not reported:
// the program runs on without those services.
class GuiThreadSession {
public:
    GuiThreadSession();
    ~GuiThreadSession();
    GuiThreadSession(const GuiThreadSession&) = delete;
    GuiThreadSession& operator=(const GuiThreadSession&) = delete;

private:
    bool m_initialised = false;
};

// How whoever started the program asked for its window to be shown.
trekkomat::StartupShow startupShow();

// The commands of the system menu where the desktop offers none of its own
// and the program stands in; "&" marks an access key. Windows' own menu
// speaks the system's language and needs none of them.
struct SystemMenuTexts {
    QString restore;
    QString minimize;
    QString maximize;
    QString close;
};

// The window's system menu at `globalPos`, tracking the right button; the
// command picked is carried out by the window.
void showSystemMenu(QWidget* window, QPoint globalPos, const SystemMenuTexts& texts);

// Makes Alt+Space, pressed anywhere in `window`, call `open`, which shows the
// system menu as Windows does for a window with a caption.
void installSystemMenuKey(QWidget* window, std::function<void()> open);

// Hands a web address to the default browser. Whether a browser opened is
// not looked at: there is nothing the user could be told.
void openWebPage(QWidget* owner, const QUrl& address);

// Whether the save dialog is the desktop's own rather than Qt's.
bool useNativeFileDialog();

}  // namespace desktopshell
