// Procedure dialogs end to end on the offscreen platform: a procedure of WINGEN
// statements builds a dialog and shows it; the test works the real form as a
// user would (types into the edit, checks a toggle, picks a list item, presses
// a button or a key) and the procedure's next lines see the answers. Also the
// asynchronous dialog that stays open while the procedure goes on, and the
// form's placement of the controls. A picture goes to screenshots/.
#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/satzliste.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/eigdial_qt.h"
#include "interp/variablen.h"

#include "qtargs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

using proctest::U8;

class EigDialQt : public proctest::ProzTest {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::QtDialogHost dialoge;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
        // Texts keep their case in the area that had the focus last.
        ASSERT_EQ(0, Kdo(0, u"LOWER ON"));
        lastfocusdoc = Arb(0);
        Fuelle(1, {u"rot", u"grün", u"blau"});
        Set_VarL(1, 10000);
        Set_VarL(2, 30000);
        Set_VarS(1, u"alt", 3);
        Set_VarI(2, 0);
        Set_VarI(3, 0);
    }
    void TearDown() override {
        ProzTest::TearDown();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kalw::SetDialogs(nullptr);
        app.reset();
    }
    static std::string VarS(int n) {
        std::u16string t(static_cast<size_t>(maxsatzlen) + 1, u'\0');
        t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
        return U8(t);
    }
    // The procedure in area 3: the dialog's statements, out=, then lines that
    // keep what the dialog left.
    void Prozedur(const std::vector<std::u16string>& dialog, const std::u16string& zeige) {
        std::vector<std::u16string> zeilen = {u"@WINGEN use=0", u"@WINGEN clear", u"@WINGEN title='Eingabe'"};
        for (const std::u16string& z : dialog)
            zeilen.push_back(u"@WINGEN " + z);
        zeilen.push_back(u"@WINGEN " + zeige);
        zeilen.push_back(u"@SET #I50=#I99");
        Clear_Arb(Arb(3));
        Fuelle(3, zeilen);
    }
    // Runs the procedure; tun works the modal form once it is up (polled, not timed).
    void Lauf(std::function<void(QtEigDial&)> tun) {
        bool gesehen = false;
        auto* warten = new QTimer(app.get());
        QObject::connect(warten, &QTimer::timeout, [&, warten] {
            auto* form = dynamic_cast<QtEigDial*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible()) return;
            warten->stop();
            gesehen = true;
            tun(*form);
        });
        warten->start(5);
        Set_VarI(50, 0);
        EXPECT_EQ(0, Kdo(0, u"DO 3")) << Boxen();
        warten->stop();
        delete warten;
        EXPECT_TRUE(gesehen);
    }
    static const std::vector<std::u16string>& Formular() {
        static const std::vector<std::u16string> f = {
            u"static=(10,8,60,10),'Name:'",
            u"edit=(70,6,100,12),#S1",
            u"toggle=(10,24,100,10),'Merken',#I2",
            u"listbox=(10,40,100,40),#L1,#L2,1,#I3",
            u"button=(10,88,50,14),'OK',update,default,close,1",
            u"button=(70,88,50,14),'Abbrechen',cancel,close,2",
        };
        return f;
    }
    template <class W> static W* Kind(QtEigDial& f, int id) {
        auto* w = qobject_cast<W*>(f.Inhalt().Widget(static_cast<uint16_t>(id)));
        EXPECT_NE(nullptr, w) << id;
        return w;
    }
};

void Taste(QWidget* w, int taste) {
    QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &druck);
}

// The user fills the form and presses OK: the procedure's next line sees the
// answers; Cancel and Escape end through the cancel button and leave the
// variables alone; Enter presses the default button.
TEST_F(EigDialQt, AProcedureReadsWhatTheUserEntered) {
    enum Ende { OK_KNOPF, ABBRECHEN_KNOPF, ESCAPE, ENTER };
    for (Ende ende : {OK_KNOPF, ABBRECHEN_KNOPF, ESCAPE, ENTER}) {
        Set_VarS(1, u"alt", 3);
        Set_VarI(2, 0), Set_VarI(3, 0);
        Prozedur(Formular(), u"out=0");
        Lauf([&](QtEigDial& f) {
            EXPECT_EQ("Eingabe", f.windowTitle().toStdString());
            QLineEdit* edit = Kind<QLineEdit>(f, 4001);
            EXPECT_EQ("alt", edit->text().toStdString());
            edit->setFocus();
            edit->setText(QStringLiteral("Müller"));
            Kind<QCheckBox>(f, 4002)->setChecked(true);
            QListWidget* liste = Kind<QListWidget>(f, 4003);
            EXPECT_EQ(3, liste->count());
            liste->setCurrentRow(2);
            switch (ende) {
            case OK_KNOPF:
                Kind<QPushButton>(f, 5000)->click();
                break;
            case ABBRECHEN_KNOPF:
                Kind<QPushButton>(f, 5001)->click();
                break;
            case ESCAPE:
                Taste(edit, Qt::Key_Escape);
                break;
            case ENTER:
                Taste(edit, Qt::Key_Return);
                break;
            }
        });
        const bool ok = ende == OK_KNOPF || ende == ENTER;
        EXPECT_EQ(ok ? 1 : 2, Get_VarI(50)) << ende;
        EXPECT_EQ(ok ? "Müller" : "alt", VarS(1)) << ende;
        EXPECT_EQ(ok ? 1 : 0, Get_VarI(2)) << ende;
        EXPECT_EQ(ok ? 2 : 0, Get_VarI(3)) << ende;
        EXPECT_EQ(nullptr, eigdialtab[0].window);
    }
}

// Without a cancel button Escape and the window's close button end with 2;
// without a default button Enter does nothing.
TEST_F(EigDialQt, EscapeAndCloseWithoutACancelButton) {
    for (int art = 0; art < 2; ++art) {
        Prozedur({u"edit=(10,6,100,12),#S1", u"button=(10,30,50,14),'Los',update,close,1"}, u"out=0");
        Lauf([&](QtEigDial& f) {
            Taste(Kind<QLineEdit>(f, 4000), Qt::Key_Return);
            EXPECT_TRUE(f.isVisible()); // no default button
            if (art == 0)
                Taste(Kind<QLineEdit>(f, 4000), Qt::Key_Escape);
            else
                f.close();
        });
        EXPECT_EQ(2, Get_VarI(50)) << art;
    }
}

// An asynchronous dialog stays open while the procedure goes on; a later line
// changes a text in it, and out=n,close closes it.
TEST_F(EigDialQt, AsyncDialogStaysOpenWhileTheProcedureGoesOn) {
    Prozedur({u":t:static=(10,8,100,10),'Bitte warten'", u":p:progress=(10,24,100,10),0,10",
              u"button=(10,40,50,14),'OK',close,1"},
             u"out=0,async");
    Set_VarI(50, 7);
    ASSERT_EQ(0, Kdo(0, u"DO 3")) << Boxen();
    EXPECT_EQ(0, Get_VarI(50)); // the line after out= ran at once
    auto* m = eigdialtab[0].window;
    ASSERT_NE(nullptr, m);
    auto* form = dynamic_cast<QtEigDialModeless*>(Modeless_Form(*m));
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(1, Kdo(0, u"WINGEN text=t,'Fertig'"));
    EXPECT_EQ("Fertig", qobject_cast<QLabel*>(form->Inhalt().Widget(4000))->text().toStdString());
    ASSERT_EQ(1, Kdo(0, u"WINGEN attrp=p,7"));
    ASSERT_EQ(0, Kdo(0, u"WINGEN out=0,close")) << Boxen();
    EXPECT_EQ(nullptr, eigdialtab[0].window);
    EXPECT_EQ(1, eigdialtab[0].ended);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, Modeless_Form(*m));
}

// The controls stand where their dialog units say, the slider's labels beside
// it, the spin in its edit's place; the picture shows several kinds at once.
TEST_F(EigDialQt, ControlsStandAtTheirGeometry) {
    Fuelle(2, {u"Eins~1", u"Zwei~2"});
    Prozedur({u"static=(10,8,60,10),'Name:'", u"edit=(70,6,100,12),#S1", u"toggle=(10,24,80,10),'Merken',#I2",
              u"radiogroup=#I4", u"radio=(100,24,40,10),'A'", u"radio=(140,24,40,10),'B'",
              u"slider=(30,40,120,14),18,10,0,10,#I5", u"spin=(10,60,40,12),1,9,#I6",
              u"combobox=(60,60,110,40),#L1,#L2,1,#S7", u"box=(5,78,170,60),'Liste'",
              u"listbox=(10,90,75,44),#L1,#L2,1,#I3", u"table=(90,90,80,44),#L1,#L2,2,'Wort~50~Nr~30~',#I8",
              u"progress=(10,142,160,8),0,10", u"line=(5,154,170,1)",
              u"button=(10,160,50,14),'OK',update,default,close,1",
              u"button=(120,160,50,14),'Abbrechen',cancel,close,2"},
             u"out=0");
    Set_VarL(2, 20000); // the table's two records; the lists show the first two of area 1
    Lauf([&](QtEigDial& f) {
        const EigDialEinheit& e = f.Inhalt().Einheit();
        QWidget* edit = f.Inhalt().Widget(4001);
        EXPECT_EQ(QRect(e.X(70), e.Y(6), e.X(100), e.Y(12)), edit->geometry());
        QWidget* slider = f.Inhalt().Widget(4007);
        ASSERT_NE(nullptr, qobject_cast<QSlider*>(slider));
        QWidget* links = f.Inhalt().Widget(4005);
        QWidget* rechts = f.Inhalt().Widget(4006);
        EXPECT_EQ(slider->geometry().left(), links->geometry().right() + 1);
        EXPECT_EQ(slider->geometry().right() + 1, rechts->geometry().left());
        auto* spin = qobject_cast<QSpinBox*>(f.Inhalt().Widget(4009));
        ASSERT_NE(nullptr, spin);
        EXPECT_EQ(spin, f.Inhalt().Widget(4008)); // the edit's place is the spin's
        EXPECT_EQ(e.X(10), spin->geometry().left());
        auto* tabelle = qobject_cast<QTableWidget*>(f.Inhalt().Widget(4013));
        ASSERT_NE(nullptr, tabelle);
        EXPECT_EQ(2, tabelle->columnCount());
        EXPECT_EQ(2, tabelle->rowCount());
        EXPECT_EQ("Zwei", tabelle->item(1, 0)->text().toStdString());
        for (QWidget* w : f.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible()) {
                EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        const QString verz = QString::fromStdString(KALW_BINARY_DIR) + QStringLiteral("/screenshots");
        QDir().mkpath(verz);
        EXPECT_TRUE(f.grab().save(verz + QStringLiteral("/eigdial_formular.png")));
        Kind<QPushButton>(f, 5000)->click();
    });
    EXPECT_EQ(1, Get_VarI(50));
}

} // namespace
