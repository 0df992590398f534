#pragma once

#include <QAbstractSpinBox>
#include <QString>

#include <cstdint>

// A one-line integer field with up and down arrows whose value is its text.
// No number is kept beside the text: every read parses it anew, so whatever
// the user leaves in the box, however odd, is exactly what a reader sees.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t value() const;
    void setValue(std::int32_t value);

    QString text() const;
    void setText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pasteIfNumber(const QString& insertion);
};
