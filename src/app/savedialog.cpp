#include "savedialog.h"

SaveDialog::SaveDialog(QObject* parent) : QObject(parent) {}

bool SaveDialog::Execute(QWidget*) { return false; }
