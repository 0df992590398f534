#pragma once

#include <QAbstractSpinBox>
#include <QString>

#include <cstdint>
#include <limits>

// A one-line integer field with up and down arrows whose value is its text.
// No number is kept beside the text: every read parses it anew, so whatever
// the user leaves in the box, however odd, is exactly what a reader sees.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Read by screen readers through Qt's spin box accessibility. The field
    // knows no bounds of its own; stepping stops at the ends of the range.
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t value() const;
    void setValue(std::int32_t value);
    static constexpr std::int32_t minimum() { return std::numeric_limits<std::int32_t>::min(); }
    static constexpr std::int32_t maximum() { return std::numeric_limits<std::int32_t>::max(); }
    static constexpr std::int32_t stepSize() { return 1; }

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
