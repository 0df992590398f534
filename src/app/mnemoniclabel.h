#pragma once

#include <QLabel>

// A plain text label that draws "&" as the access-key mark (the next letter
// underlined, "&&" as one "&"). With a buddy, that key moves the focus to the
// buddy, and screen readers name the buddy by the label. Sizes itself to its
// text.
class MnemonicLabel : public QLabel {
    Q_OBJECT

public:
    explicit MnemonicLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
