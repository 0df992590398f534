#pragma once

#include "cellalignment.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class CaptionBar;
class GameList;
class GlowButton;
class GridView;
class OfficePage;
class OfficePager;
class QLabel;
class SaveDialog;
class SpinEdit;
class StatusStrip;

// The program's one window: a caption bar over a page area with the draw page
// and the explanation page, and a status strip along the bottom. Handlers read
// the widgets, call the engine and write back.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Components, under their names, in creation order.
    ::OfficePager* OfficePager = nullptr;
    OfficePage* OfficePagerLotto = nullptr;
    QLabel* lblLottoGame = nullptr;
    QLabel* lblHighestNumber = nullptr;
    QLabel* lblNumberCount = nullptr;
    QLabel* lblDraws = nullptr;
    GlowButton* btnStart = nullptr;
    GlowButton* btnPrint = nullptr;
    GlowButton* btnSave = nullptr;
    QWidget* AdvGroupBox2 = nullptr;
    GridView* grdGetallenReeks = nullptr;
    GameList* cmbxLottoGame = nullptr;
    SpinEdit* edspTMGetal = nullptr;
    SpinEdit* edspNummers = nullptr;
    SpinEdit* edspTrekkingen = nullptr;
    OfficePage* OfficePagerUitleg = nullptr;
    QLabel* lblExplanation = nullptr;
    StatusStrip* AdvOfficeStatusBar1 = nullptr;
    CaptionBar* CaptionOfficePager = nullptr;
    SaveDialog* SaveDialog1 = nullptr;

    // Event handlers.
    void btnStartClick();
    void cmbxLottoGameChange();
    void btnPrintClick();
    void btnSaveClick();
    void grdGetallenReeksGetAlignment(int ARow, int ACol, trekkomat::HAlign& HAlign,
                                      trekkomat::VAlign& VAlign);

    // The language lookup: the language file's value for a key, or the default.
    QString GetLanguageText(const QString& Key, const QString& Default) const;
    void DrawSeries();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildDrawPage();
    void buildExplanationPage();
    void placeOnScreen();

    // The language file's lines; empty until a file is loaded.
    std::unique_ptr<QStringList> LanguageStrings;
    bool m_placed = false;
};
