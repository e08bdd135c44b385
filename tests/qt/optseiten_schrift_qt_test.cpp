// The font and colour pages on the offscreen platform with the real fonts of
// the system: Set_Fonts mode 1 makes an edit view measure and paint the applied
// font at once; the font page's form takes a face, a typed size and "Fett" into
// the working record, hides proportional faces under "Nur Fix-Fonts" and offers
// the added width only for a proportional face; the colour page's form takes a
// colour from the colour dialog into its working table, and none for the
// foreground of "unbenutzte Stellen".
#include "view/ansicht_fixture.h"

#include "core/einstlisten.h"
#include "dialogs/optseiten_schrift.h"
#include "dialogs/qt/optseiten_schrift_qt.h"
#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"

#include "qtargs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <map>

namespace {

using ansichttest::AnsichtTest;

class OptSchriftQt : public AnsichtTest {
  protected:
    std::unique_ptr<QApplication> app;
    QtSchriftQuelle qtschrift;
    AnzeigeEinst arbeitalt;

    void SetUp() override {
        AnsichtTest::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        arbeitalt = fensterschrift2;
        schriftquelle = &qtschrift;
        Schrift_Vergessen();
        fensterschrift.bildname = u"DejaVu Sans Mono";
        fensterschrift.bildgroesse = 100;
        fensterschrift.bildgewicht = 400;
        Set_ResSprache(SPRACHE_DEU, {});
    }
    void TearDown() override {
        fensterschrift2 = arbeitalt;
        app.reset();
        AnsichtTest::TearDown();
    }
    template <class W> static W* Kind(QWidget* form, int id) {
        W* w = form->findChild<W*>(QString::number(id));
        EXPECT_NE(nullptr, w) << id;
        return w;
    }
    // The pixels of the picture that are not its background (its most frequent colour).
    static int Tinte(const QImage& b) {
        std::map<QRgb, int> anzahl;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                ++anzahl[b.pixel(x, y)];
        int grund = 0;
        for (const auto& [farbe, n] : anzahl)
            grund = std::max(grund, n);
        return b.width() * b.height() - grund;
    }
};

TEST_F(OptSchriftQt, SetFontsInForceMakesTheViewMeasureAndPaintTheAppliedFont) {
    Fuelle(1, {u"MMMMWWWWMMMMWWWW"});
    // Black on white, so the glyphs' pixels stand out of their row.
    farben[FARB_FCOVER] = farben[FARB_FCNOVER] = Farbe_RGB(0, 0, 0);
    farben[FARB_BCOVER] = farben[FARB_BCNOVER] = Farbe_RGB(255, 255, 255);
    KalViewWidget widget;
    CKalView* v = View(1);
    widget.Flaeche()->Setze_View(v);
    widget.resize(500, 200);
    widget.show();
    QApplication::processEvents();
    const int hoehe = v->m_raster.zellhoehe;
    ASSERT_GT(hoehe, 0);
    // Only the record's row, the first (no ruler): its text in the plain window font.
    const int oben = 0;
    const auto Zeile = [&] {
        const QImage b = widget.Flaeche()->grab().toImage();
        return b.copy(v->m_raster.datenx, oben, b.width() - v->m_raster.datenx, v->m_raster.zellhoehe);
    };
    const int duenn = Tinte(Zeile());

    Set_Fonts(0, fensterschrift2, fensterschrift);
    fensterschrift2.bildgewicht = 700;
    Set_Fonts(1, fensterschrift, fensterschrift2);
    EXPECT_EQ(700, Get_BildSchriftWahl().gewicht);
    QApplication::processEvents();
    EXPECT_GT(Tinte(Zeile()), duenn * 11 / 10) << "the row is painted bold";

    fensterschrift2.bildgroesse = 160;
    Set_Fonts(1, fensterschrift, fensterschrift2);
    EXPECT_GT(bildschrift.zellhoehe, hoehe);
    QApplication::processEvents();
    EXPECT_GT(v->m_raster.zellhoehe, hoehe);
    EXPECT_EQ(160, schriftbildgroesse);
}

TEST_F(OptSchriftQt, TheFontFormTakesFaceTypedSizeAndBoldIntoTheWorkingRecord) {
    Set_Fonts(0, fensterschrift2, fensterschrift);
    fensterschrift2.nurfix = 0;
    fensterschrift2.nurtruetype = 0;
    auto seite = Neu_OptSchriftFenster();
    seite->Laden();
    std::unique_ptr<QWidget> form(OptForm_SchriftFenster(*seite, nullptr));
    form->show();
    QApplication::processEvents();
    auto* liste = Kind<QListWidget>(form.get(), IDC_OPT_SCHRIFTLISTE);
    auto* groesse = Kind<QComboBox>(form.get(), IDC_OPT_GROESSE);
    auto* fett = Kind<QCheckBox>(form.get(), IDC_OPT_FETT);
    auto* nurfix = Kind<QCheckBox>(form.get(), IDC_OPT_NURFIX);
    auto* zusatz = Kind<QLineEdit>(form.get(), IDC_OPT_ZUSATZ);
    ASSERT_TRUE(liste && groesse && fett && nurfix && zusatz);
    EXPECT_EQ(u"DejaVu Sans Mono", kalw::FromQ(liste->currentItem()->text()));
    EXPECT_EQ(u"10", kalw::FromQ(groesse->currentText()));
    EXPECT_FALSE(zusatz->isEnabled());

    const auto zeile = liste->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly);
    ASSERT_EQ(1, zeile.size());
    liste->setCurrentItem(zeile[0]);
    EXPECT_TRUE(zusatz->isEnabled()) << "a proportional face may be widened";
    groesse->lineEdit()->setText(QStringLiteral("14"));
    fett->click();
    EXPECT_EQ(u"DejaVu Sans", fensterschrift2.bildname);
    EXPECT_EQ(140, fensterschrift2.bildgroesse);
    EXPECT_EQ(700, fensterschrift2.bildgewicht);
    EXPECT_EQ(400, fensterschrift.bildgewicht);

    // "Nur Fix-Fonts" drops the proportional faces at once.
    nurfix->click();
    EXPECT_TRUE(liste->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(liste->findItems(QStringLiteral("DejaVu Sans Mono"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(1, fensterschrift2.nurfix);

    // Applied as the sheet does on "OK".
    seite->m_nehmen();
    Set_Fonts(1, fensterschrift, fensterschrift2);
    EXPECT_EQ(u"DejaVu Sans", fensterschrift.bildname);
    EXPECT_EQ(140, fensterschrift.bildgroesse);
    EXPECT_EQ(700, Get_BildSchriftWahl().gewicht);
    form.reset();
    EXPECT_FALSE(seite->m_zeigen) << "the form takes its exchange with it";
}

// Answers the colour dialog the page opens with farbe once it is the modal
// window; gives up (rejecting whatever is modal) after a bounded number of polls.
void Farbdialog_Antwort(QColor farbe, bool* gesehen) {
    auto* uhr = new QTimer;
    uhr->setInterval(10);
    auto versuche = std::make_shared<int>(0);
    QObject::connect(uhr, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = qobject_cast<QColorDialog*>(modal);
        if (dlg && dlg->objectName() == QLatin1String(OPT_FARBDIALOG)) {
            dlg->setCurrentColor(farbe);
            dlg->accept();
            *gesehen = true;
        } else if (++*versuche < 500) {
            return;
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            d->reject();
        }
        uhr->stop();
        uhr->deleteLater();
    });
    uhr->start();
}

TEST_F(OptSchriftQt, TheColourFormTakesTheDialogsColourIntoItsTable) {
    auto seite = Neu_OptFarben();
    auto& farbseite = static_cast<COptFarben&>(*seite);
    farbseite.Vorbereiten();
    std::unique_ptr<QWidget> form(OptForm_Farben(*seite, nullptr));
    form->show();
    QApplication::processEvents();
    auto* liste = Kind<QListWidget>(form.get(), IDC_OPT_FARBLISTE);
    auto* vorder = Kind<QPushButton>(form.get(), IDC_OPT_VORDERGRUND);
    auto* hinter = Kind<QPushButton>(form.get(), IDC_OPT_HINTERGRUND);
    ASSERT_TRUE(liste && vorder && hinter);
    ASSERT_EQ(OPT_FARBZEILEN, liste->count());
    EXPECT_EQ(0, liste->currentRow());

    liste->setCurrentRow(3);
    bool gesehen = false;
    Farbdialog_Antwort(QColor(250, 240, 230), &gesehen);
    hinter->click();
    EXPECT_TRUE(gesehen);
    const std::array<uint32_t, FARB_ANZ> vorher = std::to_array(farben);
    // "unbenutzte Stellen": a foreground chosen is stored nowhere.
    liste->setCurrentRow(OPT_FARBZEILEN - 1);
    gesehen = false;
    Farbdialog_Antwort(QColor(1, 2, 3), &gesehen);
    vorder->click();
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(vorher, std::to_array(farben)) << "nothing before apply";

    seite->Anwenden();
    std::array<uint32_t, FARB_ANZ> erwartet = vorher;
    erwartet[FARB_BCNOVER] = Farbe_RGB(250, 240, 230);
    EXPECT_EQ(erwartet, std::to_array(farben));
}

} // namespace
