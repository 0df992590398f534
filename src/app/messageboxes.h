#pragma once

#include <QString>

class QWidget;

// The two boxes the program shows, both captioned with the application title
// and centred on the screen: a plain message (no icon, one OK) and the error
// box for anything that went wrong (stop icon, one OK).
void ShowMessage(const QString& text);
void ShowErrorBox(const QString& message);
