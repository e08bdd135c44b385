// Drag and drop and paste through the view's widget on the offscreen platform,
// on an area read from a real file and saved again:
//  - records selected by their line numbers, dragged from the text of one of
//    them and dropped into another: the drop is refused, records and file stay
//  - Shift+Insert of a private stream whose second entry claims more than it
//    holds: nothing pasted, the status line says why, records and file stay
// The drag runs as the drag manager runs it over the same widget (enter, move,
// and the drop when the move was accepted): the offscreen platform has none.
#include "ansicht_fixture.h"
#include "clipstrom.h"
#include "qtargs.h"

#include "core/meldnr.h"
#include "fileio/sichern.h"
#include "core/meldung.h"
#include "platform/qt/uihost_qt.h"
#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"
#include "view/zwischenablage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <fstream>
#include <sstream>

namespace {

using ansichttest::AnsichtTest;

// The cell area, its drags run over itself to the point ziel.
class ZiehFlaeche : public KalViewFlaeche {
  public:
    using KalViewFlaeche::KalViewFlaeche;
    QPoint ziel;
    int ziehanz = 0;
    int Ziehen(std::shared_ptr<const kalw::ClipQuelle> quelle) override {
        ++ziehanz;
        const std::unique_ptr<QMimeData> m(kalw::MimeAusQuelle(std::move(quelle)));
        const Qt::DropActions erlaubt = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent an(ziel, erlaubt, m.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &an);
        QDragMoveEvent ueber(ziel, erlaubt, m.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &ueber);
        if (!ueber.isAccepted()) {
            QDragLeaveEvent weg;
            QApplication::sendEvent(this, &weg);
            return ZIEH_KEINE;
        }
        QDropEvent ab(ziel, erlaubt, m.get(), Qt::LeftButton, Qt::NoModifier);
        ab.setDropAction(ueber.dropAction());
        QApplication::sendEvent(this, &ab);
        if (!ab.isAccepted()) return ZIEH_KEINE;
        return ab.dropAction() == Qt::MoveAction ? ZIEH_VERSCHIEBEN : ZIEH_KOPIE;
    }
};

class AblageQt : public AnsichtTest {
  protected:
    QtSchriftQuelle qtschrift;
    std::unique_ptr<KalViewWidget> widget;
    ZiehFlaeche* flaeche = nullptr;
    std::string datei;
    std::string inhalt; // the file as written

    void SetUp() override {
        if (!QCoreApplication::instance()) new QApplication(testargs::argc, testargs::argv);
        AnsichtTest::SetUp();
        schriftquelle = &qtschrift;
        Schrift_Vergessen();
    }
    void TearDown() override {
        widget.reset();
        AnsichtTest::TearDown();
    }
    // Writes the lines to a file, reads it into area 1 and shows its view in
    // the widget with the focus.
    CKalView* Datei_Zeigen(const std::vector<std::string>& zeilen) {
        datei = verz + "/daten.txt";
        for (const std::string& z : zeilen)
            inhalt += z + "\n";
        std::ofstream(datei, std::ios::binary) << inhalt;
        EXPECT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(datei) + u"'")) << Boxen();
        widget = std::make_unique<KalViewWidget>();
        flaeche = new ZiehFlaeche(widget.get()); // owned by the widget
        CKalView* v = View(1);
        flaeche->Setze_View(v);
        widget->resize(500, 300);
        flaeche->setGeometry(0, 0, 480, 280);
        widget->show();
        flaeche->raise();
        flaeche->setFocus();
        QApplication::processEvents();
        v->m_cursor.fokusstatus = 3; // focused: the next click is no activating one
        return v;
    }
    // The middle of data column c (line-number column for c < 0) of screen row r.
    QPoint Zelle(int c, int r) {
        const CKalView* v = View(1);
        const int zb = v->m_raster.zellbreite, zh = v->m_raster.zellhoehe;
        const int x = c < 0 ? v->m_raster.datenx / 2 : v->m_raster.datenx + c * zb + zb / 2;
        return {x, r * zh + zh / 2};
    }
    void Maus(QEvent::Type art, QPoint p, Qt::MouseButtons gehalten, Qt::KeyboardModifiers mod = {}) {
        const Qt::MouseButton knopf = art == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(art, p, flaeche->mapToGlobal(p), knopf, gehalten, mod);
        QApplication::sendEvent(flaeche, &e);
    }
    void Klick(QPoint p, Qt::KeyboardModifiers mod = {}) {
        Maus(QEvent::MouseButtonPress, p, Qt::LeftButton, mod);
        Maus(QEvent::MouseButtonRelease, p, Qt::NoButton, mod);
    }
    // Saves area 1 as Ctrl+S does and reads the file back.
    std::string Gesichert() {
        Menue_Sichern(doktab[1]);
        std::ifstream in(datei, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Records 3-6 selected, dragged from record 4 and dropped on column 3 of
// record 5: the move pasted into record 5 and then deleted it with the
// selection, and a record before the selection went with it.
TEST_F(AblageQt, ADropOntoARecordOfItsOwnRecordSelectionIsRefused) {
    std::vector<std::string> zeilen;
    for (int i = 1; i <= 10; ++i)
        zeilen.push_back((i < 10 ? "rec0" : "rec") + std::to_string(i) + " abcdefghij");
    CKalView* v = Datei_Zeigen(zeilen);
    const std::string vorher = Bild(1);
    Klick(Zelle(-1, 2));
    Klick(Zelle(-1, 5), Qt::ShiftModifier);
    ASSERT_EQ(4, v->m_sele.zeilen);
    struct Fall {
        const char* was;
        QPoint ziel;
    };
    const Fall faelle[] = {
        {"text of another selected record", Zelle(3, 4)},
        {"text of the record dragged", Zelle(8, 3)},
        {"mark cell of a selected record", QPoint(1, Zelle(0, 5).y())},
    };
    auto ziehen = [&](QPoint ziel) {
        flaeche->ziel = ziel;
        const int ziehanz = flaeche->ziehanz;
        Maus(QEvent::MouseButtonPress, Zelle(2, 3), Qt::LeftButton);
        Maus(QEvent::MouseMove, Zelle(4, 3), Qt::LeftButton);
        Maus(QEvent::MouseButtonRelease, Zelle(4, 3), Qt::NoButton);
        return flaeche->ziehanz == ziehanz + 1;
    };
    for (const Fall& f : faelle) {
        ASSERT_TRUE(ziehen(f.ziel)) << f.was << ": the drag ran";
        EXPECT_EQ(vorher, Bild(1)) << f.was;
        // The selection goes with a drag that did nothing; select again.
        Klick(Zelle(-1, 2));
        Klick(Zelle(-1, 5), Qt::ShiftModifier);
        ASSERT_EQ(4, v->m_sele.zeilen);
    }
    EXPECT_EQ(inhalt, Gesichert());
    // Dropped on the line number of a record outside the selection, the
    // records move before it.
    ASSERT_TRUE(ziehen(Zelle(-1, 8)));
    std::string verschoben;
    for (int i : {1, 2, 7, 8, 3, 4, 5, 6, 9, 10})
        verschoben += zeilen[static_cast<size_t>(i - 1)] + "\n";
    EXPECT_EQ(verschoben.substr(0, verschoben.size() - 1), Bild(1));
    EXPECT_EQ(verschoben, Gesichert());
}

// Record "line two", the cursor at column 4, the clipboard a valid entry
// "ALPHA" and one that claims 500 units and holds 4: "lineALPHA" was saved.
TEST_F(AblageQt, AFaultyClipboardStreamPastesNothingAndSaysWhy) {
    CKalView* v = Datei_Zeigen({"line two", "zweite"});
    auto quelle = std::make_shared<clipstrom::SpeicherQuelle>();
    quelle->daten[MIME_ZEILEN] = clipstrom::Eintrag(1, u"ALPHA", 0, 0) +
                                 clipstrom::Eintrag(2, u"beta", 0, 0, 500) + clipstrom::Ende(0);
    host.SetClipboard(quelle);
    Klick(Zelle(4, 0));
    ASSERT_EQ(4, v->m_cursor.spalte);
    QKeyEvent druck(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::sendEvent(flaeche, &druck);
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::sendEvent(flaeche, &los);
    EXPECT_EQ("line two\nzweite", Bild(1));
    EXPECT_EQ(Get_ResString(MELD_3189), host.statusText);
    EXPECT_EQ(inhalt, Gesichert());
}

} // namespace
