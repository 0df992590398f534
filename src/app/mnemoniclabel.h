#pragma once

#include <QLabel>

// A plain text label that draws "&" as an underline mark (the next letter
// underlined, "&&" as one "&"), yet has no access key: a label has nothing to
// activate, so Alt with that letter does not move the focus. With a buddy,
// screen readers still name the buddy by the label. Sizes itself to its text.
class MnemonicLabel : public QLabel {
    Q_OBJECT

public:
    explicit MnemonicLabel(QWidget* parent = nullptr);
    // Drawn with its marks; text() gives it without them.
    void setText(const QString& caption);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
