#include "app/savedialog.h"

#include "app/desktopshell.h"

#include <QFileDialog>
#include <QStringList>

using namespace Qt::StringLiterals;

// .html first: the Windows dialog adds the first pattern of the type to a name
// typed without an extension, whatever the default suffix says.
const QString SaveDialog::kNameFilter = u"HTML (*.html *.htm)"_s;
const QString SaveDialog::kDefaultSuffix = u"html"_s;

SaveDialog::SaveDialog(QObject* parent) : QObject(parent) {}

bool SaveDialog::Execute(QWidget* owner) {
    QFileDialog dialog(owner);
    QFileDialog::Options options =
        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails;
    if (!desktopshell::useNativeFileDialog()) {
        options |= QFileDialog::DontUseNativeDialog;
    }
    dialog.setOptions(options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kNameFilter);
    dialog.setDefaultSuffix(kDefaultSuffix);
    if (!m_fileName.isEmpty()) {
        dialog.selectFile(m_fileName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.constFirst().isEmpty()) {
        return false;
    }
    m_fileName = chosen.constFirst();
    return true;
}
