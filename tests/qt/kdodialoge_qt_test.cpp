// The forms of the command dialogs on the offscreen platform, run through the Qt
// dialog host as the program runs them: each form's widgets are filled as a user
// would, its button pressed, and the command its model then composes checked;
// the forms apply the models' enable rules after each choice. With
// KALW_SCREENSHOT_DIR set, each form is saved there as <title>.png.
#include "formtest.h"
#include "dialogs/kdodialoge.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/suchbegriff.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include "qtargs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Checks command dialogs from widget to command text, one table row per run. A row prepares its
// model, Lauf opens the form, and a queued callback works the widgets through the small helpers
// below, which find them by numeric id. When the form has closed, its result code and the command
// composed from the model are compared with the row. The models outlive the single runs, so the
// order of the rows matters where two of them share a model.
class KdoFormen : public QtFormTest {};

// The form's control of that id.
template <class W> W* Feld(QDialog& f, int id) {
    // The lookup relies on each control's objectName being its id in decimal. A missing control,
    // or one of another class than W, gives null and a recorded failure without ending the test.
    W* w = f.findChild<W*>(QString::number(id));
    EXPECT_NE(nullptr, w) << id;
    return w;
}

void Klick(QDialog& f, int id) {
    // click() does nothing on a disabled button, so a choice the form has locked shows up later as
    // a wrong command or result.
    if (auto* b = Feld<QAbstractButton>(f, id)) b->click();
}

void Text(QDialog& f, int id, const char* text) {
    // setText also fills a disabled field, so the enable rules need their own Frei checks. It does
    // respect maxLength and cuts longer text.
    if (auto* e = Feld<QLineEdit>(f, id)) e->setText(QString::fromUtf8(text));
}

bool Frei(QDialog& f, int id) {
    auto* w = Feld<QWidget>(f, id);
    // False also stands for a missing control, but Feld has then already recorded a failure, so an
    // EXPECT_FALSE on it cannot hide a wrong id.
    return w && w->isEnabled();
}

// Runs the model's form; tun fills it once it is the modal window.
int Lauf(kalw::DialogModel& m, const std::function<void(QDialog&)>& tun) {
    // Queued before DoModal because that call blocks; the callback fires inside the form's own
    // event loop. Capturing by reference works since Lauf is still on the stack then.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, form);
        // The picture is taken before tun runs, so it shows the preset state. Its name comes from
        // Kind(), so a second run of the same model overwrites the first picture.
        if (const char* verz = std::getenv("KALW_SCREENSHOT_DIR")) {
            form->adjustSize();
            form->grab().save(QString::fromUtf8(verz) +
                              QStringLiteral("/kdo_%1.png").arg(static_cast<int>(m.Kind())));
        }
        tun(*form);
        // A form still open (a check failed) is closed so the run ends.
        if (form->isVisible()) form->reject();
    });
    return m.DoModal();
}

TEST_F(KdoFormen, EachFormHandsItsFieldsToItsModel) {
    struct Fall {
        const char* name;
        std::function<kalw::DialogModel*()> modell;
        std::function<void(QDialog&)> tun;
        int ergebnis;
        // Called after the form has closed, so it sees what reached the model, not what the
        // widgets show.
        std::function<std::u16string(kalw::DialogModel&)> kommando;
        const char* erwartet;
    };
    // Declared ahead of the table because the rows' lambdas hold references to them.
    CCmdCodeums code;
    CCmdKleinGross klein;
    CCmdSortieren sort;
    CCmdVergleich vergleich;
    CCmdFormat format;
    CCmdPrefSuffix pref;
    CCmdNumer numer;
    CCmdSpalten spalten;
    CCmdCopyMove copy;
    CCmdDelete loesch;
    CGeheZu gehe;
    const Fall faelle[] = {
        {"code",
         [&] {
             // The choices are list positions from 0: index 1 in the form is ANSI, while the
             // source is expected to stay at 0, EBCDIC. The row checks these two indices and makes
             // up its own result text.
             code.m_codes = {u"EBCDIC", u"ANSI", u"DOS"};
             return &code;
         },
         [](QDialog& f) {
             EXPECT_EQ(QStringLiteral("Code-Umsetzung"), f.windowTitle());
             Feld<QComboBox>(f, 1444)->setCurrentIndex(1);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK,
         [&](kalw::DialogModel&) {
             return std::u16string(code.m_quelle == 0 && code.m_ziel == 1 ? u"CODE ok" : u"CODE ??");
         },
         "CODE ok"},
        {"upper lower", [&] { return &klein; },
         [](QDialog& f) {
             Klick(f, 1206);
             Klick(f, 1208);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return klein.Kommando(); }, "LOWER |"},
        {"sort",
         [&] {
             sort.Vorbesetzen(true);
             return &sort;
         },
         [](QDialog& f) {
             // Reverse takes the whole area; the selection gives reverse up.
             Klick(f, 1488);
             // 1187 and later 1214 are not clicked here; their checks must come from the form
             // reacting to 1488 and 1209.
             EXPECT_TRUE(Feld<QAbstractButton>(f, 1187)->isChecked());
             Klick(f, 1209);
             EXPECT_TRUE(Feld<QAbstractButton>(f, 1214)->isChecked());
             Feld<QCheckBox>(f, 1519)->setChecked(false);
             EXPECT_EQ(20, Feld<QLineEdit>(f, 1210)->maxLength());
             // The range comes out between colons: 5-10 becomes :5-10: in the command.
             Text(f, 1210, "5-10");
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return sort.Kommando(); }, "SORT | :5-10: A I"},
        {"compare",
         [&] {
             vergleich.Vorbesetzen(nullptr);
             return &vergleich;
         },
         [](QDialog& f) {
             EXPECT_EQ(32, Feld<QComboBox>(f, 1211)->count());
             EXPECT_EQ(9, Feld<QComboBox>(f, 1213)->currentIndex());
             // Index and number agree in these lists: positions 2, 3 and 4 give COMPARE 2 WITH 3
             // LIST 4, with no offset of one.
             Feld<QComboBox>(f, 1211)->setCurrentIndex(2);
             Feld<QComboBox>(f, 1212)->setCurrentIndex(3);
             Feld<QComboBox>(f, 1213)->setCurrentIndex(4);
             Klick(f, 1256);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return vergleich.Kommando(); },
         "COMPARE 2 WITH 3 LIST 4 TRANSOFF"},
        {"format", [&] { return &format; },
         [](QDialog& f) {
             EXPECT_TRUE(Frei(f, 1328));
             EXPECT_FALSE(Frei(f, 1329) || Frei(f, 1355) || Frei(f, 1490));
             Klick(f, 1323);
             EXPECT_FALSE(Frei(f, 1328));
             EXPECT_TRUE(Frei(f, 1329) && Frei(f, 1354) && Frei(f, 1355));
             // Tests the quoting: the inner quote is doubled and the whole enclosed, so x' becomes
             // 'x'''.
             Text(f, 1329, "x'");
             Klick(f, 1354);
             Klick(f, 1321);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return format.Kommando(); }, "UNFORMAT ST 'x'''"},
        {"prefix suffix",
         [&] {
             // With false as first argument the command addresses &; the numbering row passes true
             // and gets |.
             pref.Bereich_Vorbesetzen(false, true);
             return &pref;
         },
         [](QDialog& f) {
             EXPECT_FALSE(Frei(f, 1344));
             Text(f, 1489, "O'Neil");
             // This button closes the form with its own id instead of ID_OK, and the same id
             // passed to Kommando selects the word SUFFIX.
             Klick(f, CCmdPrefSuffix::ID_SUFFIX);
         },
         CCmdPrefSuffix::ID_SUFFIX,
         [&](kalw::DialogModel&) { return pref.Kommando(CCmdPrefSuffix::ID_SUFFIX); },
         "SUFFIX & WITH 'O''Neil'"},
        {"numbering",
         [&] {
             numer.Bereich_Vorbesetzen(true, true);
             return &numer;
         },
         [](QDialog& f) {
             EXPECT_TRUE(Frei(f, 1340));
             EXPECT_FALSE(Frei(f, 1336));
             // The choice swaps the two inputs: 1340 is locked and 1336 freed, whose 10 then
             // appears as : 10 : in the command.
             Klick(f, 1334);
             EXPECT_FALSE(Frei(f, 1340));
             EXPECT_TRUE(Frei(f, 1336));
             EXPECT_EQ(32000, Feld<QSpinBox>(f, 1336)->maximum());
             Feld<QSpinBox>(f, 1336)->setValue(10);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return numer.Kommando(); }, "SEQUENCE | : 10 : LINE"},
        {"columns", [&] { return &spalten; },
         [](QDialog& f) {
             Feld<QSpinBox>(f, 1346)->setValue(5);
             Text(f, 1347, "ab");
             Klick(f, CCmdSpalten::ID_AUSTAUSCHEN);
         },
         CCmdSpalten::ID_AUSTAUSCHEN,
         [&](kalw::DialogModel&) { return spalten.Kommando(CCmdSpalten::ID_AUSTAUSCHEN); },
         "COLUMN 5 ON & C 'ab'"},
        {"copy move",
         [&] {
             copy.Vorbesetzen(1);
             return &copy;
         },
         [](QDialog& f) {
             EXPECT_FALSE(Frei(f, 1344));
             EXPECT_FALSE(Frei(f, 1364));
             Klick(f, 1366);
             EXPECT_TRUE(Frei(f, 1364));
             Text(f, 1364, "1-5");
             Klick(f, 1350);
             EXPECT_TRUE(Frei(f, 1351) && Frei(f, 1352) && Frei(f, 1353));
             EXPECT_FALSE(Frei(f, 1138));
             // Choosing 1136 takes back what 1350 freed and opens 1138, so the target typed next
             // ends up as AFTER 20.
             Klick(f, 1136);
             EXPECT_FALSE(Frei(f, 1351));
             EXPECT_TRUE(Frei(f, 1138));
             Text(f, 1138, "20");
             Feld<QComboBox>(f, 1348)->setCurrentIndex(3);
             Klick(f, CCmdCopyMove::ID_VERSCHIEBEN);
         },
         CCmdCopyMove::ID_VERSCHIEBEN,
         [&](kalw::DialogModel&) { return copy.Kommando(CCmdCopyMove::ID_VERSCHIEBEN); },
         "MOVE 1-5 (3) AFTER 20"},
        {"delete multiple", [&] { return &loesch; },
         [](QDialog& f) {
             Klick(f, 1369);
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return loesch.Kommando(); }, "DELETE & MULTIPLE FIRST"},
        {"go to", [&] { return &gehe; },
         [](QDialog& f) {
             EXPECT_EQ(9, Feld<QLineEdit>(f, 1186)->maxLength());
             Text(f, 1186, "42");
             Klick(f, kalw::ID_OK);
         },
         kalw::ID_OK, [&](kalw::DialogModel&) { return gehe.Kommando(); }, "# 42"},
        {"cancel", [&] { return &gehe; }, [](QDialog& f) { Klick(f, kalw::ID_CANCEL); }, kalw::ID_CANCEL,
         [&](kalw::DialogModel&) { return gehe.Kommando(); }, "# 42"},
    };
    // Order counts for the last two rows: the cancel row reopens the go-to model, types nothing
    // and still expects # 42, the value left by the row before.
    for (const Fall& fall : faelle) {
        // The presets run here, just before the form opens, not when the table is built.
        kalw::DialogModel* m = fall.modell();
        EXPECT_EQ(fall.ergebnis, Lauf(*m, fall.tun)) << fall.name;
        // Converted to UTF-8 so that the comparison is by content and a mismatch prints readably.
        EXPECT_EQ(fall.erwartet, kalw::U16ToUtf8(fall.kommando(*m))) << fall.name;
    }
}

} // namespace
