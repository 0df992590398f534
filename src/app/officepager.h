#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// One page of the page area: the Office page look behind its children.
class OfficePage : public QWidget {
    Q_OBJECT

public:
    explicit OfficePage(QWidget* parent = nullptr);

    // Kept for the page's tab, which the pager's 2-px strip never shows.
    QString caption() const;
    void setCaption(const QString& caption);
    bool tabVisible() const;
    void setTabVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    bool m_tabVisible = true;
};

// The page area: shows one page at a time. Its own tabs are reduced to a 2-px
// strip on the left that nobody can use; the caption bar chooses the page.
// A page that is left while it holds the focus gets it back when it is shown
// again, so that typing goes on where it stopped.
class OfficePager : public QWidget {
    Q_OBJECT

public:
    explicit OfficePager(QWidget* parent = nullptr);

    // Takes ownership. The first page added becomes the active one.
    void addPage(OfficePage* page);
    int count() const;
    OfficePage* page(int index) const;  // nullptr when out of range

    int activePageIndex() const;  // -1 while there are no pages
    // An index out of range changes nothing.
    void setActivePageIndex(int index);

    // Where every page sits, for the pager's current size.
    QRect pageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showOnlyActive();

    QList<QPointer<OfficePage>> m_pages;
    // Per page: the widget that had the focus when the page was left.
    QList<QPointer<QWidget>> m_lastFocus;
    int m_active = -1;
};
