#pragma once

// Message boxes are modal and wait for a click; a test that provokes one has
// it closed by a timer and looks at what it said.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace trekkomat::testing {

// Runs `action` and accepts every message box it opens, returning their texts
// in the order they were shown.
template <class Action>
QStringList closeMessageBoxes(Action&& action) {
    QStringList seen;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->text();
            box->accept();
        }
    });
    poll.start();
    std::forward<Action>(action)();
    poll.stop();
    return seen;
}

}  // namespace trekkomat::testing
