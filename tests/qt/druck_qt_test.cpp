// Printing on Qt offscreen: jobs printed into PDF files and read back with
// pdftotext -layout, and the print preview on a large area.
// - A run shows its progress window; cancelled there (button or Escape) it leaves
//   no half PDF and an older file of the name as it was; a whole run replaces it.
//   Where no file fits beside it, the PDF is written in place and removed when cancelled.
// - Escape closes the preview; Return in it prints nothing.
#include "view/druck_fixture.h"

#include "qtargs.h"
#include "tempverz.h"

#include "interp/kdoausf.h"
#include "lang/sprachbau.h"
#include "lang/syhili.h"
#include "view/qt/druck_qt.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

bool Hat_Pdftotext() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The text of a PDF file, laid out; pages end with a form feed.
std::string Pdf_Text(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    const std::string kdo = "pdftotext -layout '" + pdf + "' '" + txt + "'";
    if (std::system(kdo.c_str()) != 0) return "<pdftotext failed>";
    std::ifstream in(txt, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Seiten(const std::string& text) {
    std::vector<std::string> v;
    std::string seite;
    for (char c : text) {
        if (c == '\f') {
            v.push_back(seite);
            seite.clear();
        } else {
            seite.push_back(c);
        }
    }
    if (seite.find_first_not_of(" \n") != std::string::npos) v.push_back(seite);
    return v;
}

size_t Zaehle(const std::string& text, const std::string& was) {
    size_t n = 0;
    for (size_t p = text.find(was); p != std::string::npos; p = text.find(was, p + 1))
        ++n;
    return n;
}

// The port with the print dialog answered Cancel (a modal dialog offscreen would wait for ever).
class ZaehlPort : public QtDruckPort {
  public:
    int dialoge = 0;

  protected:
    bool Dialog(DruckInfo&) override {
        ++dialoge;
        return false;
    }
};

class DruckQt : public proctest::ProzTest {
  protected:
    std::unique_ptr<QApplication> app;
    std::unique_ptr<ZaehlPort> port;
    DruckPort* alt = nullptr;
    std::string pdf;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        proctest::ProzTest::SetUp();
        port = std::make_unique<ZaehlPort>();
        pdf = verz + "/druck.pdf";
        port->Pdf_Ziel(QString::fromStdString(pdf));
        alt = Set_DruckPort(port.get());
    }
    void TearDown() override {
        Set_DruckPort(alt);
        port.reset();
        proctest::ProzTest::TearDown();
        app.reset();
    }
    // Runs what was posted and waits until the condition holds (the deadline only bounds a hang).
    template <class F> bool Warte(F bedingung, int runden = 2000) {
        for (int i = 0; i < runden && !bedingung(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return bedingung();
    }
    std::string Gedruckt() {
        std::error_code ec;
        if (!fs::exists(pdf, ec)) return "<no PDF>";
        return Pdf_Text(pdf);
    }
    void Neu_Pdf() {
        std::error_code ec;
        fs::remove(pdf, ec);
    }
    // Runs tu on the progress window of the print run while it shows, once tu says
    // it acted (the run's turns between pages run what is posted).
    void Beim_Fortschritt(std::function<bool(QProgressDialog&)> tu) {
        QMetaObject::invokeMethod(
            app.get(),
            [this, tu] {
                auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                if (!d || !d->isVisible() || !tu(*d)) Beim_Fortschritt(tu);
            },
            Qt::QueuedConnection);
    }
    // The names in the test's folder (a PDF run must leave no file of its own).
    std::vector<std::string> Dateien() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(verz))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Area 1 of some 350 pages, "Druck-Satz 1" ...: a run that takes a while.
    void Druck_Saetze() {
        std::vector<std::u16string> z;
        for (int i = 1; i <= 20000; ++i)
            z.push_back(u"Druck-Satz " + kalw::Utf8ToU16(std::to_string(i)));
        Fuelle(1, z);
    }
    static void Taste(QWidget* w, int taste) {
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier);
        QApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier);
        QApplication::sendEvent(w, &los);
    }
};

TEST_F(DruckQt, ListToPdfHasHeaderFooterLineNumbersAndPageBreaks) {
    if (!Hat_Pdftotext())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils): the PDF is not read back";
    std::vector<std::u16string> z;
    for (int i = 1; i <= 120; ++i)
        z.push_back(u"Satz " + kalw::Utf8ToU16(std::to_string(i)) + u" Ende");
    Fuelle(1, z);
    Arb(1)->m_dateiname = u"/daten/liste.txt";
    ASSERT_EQ(0, Kdo(1, u"LIST 1-120")) << Boxen();
    const std::string t = Gedruckt();
    const std::vector<std::string> seiten = Seiten(t);
    ASSERT_GE(seiten.size(), 2u) << t;
    for (size_t s = 0; s < seiten.size(); ++s) {
        EXPECT_NE(std::string::npos, seiten[s].find("Dateiname: /daten/liste.txt")) << s << seiten[s];
        EXPECT_NE(std::string::npos, seiten[s].find(" - Seite " + std::to_string(s + 1))) << s << seiten[s];
        EXPECT_NE(std::string::npos, seiten[s].find("Druck am ")) << s;
    }
    EXPECT_NE(std::string::npos, seiten[0].find("1.0000 Satz 1 Ende")) << seiten[0];
    EXPECT_NE(std::string::npos, t.find("120.0000 Satz 120 Ende")) << t;
    // Every record once, each page continuing where the last ended.
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(1u, Zaehle(t, " Satz " + std::to_string(i) + " Ende")) << i;
    const size_t letzte = seiten[0].rfind("Satz ");
    const int n = std::stoi(seiten[0].substr(letzte + 5));
    EXPECT_NE(std::string::npos,
              seiten[1].find(std::to_string(n + 1) + ".0000 Satz " + std::to_string(n + 1)));
    EXPECT_TRUE(Druck_Job().list);
}

TEST_F(DruckQt, AsaControlAndPageMarkersInThePdf) {
    if (!Hat_Pdftotext())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils): the PDF is not read back";
    Fuelle(1, {u"1Erste Seite", u" zweite Zeile", u"0nach Leerzeile", u"1Zweite Seite", u" weiter"});
    ASSERT_EQ(0, Kdo(1, u"LIST 1-5 A")) << Boxen();
    std::vector<std::string> s = Seiten(Gedruckt());
    ASSERT_EQ(2u, s.size()) << Gedruckt();
    EXPECT_EQ(0u, s[0].find("Erste Seite\nzweite Zeile\n\nnach Leerzeile")) << s[0];
    EXPECT_EQ(std::string::npos, s[0].find("Dateiname")); // A: no header
    EXPECT_EQ(0u, s[1].find("Zweite Seite\nweiter")) << s[1];

    Neustart();
    Neu_Pdf();
    Fuelle(1, {u"eins", u"<NEW_PAGE>", u"zwei", u"drei\f", u"vier"});
    ASSERT_EQ(0, Kdo(1, u"LIST 1-5 N H F")) << Boxen();
    s = Seiten(Gedruckt());
    ASSERT_EQ(3u, s.size()) << Gedruckt();
    EXPECT_EQ(0u, s[0].find("eins\n")) << s[0];
    EXPECT_EQ(0u, s[1].find("zwei\ndrei\n")) << s[1];
    EXPECT_EQ(0u, s[2].find("vier\n")) << s[2];
    EXPECT_EQ(std::string::npos, Gedruckt().find("NEW_PAGE"));
}

// The toolbar's direct print: the whole area without a dialog; the LIST flag goes.
TEST_F(DruckQt, TheToolbarButtonPrintsTheAreaDirectly) {
    if (!Hat_Pdftotext())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils): the PDF is not read back";
    Fuelle(1, {u"alpha", u"beta", u"gamma"});
    ASSERT_EQ(0, Kdo(1, u"LIST 2 N H"));
    Neu_Pdf();
    EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_DIREKT));
    const std::string t = Gedruckt();
    EXPECT_NE(std::string::npos, t.find("1.0000 alpha")) << t;
    EXPECT_NE(std::string::npos, t.find("3.0000 gamma")) << t;
    EXPECT_FALSE(Druck_Job().list);
}

// A printer that cannot print says so and fails the command; the job is not
// reported as printed.
TEST_F(DruckQt, APrinterThatCannotPrintIsReported) {
    Fuelle(1, {u"alpha"});
    port->Pdf_Ziel(QString::fromStdString(verz + "/kein/ordner/x.pdf"));
    EXPECT_EQ(1, Kdo(1, u"LIST 1"));
    EXPECT_NE(std::string::npos, (Boxen() + Protokoll()).find("kann nicht drucken")) << Boxen();
}

// Incident: a print of a million records ran half a minute with no progress, no
// cancel and no repaint. Cancelled in its progress window after page 2, by the
// button or by Escape, the run ends, the command succeeds, and the PDF file of
// that name is the older one, whole; nothing else is left in its folder.
TEST_F(DruckQt, ACancelledRunLeavesNoHalfPdfAndTheOlderFileAsItWas) {
    Druck_Saetze();
    SchreibDatei(pdf, "older file\n");
    const std::vector<std::string> vorher = Dateien();
    for (const bool mittaste : {false, true}) {
        SCOPED_TRACE(mittaste ? "Escape" : "the cancel button");
        std::string gesehen;
        Beim_Fortschritt([&](QProgressDialog& d) {
            gesehen = d.labelText().toStdString();
            if (gesehen.ends_with("Seite 1")) return false;
            if (mittaste)
                Taste(&d, Qt::Key_Escape);
            else
                d.findChild<QPushButton*>()->click();
            return true;
        });
        EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_DIREKT)) << Boxen();
        EXPECT_NE(std::string::npos, gesehen.find("druck.pdf\nSeite ")) << gesehen;
        EXPECT_EQ("older file\n", LiesDatei(pdf).substr(0, 40)); // not the half PDF
        EXPECT_EQ(vorher, Dateien());
        EXPECT_FALSE(Druck_Job().laeuft);
        EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    }
    // Run to its end, the new PDF replaces the older file.
    if (!Hat_Pdftotext())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils): the PDF is not read back";
    ASSERT_EQ(0, Kdo(1, u"LIST 1-100 N H"));
    EXPECT_EQ(vorher, Dateien());
    EXPECT_EQ(0u, Gedruckt().find("Druck-Satz 1\nDruck-Satz 2\n")) << Gedruckt();
}

// A PDF whose folder takes no file beside it (here: the name is too long for
// one more) is written in place; a cancelled run removes it, a whole run keeps it.
TEST_F(DruckQt, APdfWithoutRoomBesideItIsWrittenInPlaceAndRemovedWhenCancelled) {
    Druck_Saetze();
    pdf = verz + "/" + std::string(250, 'x') + ".pdf"; // 254 of NAME_MAX 255
    port->Pdf_Ziel(QString::fromStdString(pdf));
    SchreibDatei(pdf, "older file\n");
    ASSERT_EQ(0, Kdo(1, u"LIST 1-100 N H")) << Boxen();
    EXPECT_EQ("%PDF", LiesDatei(pdf).substr(0, 4));
    const std::vector<std::string> vorher = Dateien();
    Beim_Fortschritt([](QProgressDialog& d) {
        if (d.labelText().endsWith(QStringLiteral("Seite 1"))) return false;
        d.findChild<QPushButton*>()->click();
        return true;
    });
    EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_DIREKT)) << Boxen();
    EXPECT_FALSE(fs::exists(pdf)) << "a half PDF was left";
    EXPECT_EQ(vorher.size() - 1, Dateien().size());
}

TEST_F(DruckQt, ThePreviewShowsPagesOnDemandAndPrintsTheListJob) {
    std::vector<std::u16string> z;
    for (int i = 1; i <= 9000; ++i) // line numbers 1 to 9000: no renumbering
        z.push_back(u"Vorschau-Satz " + kalw::Utf8ToU16(std::to_string(i)));
    Fuelle(1, z);
    CKalView& v = *View(1);
    ASSERT_EQ(0, Druck_Befehl(v, ID_DRUCK_VORSCHAU));
    DruckVorschau* vs = port->Offene_Vorschau();
    ASSERT_NE(nullptr, vs);
    EXPECT_EQ(1, vs->Seite());
    EXPECT_EQ(2u, Druck_Job().seiten.size()); // only page 1 laid out
    EXPECT_FALSE(vs->Knopf_Zurueck()->isEnabled());
    vs->Knopf_Vor()->click();
    EXPECT_EQ(2, vs->Seite());
    EXPECT_TRUE(vs->Knopf_Zurueck()->isEnabled());
    vs->Knopf_Zurueck()->click();
    EXPECT_EQ(1, vs->Seite());
    // The page shows ink (the text is drawn), not an empty sheet.
    const QImage bild = vs->Bild();
    ASSERT_FALSE(bild.isNull());
    int dunkel = 0;
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < bild.width(); x += 2)
            if (qGray(bild.pixel(x, y)) < 128) ++dunkel;
    EXPECT_GT(dunkel, 100);
    fs::create_directories(fs::path(KALW_BINARY_DIR) / "screenshots");
    vs->resize(900, 1100);
    vs->grab().save(
        QString::fromStdString((fs::path(KALW_BINARY_DIR) / "screenshots" / "druck_vorschau.png").string()));
    vs->close();
    EXPECT_TRUE(Warte([this] { return port->Offene_Vorschau() == nullptr; }));
    EXPECT_FALSE(Druck_Job().laeuft);

    // Return in the preview prints nothing; Escape closes it and ends its job.
    ASSERT_EQ(0, Druck_Befehl(v, ID_DRUCK_VORSCHAU));
    vs = port->Offene_Vorschau();
    ASSERT_NE(nullptr, vs);
    for (QWidget* w : std::initializer_list<QWidget*>{vs, vs->Knopf_Drucken(), vs->Knopf_Vor()}) {
        w->setFocus();
        Taste(w, Qt::Key_Return);
        Taste(w, Qt::Key_Enter);
    }
    Warte([] { return false; }, 5);
    EXPECT_EQ(vs, port->Offene_Vorschau());
    EXPECT_TRUE(vs->isVisible());
    EXPECT_EQ(0, port->dialoge) << "Return started printing";
    Taste(vs, Qt::Key_Escape);
    EXPECT_TRUE(Warte([this] { return port->Offene_Vorschau() == nullptr; }));
    EXPECT_FALSE(Druck_Job().laeuft);

    // LIST ... P opens the preview of the LIST job; its print button prints it.
    if (!Hat_Pdftotext())
        GTEST_SKIP() << "pdftotext is missing (package poppler-utils): the PDF is not read back";
    ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H P"));
    ASSERT_TRUE(Warte([this] { return port->Offene_Vorschau() != nullptr; }));
    EXPECT_TRUE(Druck_Job().list);
    port->Offene_Vorschau()->Knopf_Drucken()->click();
    ASSERT_TRUE(Warte([this] { return !Druck_Job().list; }));
    const std::string t = Gedruckt();
    EXPECT_EQ(0u, t.find("Vorschau-Satz 2\nVorschau-Satz 3\n")) << t;
    EXPECT_EQ(std::string::npos, t.find("Vorschau-Satz 4")) << t;
    // A picture of a printed page, to look at.
    const std::string png = (fs::path(KALW_BINARY_DIR) / "screenshots" / "druck_pdf").string();
    Neu_Pdf();
    ASSERT_EQ(0, Kdo(1, u"LIST 1-200"));
    std::system(("pdftoppm -png -r 80 -f 1 -l 1 '" + pdf + "' '" + png + "'").c_str());
}

// A COBOL area printed in its language's colours: the PDF keeps the text, and
// its picture shows the keyword's, the string's and the comment background's
// colours (the print draws them, black text alone would have none).
TEST_F(DruckQt, TheHighlightingColoursReachThePdf) {
    if (!Hat_Pdftotext() || std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext or pdftoppm is missing (package poppler-utils)";
    sprachtest::Testsprachen sprachen;
    sprachen.Bauen();
    Fuelle(1, {u"000100     MOVE 'ABC' TO WS-X.", u"000200* A COMMENT LINE"});
    Arb(1)->m_sprache = sprachtest::COB;
    ASSERT_EQ(0, Kdo(1, u"LIST 1-2 N H")) << Boxen();
    sprachtest::Testsprachen::Weg();
    const std::string t = Gedruckt();
    EXPECT_NE(std::string::npos, t.find("000100     MOVE 'ABC' TO WS-X.")) << t;
    EXPECT_NE(std::string::npos, t.find("000200* A COMMENT LINE")) << t;
    const std::string png = (fs::path(KALW_BINARY_DIR) / "screenshots" / "druck_farbe").string();
    fs::create_directories(fs::path(png).parent_path());
    ASSERT_EQ(
        0, std::system(("pdftoppm -png -r 150 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'").c_str()));
    const QImage b(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(b.isNull());
    // Pixels near a colour given as the settings store it (0x00BBGGRR).
    auto zahl = [&b](uint32_t f) {
        const int r = f & 0xFF, g = (f >> 8) & 0xFF, bl = (f >> 16) & 0xFF;
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const QRgb p = b.pixel(x, y);
                n += std::abs(qRed(p) - r) <= 24 && std::abs(qGreen(p) - g) <= 24 &&
                     std::abs(qBlue(p) - bl) <= 24;
            }
        return n;
    };
    EXPECT_GT(zahl(sprachtest::FARBE_WORT), 10) << "no keyword colour in " << png << ".png";
    EXPECT_GT(zahl(sprachtest::FARBE_STRING), 10) << "no string colour in " << png << ".png";
    EXPECT_GT(zahl(sprachtest::FARBE_KOMMGRUND), 100) << "no comment background in " << png << ".png";
}

} // namespace
