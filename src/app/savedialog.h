#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The save-file dialog: one file type "HTML" (*.htm, *.html), ".html" added
// to a name typed without extension, the last chosen name offered again.
class SaveDialog : public QObject {
    Q_OBJECT

public:
    explicit SaveDialog(QObject* parent = nullptr);

    // Shows the dialog modally; true when the user chose a name.
    bool Execute(QWidget* owner);
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    QString m_fileName;
};
