// Linux desktops: no OLE, no start-up show mode from launchers, no system
// menu of their own for an undecorated window.

#include "desktopshell.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace desktopshell {

GuiThreadSession::GuiThreadSession() = default;
GuiThreadSession::~GuiThreadSession() = default;

trekkomat::StartupShow startupShow() {
    return trekkomat::StartupShow::Normal;
}

void showSystemMenu(QWidget* window, QPoint globalPos, const SystemMenuTexts& texts) {
    QMenu menu(window);
    const bool normal = !window->isMaximized() && !window->isMinimized();
    QAction* restore = menu.addAction(texts.restore, window, &QWidget::showNormal);
    restore->setEnabled(!normal);
    menu.addAction(texts.minimize, window, &QWidget::showMinimized);
    QAction* maximize = menu.addAction(texts.maximize, window, &QWidget::showMaximized);
    maximize->setEnabled(!window->isMaximized());
    menu.addSeparator();
    QAction* close = menu.addAction(texts.close, window, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    menu.setDefaultAction(close);
    menu.exec(globalPos);
}

void installSystemMenuKey(QWidget* window, std::function<void()> open) {
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    key->setAutoRepeat(false);
    QObject::connect(key, &QShortcut::activated, window, std::move(open));
}

void openWebPage(QWidget* /*owner*/, const QUrl& address) {
    QDesktopServices::openUrl(address);
}

// Qt's own dialog behaves the same under every desktop and platform plugin.
bool useNativeFileDialog() {
    return false;
}

}  // namespace desktopshell
