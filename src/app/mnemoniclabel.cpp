#include "app/mnemoniclabel.h"

#include <QPainter>
#include <QStyle>

namespace {

// The caption as QLabel may hold it: a mark left there would become an
// access key the moment the label has a buddy. "&&" stays, which screen
// readers read as one "&"; a lone "&" at the end is shown, so it stays too.
QString withoutMarks(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&' && i + 1 < caption.size()) {
            if (caption.at(i + 1) == u'&') {
                text.append(u"&&");
                ++i;
            }
            continue;
        }
        text.append(c);
    }
    return text;
}

}  // namespace

MnemonicLabel::MnemonicLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void MnemonicLabel::setText(const QString& caption) {
    m_caption = caption;
    QLabel::setText(withoutMarks(caption));
    adjustSize();
    update();
}

QSize MnemonicLabel::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    const QMargins m = contentsMargins();
    return {text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom()};
}

void MnemonicLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), m_caption, foregroundRole());
}
