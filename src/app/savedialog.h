#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The save-file dialog: one file type "HTML" (*.html, *.htm), ".html" added
// to a name typed without extension, the last chosen name offered again, and
// no question before an existing file is replaced.
class SaveDialog : public QObject {
    Q_OBJECT

public:
    explicit SaveDialog(QObject* parent = nullptr);

    // Shows the dialog modally; true when the user chose a name, which then
    // is FileName() as a full path. Cancelling keeps the name from before.
    bool Execute(QWidget* owner);
    QString FileName() const { return m_fileName; }

    static const QString kNameFilter;
    static const QString kDefaultSuffix;

private:
    QString m_fileName;
};
