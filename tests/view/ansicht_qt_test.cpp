// The Qt side of the view on the offscreen platform: the real window font gives
// the cell grid, the widget paints the view's cells (a selected record's
// background, the breakpoint and current-line symbols, the nil pixels), the
// scroll bars and the wheel reach the view (a touchpad's small deltas added up),
// in the start colours hexadecimal rows, a wrapped record and a stream selection
// show, and the key table maps Qt keys to the program's codes.
#include "ansicht_fixture.h"

#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"
#include "view/qt/tastentab.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <filesystem>

namespace {

using ansichttest::AnsichtTest;

QApplication& App() {
    static int argc = 1;
    static char arg0[] = "test_view";
    static char* argv[] = {arg0, nullptr};
    // One application a process, whichever test makes it first; it lives as long as the process.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    return *new QApplication(argc, argv);
}

class AnsichtQt : public AnsichtTest {
  protected:
    QtSchriftQuelle qtschrift;
    std::unique_ptr<KalViewWidget> widget;

    void SetUp() override {
        App();
        AnsichtTest::SetUp();
        schriftquelle = &qtschrift;
        Schrift_Vergessen();
        bildtest::Farben_Unterscheidbar();
    }
    void TearDown() override {
        widget.reset();
        AnsichtTest::TearDown();
    }
    // The view of area 1 in a widget of the given size, shown offscreen.
    CKalView* Im_Widget(int breite, int hoehe) {
        widget = std::make_unique<KalViewWidget>();
        CKalView* v = View(1);
        widget->Flaeche()->Setze_View(v);
        widget->resize(breite, hoehe);
        widget->show();
        QApplication::processEvents();
        return v;
    }
    QImage Bild() { return widget->Flaeche()->grab().toImage(); }
    static bool Ist(QRgb p, Farbe f) {
        return qRed(p) == int(Farbe_Rot(f)) && qGreen(p) == int(Farbe_Gruen(f)) &&
               qBlue(p) == int(Farbe_Blau(f));
    }
};

TEST_F(AnsichtQt, TheWindowFontGivesAFixedGridAndTheWidgetPaintsTheCells) {
    Fuelle(1, {u"abc", u"def", u"ghi"});
    CKalView* v = Im_Widget(400, 200);
    SatzKopf* k0 = Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1]);
    k0->selebits = v->m_viewbit;
    Zusatz_Schreiben(k0, doktab[1])->debughalt = 2;
    const FarRef zweiter = Get_NextSatz(doktab[1]->m_liste.erstsatz, doktab[1], nullptr);
    Zusatz_Schreiben(Get_Satz(zweiter, doktab[1]), doktab[1])->debugzeile = 2;
    v->m_schalter.satzendeanz = 1;
    v->Invalidate_View(false);
    const QImage b = Bild();
    ASSERT_FALSE(b.isNull());
    std::filesystem::create_directories(KALW_BINARY_DIR + "/screenshots");
    b.save(QString::fromStdString(KALW_BINARY_DIR + "/screenshots/offscreen-view.png"));
    const int zb = v->m_raster.zellbreite, zh = v->m_raster.zellhoehe;
    EXPECT_EQ(0, propschrift) << "DejaVu Sans Mono is fixed-pitch";
    EXPECT_GE(zb, 6);
    EXPECT_GE(zh, 12);
    EXPECT_EQ(b.width() / zb, v->m_raster.spalten);

    // A selected record: its data cells on the selection background.
    const int dx = v->m_raster.datenx;
    EXPECT_TRUE(Ist(b.pixel(dx + 5 * zb, 1), farben[FARB_BCDATSEL]));
    EXPECT_TRUE(Ist(b.pixel(zb + 1, 1), farben[FARB_BCRECSEL])); // and its line number
    // The filled breakpoint circle in the mark cell of the first row.
    EXPECT_TRUE(Ist(b.pixel(zb / 2, zh / 2), Farbe_RGB(150, 180, 230)));
    // The current-line arrow, yellow, and the row's green background.
    EXPECT_TRUE(Ist(b.pixel(zb / 2, zh + zh / 2), Farbe_RGB(255, 255, 0)));
    EXPECT_TRUE(Ist(b.pixel(dx + 5 * zb, zh + 1), Farbe_RGB(198, 219, 174)));
    // Behind the text of the third record: one pixel in the middle of each cell.
    const int x = dx + 5 * zb, y = 2 * zh;
    EXPECT_TRUE(Ist(b.pixel(x + zb / 2, y + zh / 2), farben[FARB_FCNOVER]));
    EXPECT_TRUE(Ist(b.pixel(x + 1, y + 1), farben[FARB_BCNOVER]));
    // Text leaves ink in the first cells of the third record.
    int tinte = 0;
    for (int yy = y; yy < y + zh; ++yy)
        for (int xx = dx; xx < dx + 3 * zb; ++xx)
            if (Ist(b.pixel(xx, yy), farben[FARB_FCNOVER])) ++tinte;
    EXPECT_GT(tinte, 10);
    // The command row at the bottom.
    EXPECT_TRUE(Ist(b.pixel(2 * zb + 1, v->m_raster.kdoy + 1), farben[FARB_BCCMDLINE])); // right of the caret
    EXPECT_TRUE(Ist(b.pixel(v->m_raster.posx + 1, v->m_raster.kdoy + 1), farben[FARB_BCSTATUS]));
}

// In the colours a user starts with: hexadecimal rows under each record, a long
// record wrapped with its column label, and a stream selection across records.
TEST_F(AnsichtQt, TheStartColoursShowHexRowsWrappedRecordsAndASelection) {
    Ini_Farben(EINST_LESEN); // no settings file: the colours a user starts with
    ASSERT_NE(farben[FARB_BCRECNUM], farben[FARB_BCNOVER]);
    ASSERT_NE(farben[FARB_BCDATSEL], farben[FARB_BCNOVER]);
    Fuelle(1, {u"KALW zeigt Saetze", u"ABC", std::u16string(120, u'w') + u"ende", u"danach"});
    CKalView* v = Im_Widget(480, 300);
    v->m_schalter.hexa = 1;
    v->Invalidate_View(false);
    QImage b = Bild();
    b.save(QString::fromStdString(KALW_BINARY_DIR + "/screenshots/offscreen-hexa.png"));
    const int zb = v->m_raster.zellbreite, zh = v->m_raster.zellhoehe, dx = v->m_raster.datenx;
    // Row 0 the ruler, row 1 the text, rows 2 and 3 the digits "44" of 'K' (0x4B)
    // and 'B': the line-number cells of the digit rows are blank in BCRecNum.
    EXPECT_TRUE(Ist(b.pixel(3 * zb, 2 * zh + zh / 2), farben[FARB_BCRECNUM]));
    int tinte = 0;
    for (int y = 2 * zh; y < 4 * zh; ++y)
        for (int x = dx; x < dx + zb; ++x)
            if (Ist(b.pixel(x, y), farben[FARB_FCNOVER])) ++tinte;
    EXPECT_GT(tinte, 10) << "no hexadecimal digits under the first character";

    v->m_schalter.hexa = 0;
    v->m_schalter.lang = 1;
    v->m_sele.art = 2;
    v->m_sele.anf = doktab[1]->m_liste.erstsatz;
    v->m_sele.end = Get_NextSatz(v->m_sele.anf, doktab[1], nullptr);
    v->m_sele.anfspalte = 5;
    v->m_sele.endspalte = 2;
    v->Invalidate_View(false);
    b = Bild();
    b.save(QString::fromStdString(KALW_BINARY_DIR + "/screenshots/offscreen-long.png"));
    // The selection from column 5 of the first record into the second.
    EXPECT_TRUE(Ist(b.pixel(dx + 6 * zb, 1), farben[FARB_BCDATSEL]));
    EXPECT_TRUE(Ist(b.pixel(dx + 1 * zb, zh + 1), farben[FARB_BCDATSEL]));
    EXPECT_TRUE(Ist(b.pixel(dx + 4 * zb, zh + 1), farben[FARB_BCNOVER]));
    // The third record wraps: its second row is labelled in BCRecNum.
    ASSERT_GE(v->m_zeiltab.size(), 3u);
    EXPECT_GT(v->m_zeiltab[2].zeilen, 1);
    EXPECT_TRUE(Ist(b.pixel(zb / 2, 3 * zh + 1), farben[FARB_BCRECNUM]));
}

TEST_F(AnsichtQt, ScrollBarsAndTheWheelReachTheView) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 300; ++i)
        t.push_back(kalw::AsciiToU16(std::to_string(i)));
    Fuelle(1, t);
    CKalView* v = Im_Widget(400, 300);
    Bild();
    widget->Senkrecht()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(299, v->m_topnummer);
    widget->Senkrecht()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(0, v->m_topnummer);
    Bild();
    widget->Senkrecht()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v->m_raster.bildsaetze, v->m_topnummer);
    Bild();
    EXPECT_EQ(SCROLL_SKALA * v->m_topnummer / 300, widget->Senkrecht()->value());

    // A touchpad: eight small deltas of 15 make one notch of three records.
    v->OnVScroll(SB_ANFANG, 0);
    KalViewFlaeche* f = widget->Flaeche();
    for (int i = 0; i < 8; ++i) {
        QWheelEvent rad(QPointF(10, 10), QPointF(10, 10), QPoint(0, -2), QPoint(0, -15), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f, &rad);
        EXPECT_EQ(i < 7 ? 0 : 3, v->m_topnummer) << i;
    }
}

TEST(Tastentab, QtKeysBecomeVirtualKeyCodesWithModifiers) {
    struct Fall {
        int qt;
        Qt::KeyboardModifiers mod;
        int code;
    };
    const Fall faelle[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 0x22},
        {Qt::Key_Home, Qt::ControlModifier, 0x24 | TASTE_STEUERUNG},
        {Qt::Key_F3, Qt::ShiftModifier, 0x72 | TASTE_UMSCHALT},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, 0x6B | TASTE_STEUERUNG},
        {Qt::Key_A, Qt::AltModifier, 0x41 | TASTE_ALT},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.code, Taste_AusQt(f.qt, f.mod)) << f.qt;
}

} // namespace

namespace {

TEST(Tastentab, KeyEventsBecomeKeyDownThenCharacters) {
    using R = TastRuf;
    constexpr unsigned A = 0x2000;
    struct Fall {
        int qt;
        Qt::KeyboardModifiers mod;
        QString text;
        bool gedrueckt;
        std::vector<TastAufruf> folge;
    };
    const Fall faelle[] = {
        {Qt::Key_A, Qt::NoModifier, "a", true, {{R::Down, 0x41, 0}, {R::Char, 'a', 0}}},
        {Qt::Key_A, Qt::ShiftModifier, "A", true, {{R::Down, 0x41, 0}, {R::Char, 'A', 0}}},
        {Qt::Key_A, Qt::NoModifier, "a", false, {{R::Up, 0x41, 0}}},
        // Ctrl+letter is an accelerator: no control character reaches the view.
        {Qt::Key_C, Qt::ControlModifier, "\x03", true, {{R::Down, 0x43, 0}}},
        // Alt: system keys and characters, with the Alt-context bit.
        {Qt::Key_Delete, Qt::AltModifier, "", true, {{R::SysDown, 0x2E, A}}},
        {Qt::Key_X, Qt::AltModifier, "x", true, {{R::SysDown, 0x58, A}, {R::SysChar, 'x', A}}},
        {Qt::Key_Alt, Qt::AltModifier, "", true, {{R::SysDown, 18, A}}},
        {Qt::Key_Alt, Qt::NoModifier, "", false, {{R::SysUp, 18, A}}},
        {Qt::Key_Shift, Qt::ShiftModifier, "", true, {{R::Down, 16, 0}}},
        {Qt::Key_Control, Qt::ControlModifier, "", false, {{R::Up, 17, 0}}},
        // Keys with a fixed character, whatever text the platform gives.
        {Qt::Key_Return, Qt::NoModifier, "\r", true, {{R::Down, 0x0D, 0}, {R::Char, 13, 0}}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", true, {{R::Down, 0x0D, 0}, {R::Char, 13, 0}}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", true, {{R::Down, 0x09, 0}, {R::Char, 9, 0}}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", true, {{R::Down, 0x08, 0}, {R::Char, 8, 0}}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", true, {{R::Down, 0x1B, 0}, {R::Char, 27, 0}}},
        // Delete deletes on key-down; its DEL character is dropped.
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", true, {{R::Down, 0x2E, 0}}},
        {Qt::Key_Delete, Qt::ControlModifier, "", true, {{R::Down, 0x2E, 0}}},
        // F10 is a system key; F2 an ordinary one.
        {Qt::Key_F10, Qt::NoModifier, "", true, {{R::SysDown, 0x79, 0}}},
        {Qt::Key_F2, Qt::ShiftModifier, "", true, {{R::Down, 0x71, 0}}},
        // A key without a virtual key still types its character.
        {Qt::Key_Eacute, Qt::NoModifier, "\u00e9", true, {{R::Char, 0xE9, 0}}},
        {Qt::Key_Space, Qt::ShiftModifier, " ", true, {{R::Down, 0x20, 0}, {R::Char, ' ', 0}}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.folge, Tasten_Folge(f.qt, f.mod, f.text, f.gedrueckt)) << f.qt << " " << f.gedrueckt;
}

TEST_F(AnsichtQt, KeyEventsOfTheWidgetEditARecordAndRunTheCommandField) {
    Fuelle(1, {u"abc"});
    CKalView* v = Im_Widget(400, 200);
    v->m_schalter.klein = 1;
    v->m_schalter.eingabemodus = 1;
    einfmodus = 0;
    v->Invalidate_View(false);
    QApplication::processEvents();
    KalViewFlaeche* f = widget->Flaeche();
    f->setFocus();
    auto taste = [&](int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent druck(QEvent::KeyPress, key, mod, text);
        QApplication::sendEvent(f, &druck);
        QKeyEvent los(QEvent::KeyRelease, key, mod, text);
        QApplication::sendEvent(f, &los);
    };
    // Tab from the command field reaches the first record's mark cell, not the next widget.
    taste(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_FALSE(v->m_cursor.imkdofeld);
    EXPECT_TRUE(v->m_cursor.inmarkspalte);
    taste(Qt::Key_Right);
    taste(Qt::Key_X, Qt::NoModifier, "x");
    taste(Qt::Key_Y, Qt::ShiftModifier, "Y");
    EXPECT_EQ("xYc", ProzTest::Bild(1));
    // An input method's commit arrives as characters.
    QInputMethodEvent im;
    im.setCommitString("\u00e9");
    QApplication::sendEvent(f, &im);
    EXPECT_EQ("xY\u00e9", ProzTest::Bild(1));
    // Alt+Delete cuts at the cursor.
    taste(Qt::Key_Left);
    taste(Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ("xY", ProzTest::Bild(1));
    // Escape, a command, Enter: the command runs and the field is cleared.
    taste(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_TRUE(v->m_cursor.imkdofeld);
    for (const char c : std::string("lower off"))
        taste(c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    taste(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(0, v->m_schalter.klein);
    EXPECT_EQ(u' ', v->m_kdofeld[0]);
}

} // namespace
