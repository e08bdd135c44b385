// The forms of the search dialogs on the offscreen platform, run through the Qt
// dialog host: each fills its widgets, ends with one of its buttons and leaves
// the user's input in the model, which composes the command; a kind change shows
// the other kind's term, "&Multi-String..." opens the conditions form and brings
// the expression back, the copy form enables the line number for After and
// Before only, the delete form stays open on a mode that does not suit the kind.
// With KALW_SCREENSHOTS set to a folder, each form is saved there as a PNG.
#include "formtest.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/suchdialoge_qt.h"
#include "dialogs/suchbegriff.h"
#include "dialogs/suchdialoge.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include "qtargs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Fixture for forms whose controls are reached by numeric id: Mit runs a model and hands its live
// form to the test, Feld and Druecke find and click the controls. Search terms and options live in
// program-wide state, which is why that state is reset around each test.
class SuchFormen : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        // Titles, list entries and the message box are compared with German texts, so the language
        // is fixed here.
        Set_ResSprache(SPRACHE_DEU, {});
        Reset_ProgKontext();
        casesensitive = 0;
    }
    void TearDown() override {
        Reset_ProgKontext();
        QtFormTest::TearDown();
    }
    // Runs the model's form; tun acts on the modal window once it shows.
    template <class Form> int Mit(kalw::DialogModel& modell, std::function<void(Form&)> tun) {
        // The timer has to be armed before DoModal, which returns only when the form has ended. It
        // fires in the form's own event loop, when the form is already the active modal window.
        // The captures by reference hold because DoModal is still running then.
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, form);
            // Saved before tun acts, since tun usually closes the form; the picture shows the
            // opening state.
            Bild(*form);
            tun(*form);
        });
        return modell.DoModal();
    }
    static void Bild(QWidget& w) {
        const char* ordner = std::getenv("KALW_SCREENSHOTS");
        if (!ordner) return;
        w.adjustSize();
        // The file name takes the first three words of the title, so "Suchen [On ... Find ...]"
        // contributes "Suchen_[On_...". The object name stands before it.
        w.grab().save(
            QString::fromUtf8(ordner) + QStringLiteral("/such-") + w.objectName() +
            w.windowTitle().section(QLatin1Char(' '), 0, 2).replace(QLatin1Char(' '), QLatin1Char('_')) +
            QStringLiteral(".png"));
    }
    template <class W, class F> static W* Feld(const F& form, int id) {
        // A missing id or a control of another type gives null and a noted failure. It is EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        auto* w = dynamic_cast<W*>(form.Feld(id));
        EXPECT_NE(nullptr, w) << id;
        return w;
    }
    template <class F> static void Druecke(const F& form, int id) {
        QPushButton* k = Feld<QPushButton>(form, id);
        if (k) k->click();
    }
};

TEST_F(SuchFormen, TheSearchFormHandsItsFieldsToTheModel) {
    // Stored before the form runs, so that the change of kind below has a term of its own to show.
    Prog_Objekte().suchbegriff[SUCHART_HEXA] = u"C1";
    CCmdSuchen dlg(true);
    const int rc = Mit<QtSuchDialog>(dlg, [](QtSuchDialog& f) {
        EXPECT_EQ(QStringLiteral("Suchen [On ... Find ...]"), f.windowTitle());
        EXPECT_EQ(7, Feld<QComboBox>(f, 1185)->count());
        EXPECT_TRUE(Feld<QRadioButton>(f, 1189)->isChecked());
        EXPECT_TRUE(Feld<QRadioButton>(f, 1189)->isEnabled());
        EXPECT_EQ(250, Feld<QLineEdit>(f, 1437)->maxLength());
        EXPECT_EQ(50, Feld<QLineEdit>(f, 1109)->maxLength());
        // Typed but not yet stored anywhere by a button: the text must survive the change to the
        // hexadecimal kind and back.
        Feld<QLineEdit>(f, 1437)->setText(QStringLiteral("ab"));
        // The kind's own term shows, and the first comes back with its kind.
        Feld<QComboBox>(f, 1185)->setCurrentIndex(SUCHART_HEXA);
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test
        // sends it itself.
        Q_EMIT Feld<QComboBox>(f, 1185)->activated(SUCHART_HEXA);
        EXPECT_EQ(QStringLiteral("C1"), Feld<QLineEdit>(f, 1437)->text());
        Feld<QComboBox>(f, 1185)->setCurrentIndex(SUCHART_CHAR);
        Q_EMIT Feld<QComboBox>(f, 1185)->activated(SUCHART_CHAR);
        EXPECT_EQ(QStringLiteral("ab"), Feld<QLineEdit>(f, 1437)->text());
        Feld<QLineEdit>(f, 1109)->setText(QStringLiteral("3-9"));
        Feld<QRadioButton>(f, 1188)->setChecked(true);
        for (int id : {1064, 1063, 1107, 1106})
            Feld<QCheckBox>(f, id)->setChecked(true);
        Druecke(f, IDC_SUCH_SUCHEN);
    });
    EXPECT_EQ(IDC_SUCH_SUCHEN, rc);
    dlg.Merken();
    // The field text 3-9 becomes :3-9: and ab becomes V'ab'. The "-" stands in for a command that
    // was not composed, so that case fails with a readable comparison.
    EXPECT_EQ(u"ON & :3-9: Find All Pattern Reverse Not V'ab'", dlg.Kommando(rc, true).value_or(u"-"));
    // Showing the hexadecimal term in between must not have replaced it with the text of the other
    // kind.
    EXPECT_EQ(u"C1", Prog_Objekte().suchbegriff[SUCHART_HEXA]);
    EXPECT_EQ(1, suchnot);
}

TEST_F(SuchFormen, MultiStringOpensTheConditionsAndBringsTheExpressionBack) {
    CCmdSuchen dlg(false);
    std::u16string gezeigt;
    const int rc = Mit<QtSuchDialog>(dlg, [&](QtSuchDialog& f) {
        EXPECT_FALSE(Feld<QRadioButton>(f, 1189)->isEnabled());
        // The second timer is armed before the click on 1110, because that click opens the inner
        // form and returns only after it has closed. The lines after the click therefore already
        // see the finished expression.
        QTimer::singleShot(0, [&] {
            auto* m = dynamic_cast<QtSuchWeitereBed*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, m);
            Bild(*m);
            EXPECT_EQ(QStringLiteral("Multi-String"), m->windowTitle());
            EXPECT_EQ(4, Feld<QComboBox>(*m, 1139)->count());
            EXPECT_EQ(QStringLiteral("und danach"), Feld<QComboBox>(*m, 1182)->itemText(2));
            Feld<QComboBox>(*m, 1139)->setCurrentIndex(1);
            Feld<QLineEdit>(*m, 1150)->setText(QStringLiteral("1-10"));
            // Plain text gets quotes in the expression, abc becoming 'abc', while the X'41'
            // entered below is taken over as it stands.
            Feld<QLineEdit>(*m, 1161)->setText(QStringLiteral("abc"));
            Feld<QComboBox>(*m, 1172)->setCurrentIndex(1);
            Feld<QLineEdit>(*m, 1162)->setText(QStringLiteral("X'41'"));
            Druecke(*m, kalw::ID_OK);
        });
        Druecke(f, 1110);
        gezeigt = kalw::FromQ(Feld<QLineEdit>(f, 1437)->text());
        EXPECT_EQ(SUCHART_MULTI, Feld<QComboBox>(f, 1185)->currentIndex());
        // The length limit follows the kind: 250 for the kind the search form opens with in the
        // test above, 1004 for a multi-string expression.
        EXPECT_EQ(1004, Feld<QLineEdit>(f, 1437)->maxLength());
        Druecke(f, IDC_SUCH_SUCHEN);
    });
    EXPECT_EQ(IDC_SUCH_SUCHEN, rc);
    EXPECT_EQ(u":1-10:-'abc'+X'41'", gezeigt);
    // The expression enters the command without the V'...' put round a simple term. The blanks
    // after Search are part of the comparison.
    EXPECT_EQ(u"ON & Search     :1-10:-'abc'+X'41'", dlg.Kommando(rc, false).value_or(u"-"));
}

TEST_F(SuchFormen, TheReplaceFormHasItsReplacementAndPosition) {
    CCmdErsetzen dlg(false);
    const int rc = Mit<QtSuchDialog>(dlg, [](QtSuchDialog& f) {
        EXPECT_EQ(2, Feld<QComboBox>(f, 1185)->count());
        EXPECT_EQ(2, Feld<QComboBox>(f, 1291)->count());
        // Asked of the form directly, since the fixture's Feld would note a failure for a control
        // that is meant to be absent.
        EXPECT_EQ(nullptr, f.Feld(1106));
        EXPECT_EQ(nullptr, f.Feld(1110));
        EXPECT_TRUE(Feld<QRadioButton>(f, 1111)->isChecked());
        Feld<QLineEdit>(f, 1437)->setText(QStringLiteral("a"));
        Feld<QLineEdit>(f, 1093)->setText(QStringLiteral("b"));
        Feld<QRadioButton>(f, 1114)->setChecked(true);
        Druecke(f, IDC_ALLE_ERSETZEN);
    });
    EXPECT_EQ(IDC_ALLE_ERSETZEN, rc);
    // Button 1114 gives position 3 and the words Insert Prefix in the command; 1111 is the button
    // checked at the start.
    EXPECT_EQ(3, dlg.m_position);
    EXPECT_EQ(u"ON &  Find       V'a' Insert Prefix 'b'", dlg.Kommando(rc, false).value_or(u"-"));
    // "&Kopieren ..." ends the form at once.
    CCmdErsetzen weiter(false);
    EXPECT_EQ(IDC_SUCH_KOPIEREN,
              Mit<QtSuchDialog>(weiter, [](QtSuchDialog& f) { Druecke(f, IDC_SUCH_KOPIEREN); }));
}

TEST_F(SuchFormen, TheCopyFormEnablesTheLineNumberForAfterAndBefore) {
    CCmdSuchKopieren dlg(false);
    const int rc = Mit<QtSuchDialog>(dlg, [](QtSuchDialog& f) {
        EXPECT_EQ(32, Feld<QComboBox>(f, 1130)->count());
        EXPECT_FALSE(Feld<QLineEdit>(f, 1138)->isEnabled());
        EXPECT_EQ(12, Feld<QLineEdit>(f, 1138)->maxLength());
        Feld<QRadioButton>(f, 1137)->setChecked(true);
        EXPECT_TRUE(Feld<QLineEdit>(f, 1138)->isEnabled());
        // Chosen between the two buttons that need a line number, to show that the field is also
        // turned off again.
        Feld<QRadioButton>(f, 1277)->setChecked(true);
        EXPECT_FALSE(Feld<QLineEdit>(f, 1138)->isEnabled());
        Feld<QRadioButton>(f, 1136)->setChecked(true);
        Feld<QLineEdit>(f, 1138)->setText(QStringLiteral("12"));
        Feld<QComboBox>(f, 1130)->setCurrentIndex(3);
        Feld<QLineEdit>(f, 1437)->setText(QStringLiteral("a"));
        Druecke(f, IDC_ALLE_KOPIEREN);
    });
    EXPECT_EQ(IDC_ALLE_KOPIEREN, rc);
    // Entry 3 of the list gives (3), and button 1136 with the text 12 gives After 12.
    EXPECT_EQ(u"ON &  Find        V'a' Copy To (3) After 12", dlg.Kommando(rc, false).value_or(u"-"));
}

TEST_F(SuchFormen, TheDeleteFormStaysOpenOnAModeThatDoesNotSuitTheKind) {
    CCmdSuchLoeschen dlg(false);
    bool offen = false;
    const int rc = Mit<QtSuchDialog>(dlg, [&](QtSuchDialog& f) {
        // 32767 is the default limit of a QLineEdit.
        EXPECT_EQ(32767, Feld<QLineEdit>(f, 1437)->maxLength());
        Feld<QComboBox>(f, 1185)->setCurrentIndex(SUCHART_LAENGE);
        Q_EMIT Feld<QComboBox>(f, 1185)->activated(SUCHART_LAENGE);
        Feld<QLineEdit>(f, 1437)->setText(QStringLiteral("0"));
        Feld<QRadioButton>(f, 1118)->setChecked(true);
        Druecke(f, IDC_ALLE_LOESCHEN);
        // click() runs the form's handler before it returns, so the refusal is already over when
        // visibility is read.
        offen = f.isVisible();
        Feld<QRadioButton>(f, 1117)->setChecked(true);
        Druecke(f, IDC_ALLE_LOESCHEN);
    });
    EXPECT_TRUE(offen);
    // Exactly one box: the first click was refused, the second with mode 1117 passed without a
    // message. ASSERT guards the access to element 0 below.
    ASSERT_EQ(1u, ui.boxesShown.size());
    EXPECT_EQ(Get_ResString(MELD_3224), ui.boxesShown[0].text);
    EXPECT_EQ(IDC_ALLE_LOESCHEN, rc);
    EXPECT_EQ(u"ON & Find  Length 0 Delete", dlg.Kommando(rc, false).value_or(u"-"));
    // Escape is Abbrechen.
    CCmdSuchLoeschen weg(false);
    EXPECT_EQ(kalw::ID_CANCEL, Mit<QtSuchDialog>(weg, [](QtSuchDialog& f) { f.reject(); }));
}

} // namespace
