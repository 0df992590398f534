#include "mnemoniclabel.h"

#include <QPainter>
#include <QStyle>

MnemonicLabel::MnemonicLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void MnemonicLabel::setText(const QString& text) {
    QLabel::setText(text);
    adjustSize();
}

QSize MnemonicLabel::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const QMargins m = contentsMargins();
    return {text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom()};
}

void MnemonicLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), foregroundRole());
}
