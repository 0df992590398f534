#pragma once

#include <QString>
#include <QWidget>

// The strip along the window's bottom edge: one light panel with centred text,
// as wide as its text needs but never narrower than its design width.
class StatusStrip : public QWidget {
    Q_OBJECT

public:
    explicit StatusStrip(QWidget* parent = nullptr);

    QString panelText() const;
    void setPanelText(const QString& text);
    QRect panelRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_panelText;
};
