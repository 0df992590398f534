#pragma once

#include <QLocale>

// Qt's own texts (the save dialog, the buttons of message boxes, the context
// menus of text fields) in `language`, as far as Qt ships a translation for
// it; Qt's texts are English without one. Replaces what an earlier call
// chose.
void translateQtTexts(QLocale::Language language);
