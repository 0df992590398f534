#include "tfrmmain.h"

#include "appfont.h"
#include "captionbar.h"
#include "drawseries.h"
#include "gamelist.h"
#include "gamepresets.h"
#include "glowbutton.h"
#include "gridprinter.h"
#include "gridview.h"
#include "htmlsave.h"
#include "languagefile.h"
#include "messageboxes.h"
#include "officepager.h"
#include "savedialog.h"
#include "spinedit.h"
#include "startcheck.h"
#include "statusstrip.h"
#include "textcatalogue.h"
#include "version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using namespace trekkomat;
using namespace Qt::StringLiterals;

namespace {

template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QPoint at) {
    auto* label = named(new QLabel(text, parent), name);
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      LanguageStrings(std::make_unique<QStringList>()) {
    setObjectName(u"frmMain"_s);
    setWindowTitle(QString::fromLatin1(kProductName));
    setFont(tahomaFont());
    setAutoFillBackground(true);
    setFixedSize(715, 596);

    // Creation order is stacking order: the status strip lies over the foot
    // of the page area, the caption bar over everything.
    OfficePager = named(new ::OfficePager(this), u"OfficePager"_s);
    OfficePager->setGeometry(0, 61, 715, 535);
    OfficePager->setFocusPolicy(Qt::NoFocus);
    OfficePagerLotto = named(new OfficePage(), u"OfficePagerLotto"_s);
    OfficePagerLotto->setCaption(u"Lotto"_s);
    OfficePagerLotto->setTabVisible(false);
    OfficePager->addPage(OfficePagerLotto);
    OfficePagerUitleg = named(new OfficePage(), u"OfficePagerUitleg"_s);
    OfficePagerUitleg->setCaption(u"Help"_s);
    OfficePager->addPage(OfficePagerUitleg);
    buildDrawPage();
    buildExplanationPage();
    OfficePager->setActivePageIndex(0);

    AdvOfficeStatusBar1 = named(new StatusStrip(this), u"AdvOfficeStatusBar1"_s);
    AdvOfficeStatusBar1->setGeometry(0, 577, 715, 19);

    CaptionOfficePager = named(new CaptionBar(this), u"CaptionOfficePager"_s);
    CaptionOfficePager->setGeometry(0, 0, 715, 61);
    connect(CaptionOfficePager, &CaptionBar::closeClicked, this, &QWidget::close);
    connect(CaptionOfficePager, &CaptionBar::tabChanged, OfficePager,
            &::OfficePager::setActivePageIndex);

    SaveDialog1 = named(new SaveDialog(this), u"SaveDialog1"_s);

    setTabOrder(edspTrekkingen, CaptionOfficePager);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildDrawPage() {
    QWidget* page = OfficePagerLotto;
    lblLottoGame = makeLabel(page, u"lblLottoGame"_s, texts::kLottoGame.defaultString(), {21, 343});
    // The one opaque label: it covers the page gradient with the button face.
    lblLottoGame->setAutoFillBackground(true);
    lblLottoGame->setBackgroundRole(QPalette::Button);
    lblHighestNumber =
        makeLabel(page, u"lblHighestNumber"_s, texts::kHighestNumber.defaultString(), {21, 373});
    lblNumberCount =
        makeLabel(page, u"lblNumberCount"_s, texts::kNumberCount.defaultString(), {21, 405});
    lblDraws = makeLabel(page, u"lblDraws"_s, texts::kDraws.defaultString(), {21, 437});

    auto makeButton = [page](const QString& name, const LocalText& text, int top) {
        auto* button = named(new GlowButton(page), name);
        button->setText(u'&' + text.defaultString());
        button->setGeometry(595, top, 91, 31);
        return button;
    };
    btnStart = makeButton(u"btnStart"_s, texts::kStartButton, 347);
    btnPrint = makeButton(u"btnPrint"_s, texts::kPrintButton, 384);
    btnSave = makeButton(u"btnSave"_s, texts::kSaveButton, 421);
    connect(btnStart, &GlowButton::clicked, this, &TfrmMain::btnStartClick);
    connect(btnPrint, &GlowButton::clicked, this, &TfrmMain::btnPrintClick);
    connect(btnSave, &GlowButton::clicked, this, &TfrmMain::btnSaveClick);

    AdvGroupBox2 = named(new QWidget(page), u"AdvGroupBox2"_s);
    AdvGroupBox2->setGeometry(5, 5, 702, 324);
    grdGetallenReeks = named(new GridView(AdvGroupBox2), u"grdGetallenReeks"_s);
    grdGetallenReeks->setGeometry(5, 6, 692, 313);
    grdGetallenReeks->setCellFont(tahomaFont());
    grdGetallenReeks->setFixedFont(tahomaFont(13, true));
    grdGetallenReeks->setAlignmentHandler([this](int row, int col, HAlign& h, VAlign& v) {
        grdGetallenReeksGetAlignment(row, col, h, v);
    });

    cmbxLottoGame = named(new GameList(page), u"cmbxLottoGame"_s);
    cmbxLottoGame->setGeometry(160, 340, 105, 22);
    cmbxLottoGame->addItems({u"Eigen spel"_s, u"Nederlands"_s, u"Duits"_s, u"Belgisch"_s,
                             u"Italiaans"_s, u"EuroMillions"_s, u"EuroJackpot"_s});
    cmbxLottoGame->setCurrentIndex(-1);
    connect(cmbxLottoGame, &GameList::selectionChangedByUser, this, &TfrmMain::cmbxLottoGameChange);

    auto makeSpin = [page](const QString& name, int top, std::int32_t value) {
        auto* spin = named(new SpinEdit(page), name);
        spin->setGeometry(160, top, 105, 26);
        spin->setValue(value);
        return spin;
    };
    edspTMGetal = makeSpin(u"edspTMGetal"_s, 368, 45);
    edspNummers = makeSpin(u"edspNummers"_s, 400, 6);
    edspTrekkingen = makeSpin(u"edspTrekkingen"_s, 432, 1);

    setTabOrder(btnStart, btnPrint);
    setTabOrder(btnPrint, btnSave);
    setTabOrder(btnSave, grdGetallenReeks);
    setTabOrder(grdGetallenReeks, cmbxLottoGame);
    setTabOrder(cmbxLottoGame, edspTMGetal);
    setTabOrder(edspTMGetal, edspNummers);
    setTabOrder(edspNummers, edspTrekkingen);
}

void TfrmMain::buildExplanationPage() {
    lblExplanation = named(new QLabel(OfficePagerUitleg), u"lblExplanation"_s);
    lblExplanation->setGeometry(9, 9, 694, 513);
    lblExplanation->setTextFormat(Qt::RichText);
    lblExplanation->setWordWrap(true);
    lblExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblExplanation->setFocusPolicy(Qt::NoFocus);
    lblExplanation->setText(QString::fromUtf16(kExplanationTemplate));
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        placeOnScreen();
    }
    QWidget::showEvent(event);
}

void TfrmMain::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // Half the difference to the work area, counted from the screen's own
    // origin, but never above or left of the desktop's corner.
    const QRect work = screen->availableGeometry();
    const QRect whole = screen->geometry();
    const QRect desktop = screen->virtualGeometry();
    const int x = std::max(desktop.left(), whole.left() + (work.width() - width()) / 2);
    const int y = std::max(desktop.top(), whole.top() + (work.height() - height()) / 2);
    move(x, y);
}

QString TfrmMain::GetLanguageText(const QString& Key, const QString& Default) const {
    return trekkomat::GetLanguageText(*LanguageStrings, Key, Default);
}

void TfrmMain::btnStartClick() {
    const DrawParameters parameters{edspTMGetal->value(), edspNummers->value(),
                                    edspTrekkingen->value()};
    if (const auto refusal = checkStart(parameters)) {
        ShowMessage(GetLanguageText(refusal->keyString(), refusal->defaultString()));
        return;
    }
    grdGetallenReeks->model().ClearAll();
    const int game = cmbxLottoGame->currentIndex();
    if (game >= 0 && game < kStandardGameEntries) {
        DrawSeries();
    }
    grdGetallenReeks->modelChanged();
}

void TfrmMain::DrawSeries() {
    const DrawParameters parameters{edspTMGetal->value(), edspNummers->value(),
                                    edspTrekkingen->value()};
    if (const auto refusal = trekkomat::DrawSeries(grdGetallenReeks->model(), parameters)) {
        ShowMessage(GetLanguageText(refusal->keyString(), refusal->defaultString()));
    }
    grdGetallenReeks->modelChanged();
}

void TfrmMain::btnPrintClick() {
    if (const auto error = PrintGrid(this, *grdGetallenReeks)) {
        ShowErrorBox(error->message);
    }
}

void TfrmMain::btnSaveClick() {
    if (!SaveDialog1->Execute(this)) {
        return;
    }
    if (const auto error = SaveGridToHtml(this, *grdGetallenReeks, SaveDialog1->FileName())) {
        ShowErrorBox(error->message);
    }
}

void TfrmMain::cmbxLottoGameChange() {
    if (const auto preset = presetForPosition(cmbxLottoGame->currentIndex())) {
        edspNummers->setValue(preset->numbersPerSeries);
        edspTMGetal->setValue(preset->highestNumber);
    }
}

void TfrmMain::grdGetallenReeksGetAlignment(int /*ARow*/, int /*ACol*/, trekkomat::HAlign& HAlign,
                                            trekkomat::VAlign& /*VAlign*/) {
    HAlign = trekkomat::HAlign::Center;
}
