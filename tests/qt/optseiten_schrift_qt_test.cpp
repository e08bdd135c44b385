// The font and colour pages on the offscreen platform with the real fonts of
// the system:
// - Set_Fonts mode 1 makes an edit view measure and paint the applied font at once;
// - through the sheet, "Schrift Fenster" takes a face, a typed size and "Fett",
//   offers the added width only for a proportional face, and changes the font in
//   force and the settings on "OK" only; "Nur Fix-Fonts" drops proportional faces
//   and is one flag on both font pages and "Verschiedenes";
// - "Farben" takes a colour from the colour dialog on "OK", and none for the
//   foreground of "unbenutzte Stellen".
#include "view/ansicht_fixture.h"

#include "formtest.h"
#include "tempverz.h"

#include "core/einstlisten.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "dialogs/optneu.h"
#include "dialogs/optseiten_schrift.h"
#include "dialogs/qt/optneu_qt.h"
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

class OptSchriftForm : public QtFormTest {
  protected:
    TempVerz tmp;
    AnzeigeEinst aktivalt, arbeitalt; // taken once the buffer table, which holds their widths, stands
    std::array<uint32_t, FARB_ANZ> farbenalt = std::to_array(farben);

    void SetUp() override {
        QtFormTest::SetUp();
        // OK saves the settings, whose lists live in the buffer table.
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        aktivalt = fensterschrift;
        arbeitalt = fensterschrift2;
        Set_ResSprache(SPRACHE_DEU, {});
        Ini_SetzePfade(kalw::Utf8ToU16(tmp / "privat.ini"), kalw::Utf8ToU16(tmp / "standard.ini"),
                       kalw::Utf8ToU16(tmp / "KALW.INI"), kalw::Utf8ToU16(tmp / "KALW-ZUB.INI"));
        fensterschrift.bildname = u"DejaVu Sans Mono";
        fensterschrift.bildgroesse = 100;
        fensterschrift.bildgewicht = 400;
        fensterschrift.druckname = u"DejaVu Sans Mono";
        fensterschrift.nurfix = 0;
        fensterschrift.nurtruetype = 0;
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        fensterschrift = aktivalt;
        fensterschrift2 = arbeitalt;
        std::copy(farbenalt.begin(), farbenalt.end(), farben);
        QtFormTest::TearDown();
    }
    template <class W> static W* Feld(QtOptNeu& f, int seite, int id) {
        QWidget* form = f.Seitenform(seite);
        W* w = form ? form->findChild<W*>(QString::number(id)) : nullptr;
        EXPECT_NE(nullptr, w) << seite << " " << id;
        return w;
    }
    static bool Gelistet(QtOptNeu& f, int seite, const char* name) {
        return !Feld<QListWidget>(f, seite, IDC_OPT_SCHRIFTLISTE)
                    ->findItems(QString::fromUtf8(name), Qt::MatchExactly)
                    .isEmpty();
    }
    static std::string Datei(const char16_t* sektion, const char16_t* schluessel) {
        return kalw::U16ToUtf8(Ini_LeseString(sektion, schluessel, u"fehlt", INI_PRIVAT));
    }
};

// Face, typed size and "Fett" on "Schrift Fenster"; "Nur Fix-Fonts" ticked on
// "Schrift Drucken" shows on "Verschiedenes". "Abbrechen" keeps the font in
// force, "OK" makes the page's choice the window font and the settings'.
TEST_F(OptSchriftForm, TheFontPageTakesFaceSizeAndBoldOnOkOnly) {
    for (const int knopf : {kalw::ID_CANCEL, kalw::ID_OK}) {
        COptNeu blatt;
        const int rc = Mit<QtOptNeu>(blatt, [&](QtOptNeu& f) {
            f.Liste()->setCurrentRow(OPTS_SCHRIFTFENSTER - 1);
            auto* liste = Feld<QListWidget>(f, 5, IDC_OPT_SCHRIFTLISTE);
            auto* groesse = Feld<QComboBox>(f, 5, IDC_OPT_GROESSE);
            auto* zusatz = Feld<QLineEdit>(f, 5, IDC_OPT_ZUSATZ);
            ASSERT_TRUE(liste && groesse && zusatz && liste->currentItem());
            EXPECT_EQ(QStringLiteral("DejaVu Sans Mono"), liste->currentItem()->text());
            EXPECT_EQ(QStringLiteral("10"), groesse->currentText());
            EXPECT_FALSE(zusatz->isEnabled());
            const auto sans = liste->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly);
            ASSERT_EQ(1, sans.size());
            liste->setCurrentItem(sans[0]);
            EXPECT_TRUE(zusatz->isEnabled()) << "a proportional face may be widened";
            groesse->lineEdit()->setText(QStringLiteral("14"));
            Feld<QCheckBox>(f, 5, IDC_OPT_FETT)->click();

            f.Liste()->setCurrentRow(OPTS_SCHRIFTDRUCKEN - 1);
            EXPECT_TRUE(Gelistet(f, 8, "DejaVu Sans"));
            Feld<QCheckBox>(f, 8, IDC_OPT_NURFIX)->click();
            EXPECT_FALSE(Gelistet(f, 8, "DejaVu Sans"));
            EXPECT_TRUE(Gelistet(f, 8, "DejaVu Sans Mono"));
            f.Liste()->setCurrentRow(OPTS_VERSCHIEDENE - 1);
            EXPECT_TRUE(Feld<QCheckBox>(f, 14, IDC_OPT_NURFIX)->isChecked());
            f.Liste()->setCurrentRow(OPTS_SCHRIFTFENSTER - 1);
            EXPECT_TRUE(Feld<QCheckBox>(f, 5, IDC_OPT_NURFIX)->isChecked());
            EXPECT_TRUE(Feld<QCheckBox>(f, 5, IDC_OPT_FETT)->isChecked());
            f.Knopf(knopf)->click();
        });
        EXPECT_EQ(knopf, rc);
        if (knopf == kalw::ID_CANCEL) {
            EXPECT_EQ(u"DejaVu Sans Mono", fensterschrift.bildname);
            EXPECT_EQ(400, Get_BildSchriftWahl().gewicht);
            EXPECT_EQ(0, fensterschrift.nurfix);
            continue;
        }
        EXPECT_EQ(u"DejaVu Sans", fensterschrift.bildname);
        EXPECT_EQ(140, fensterschrift.bildgroesse);
        EXPECT_EQ(700, Get_BildSchriftWahl().gewicht);
        EXPECT_EQ(1, fensterschrift.nurfix);
        Ini_Einstellungen(OPT_SCHREIBEN);
        EXPECT_EQ("DejaVu Sans", Datei(u"Fonts", u"StdFontScreen"));
        EXPECT_EQ("140", Datei(u"Fonts", u"SizeFontScreen2"));
        EXPECT_EQ("700", Datei(u"Fonts", u"WeightFontScreen"));
        EXPECT_EQ("1", Datei(u"Settings", u"OnlyFixFonts"));
    }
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

// A background picked in the colour dialog reaches the painter's colours and the
// settings file on "OK"; a foreground picked for "unbenutzte Stellen" goes nowhere.
TEST_F(OptSchriftForm, TheColourPageTakesTheDialogsColourOnOk) {
    const std::array<uint32_t, FARB_ANZ> vorher = std::to_array(farben);
    COptNeu blatt;
    const int rc = Mit<QtOptNeu>(blatt, [&](QtOptNeu& f) {
        f.Liste()->setCurrentRow(OPTS_FARBEN - 1);
        auto* liste = Feld<QListWidget>(f, 6, IDC_OPT_FARBLISTE);
        auto* vorder = Feld<QPushButton>(f, 6, IDC_OPT_VORDERGRUND);
        auto* hinter = Feld<QPushButton>(f, 6, IDC_OPT_HINTERGRUND);
        ASSERT_TRUE(liste && vorder && hinter);
        ASSERT_EQ(OPT_FARBZEILEN, liste->count());
        EXPECT_EQ(QStringLiteral("Markierungsspalte überschreibbar"), liste->item(0)->text());
        EXPECT_EQ(0, liste->currentRow());

        liste->setCurrentRow(3);
        bool gesehen = false;
        Farbdialog_Antwort(QColor(250, 240, 230), &gesehen);
        hinter->click();
        EXPECT_TRUE(gesehen);
        liste->setCurrentRow(OPT_FARBZEILEN - 1);
        gesehen = false;
        Farbdialog_Antwort(QColor(1, 2, 3), &gesehen);
        vorder->click();
        EXPECT_TRUE(gesehen);
        EXPECT_EQ(vorher, std::to_array(farben)) << "nothing before OK";
        f.Knopf(kalw::ID_OK)->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    std::array<uint32_t, FARB_ANZ> erwartet = vorher;
    erwartet[FARB_BCNOVER] = Farbe_RGB(250, 240, 230);
    EXPECT_EQ(erwartet, std::to_array(farben));
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("250 240 230", Datei(u"Colors", u"BCNOver"));
}

} // namespace
