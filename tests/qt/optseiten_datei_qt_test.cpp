// The generic forms of the options pages "Sicherung", "Drucken", "Code / Shell",
// "Protokoll" and "Sichern INI" on the offscreen platform, over real settings files.
// - each page's controls show the loaded settings; values typed, ticked and chosen
//   reach the globals and the saved file when "OK" is pressed;
// - clicks on the backup mode, the print layout and "hexadecimal" switch the
//   controls they govern;
// - "Trace-Funktionen" runs the trace form; its OK sets the trace settings.
#include "core/options_test.h"

#include "core/codeconv.h"
#include "dialogs/dialoghost.h"
#include "dialogs/kdofragen.h"
#include "dialogs/optseiten_datei.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/kdofragen_qt.h"
#include "dialogs/qt/optneu_qt.h"

#include "qtargs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kalw;

namespace {

// Adds a Qt application and the Qt dialog host to the settings fixture. The tests build the sheet
// on the stack and click its buttons directly, without running it modally.
class OptDateiForm : public Optionen {
  protected:
    std::unique_ptr<QApplication> app;
    // SetDialogs is given this member's address, so TearDown has to withdraw it before the fixture
    // goes away.
    QtDialogHost dialoge;

    void SetUp() override {
        Optionen::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        SetDialogs(&dialoge);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the host is withdrawn first, then the application
        // ends, and the settings fixture goes last.
        SetDialogs(nullptr);
        app.reset();
        Optionen::TearDown();
    }
    // The control of a page, shown first.
    template <class W> static W* Steuer(QtOptNeu& form, int seite, int id) {
        // Pages count from 1 and list rows from 0, so page 7 is row 6. Selecting the row comes
        // first because a page has no form until it is shown. It also makes the page being left
        // pass its check.
        form.Liste()->setCurrentRow(seite - 1);
        QWidget* f = form.Seitenform(seite);
        if (!f) return nullptr;
        // A control's object name is its id in decimal. The result is null if the page has no such
        // control or it is not a W.
        return f->findChild<W*>(QString::number(id));
    }
};

// What the user does with one control, and what the settings then hold.
struct Eingabe {
    int seite;
    int id;
    std::string wert; // line edits: the text; check boxes "0"/"1"; radio buttons chosen; combos the line
    const char16_t* sektion;
    const char16_t* schluessel;
    // The raw text expected in the file. It can differ from wert: a radio button stores its mode
    // number, and the code combo stores a code name.
    std::string gespeichert;
};

} // namespace

TEST_F(OptDateiForm, PagesShowTheSettingsAndOkAppliesWhatWasEntered) {
    const std::string bdir = tmp / "bk", adir = tmp / "as";
    std::filesystem::create_directory(bdir);
    std::filesystem::create_directory(adir);
    // Top margin 5 and 500 lines are the values the controls must show before anything is entered.
    // UsePicForPrn=1 starts page 7 with its own print controls enabled, and PrintHexa=0 leaves
    // "hexadecimal" for the table to tick.
    SchreibDatei(prv,
                 "[Print]\nPrintTop=5\nPrintHexa=0\n[Settings]\nUsePicForPrn=1\n[Protocoll]\nLines=500\n");
    LiesAlles();
    const std::string code2 = U16ToUtf8(Get_CodeName(2));
    // The order of the rows matters, because a control must be enabled when its turn comes.
    // BINVERZ opens the folder field, then BMITEXT opens the extension field and sets BMode to 1,
    // yet the folder typed before is still saved. Likewise PHEXA has to be ticked before PHEXA4
    // can be chosen.
    const Eingabe eingaben[] = {
        {2, IDC_OPT_BINVERZ, "", u"Backup", u"BDir", bdir}, // the folder is offered with its mode only
        {2, IDC_OPT_BDIR, bdir, u"Backup", u"BDir", bdir},
        {2, IDC_OPT_BMITEXT, "", u"Backup", u"BMode", "1"},
        {2, IDC_OPT_BEXT, "XYZ", u"Backup", u"Ext", "XYZ"},
        {2, IDC_OPT_AUTOSAVE, "90", u"Backup", u"AutoSaveTime", "90"},
        {2, IDC_OPT_ADIR, adir, u"Backup", u"ADir", adir},
        {2, IDC_OPT_CHECKMODIFY, "45", u"Backup", u"CheckModifyTime", "45"},
        {2, IDC_OPT_WRTEMP, "1", u"Backup", u"WrTemp", "1"},
        {7, IDC_OPT_PHEXA, "1", u"Print", u"PrintHexa", "1"},
        {7, IDC_OPT_PHEXA4, "", u"Print", u"PrintHexaArt", "1"},
        {7, IDC_OPT_PLONG, "0", u"Print", u"PrintLong", "0"},
        {7, IDC_OPT_PTOP, "15", u"Print", u"PrintTop", "15"},
        {7, IDC_OPT_PHEADFOOT, "0", u"Print", u"PrintHeadFoot", "0"},
        {9, IDC_OPT_STDCODE, "2", u"Settings", u"StdCode", code2},
        {9, IDC_OPT_UTFWENN, "", u"Shell", u"UtfHeadLes", "2"},
        {9, IDC_OPT_SYSCOMMAND, "/bin/dash", u"Shell", u"SysCommand", "/bin/dash"},
        {9, IDC_OPT_SYSPARAM, "-e", u"Shell", u"SysCommandParam", "-e"},
        {12, IDC_OPT_PROTLINES, "1000", u"Protocoll", u"Lines", "1000"},
        {12, IDC_OPT_PROTERASE, "0", u"Protocoll", u"Erase", "0"},
        {12, IDC_OPT_PROTFILE, "p.txt", u"Protocoll", u"File", "p.txt"},
        {12, IDC_OPT_PROTWRITE, "1", u"Protocoll", u"Write", "1"},
        {12, IDC_OPT_PROTERW, "", u"Protocoll", u"Ovr", "1"},
        {16, IDC_OPT_SAVEKEY, "0", u"Settings", u"SaveKeyAtEnd", "0"},
    };
    COptNeu blatt;
    QtOptNeu form(blatt);
    // The loaded values are shown.
    auto* top = Steuer<QLineEdit>(form, 7, IDC_OPT_PTOP);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(QStringLiteral("5"), top->text());
    EXPECT_EQ(QStringLiteral("500"), Steuer<QLineEdit>(form, 12, IDC_OPT_PROTLINES)->text());
    auto* codes = Steuer<QComboBox>(form, 9, IDC_OPT_STDCODE);
    ASSERT_NE(nullptr, codes);
    // The combo's index is the code number itself, running from 0 to anzcodes, so choosing row 2
    // later gives stdcode 2.
    EXPECT_EQ(anzcodes + 1, codes->count());
    EXPECT_EQ(stdcode, codes->currentIndex());
    for (const Eingabe& e : eingaben) {
        SCOPED_TRACE(e.id);
        QWidget* w = Steuer<QWidget>(form, e.seite, e.id);
        ASSERT_NE(nullptr, w);
        // setText would work on a disabled field too, so without this check a row out of order
        // could pass unnoticed.
        ASSERT_TRUE(w->isEnabled());
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(QString::fromStdString(e.wert));
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            r->click();
        else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // A click toggles, so it is made only when the loaded state differs from the wanted
            // one; a box that already matches is left alone.
            if (c->isChecked() != (e.wert == "1")) c->click();
        } else if (auto* k = qobject_cast<QComboBox*>(w))
            k->setCurrentIndex(std::stoi(e.wert));
    }
    // The last row of the table is on page 16. A page refused on the way would have stayed current
    // instead.
    EXPECT_EQ(OPTS_SICHERN, blatt.m_aktseite);
    form.Knopf(ID_OK)->click();
    EXPECT_EQ(QDialog::Accepted, form.result());
    // Writes out the settings now in force, so that the loop below compares the file's content and
    // not the globals.
    Ini_Einstellungen(OPT_SCHREIBEN);
    for (const Eingabe& e : eingaben) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.gespeichert, Roh(prv, e.sektion, e.schluessel));
    }
    EXPECT_EQ(15, printtop);
    EXPECT_EQ(2, stdcode);
    EXPECT_EQ(0, savekeyatend);
}

TEST_F(OptDateiForm, ClicksSwitchTheControlsTheyGovern) {
    const std::string verz = tmp / "verz";
    std::filesystem::create_directory(verz);
    // BMode=0 starts with neither extension nor folder in use, so both fields must begin disabled
    // although a folder is set.
    SchreibDatei(prv, "[Backup]\nBMode=0\nBDir=" + verz + "\nADir=" + verz +
                          "\n[Settings]\nUsePicForPrn=1\n[Print]\nPrintHexa=0\n");
    LiesAlles();
    COptNeu blatt;
    QtOptNeu form(blatt);
    // Asking also switches to the page, so a query for page 7 leaves page 2 and runs its check.
    const auto aktiv = [&](int seite, int id) { return Steuer<QWidget>(form, seite, id)->isEnabled(); };
    EXPECT_FALSE(aktiv(2, IDC_OPT_BEXT));
    EXPECT_FALSE(aktiv(2, IDC_OPT_BDIR));
    Steuer<QRadioButton>(form, 2, IDC_OPT_BMITEXT)->click();
    EXPECT_TRUE(aktiv(2, IDC_OPT_BEXT));
    EXPECT_FALSE(aktiv(2, IDC_OPT_BDIR));
    Steuer<QRadioButton>(form, 2, IDC_OPT_BINVERZ)->click();
    EXPECT_FALSE(aktiv(2, IDC_OPT_BEXT));
    EXPECT_TRUE(aktiv(2, IDC_OPT_BDIR));
    // Text typed before a click stays.
    Steuer<QLineEdit>(form, 2, IDC_OPT_BEXT)->setText(QStringLiteral("NEU"));
    Steuer<QRadioButton>(form, 2, IDC_OPT_BKEIN)->click();
    EXPECT_EQ(QStringLiteral("NEU"), Steuer<QLineEdit>(form, 2, IDC_OPT_BEXT)->text());
    EXPECT_FALSE(aktiv(2, IDC_OPT_BDIR));

    Steuer<QRadioButton>(form, 2, IDC_OPT_BMITEXT)->click(); // page 2 must pass its check to be left
    EXPECT_FALSE(aktiv(7, IDC_OPT_PHEXA2));
    EXPECT_TRUE(aktiv(7, IDC_OPT_PHEXA));
    Steuer<QCheckBox>(form, 7, IDC_OPT_PHEXA)->click();
    EXPECT_TRUE(aktiv(7, IDC_OPT_PHEXA2));
    EXPECT_TRUE(aktiv(7, IDC_OPT_PHEXA4));
    // The editor's layout overrides the hexadecimal box: these controls go disabled although PHEXA
    // is still ticked. The top margin applies to both layouts and stays enabled.
    Steuer<QRadioButton>(form, 7, IDC_OPT_PWIEEDITOR)->click();
    for (int id :
         {IDC_OPT_PHEXA, IDC_OPT_PHEXA2, IDC_OPT_PHEXA4, IDC_OPT_PLONG, IDC_OPT_PLINENR, IDC_OPT_PSCALE})
        EXPECT_FALSE(aktiv(7, id)) << id;
    EXPECT_TRUE(aktiv(7, IDC_OPT_PTOP));
    Steuer<QRadioButton>(form, 7, IDC_OPT_PWIEHIER)->click();
    // PHEXA kept its tick while disabled, so its dependent choices come back without another click
    // on it.
    EXPECT_TRUE(aktiv(7, IDC_OPT_PHEXA4));
    // This second click on the box removes the tick, which disables both hexadecimal kinds again.
    Steuer<QCheckBox>(form, 7, IDC_OPT_PHEXA)->click();
    EXPECT_FALSE(aktiv(7, IDC_OPT_PHEXA2));
    EXPECT_FALSE(aktiv(7, IDC_OPT_PHEXA4));
}

TEST_F(OptDateiForm, TraceButtonRunsTheTraceForm) {
    LiesAlles();
    // Set after loading, so the 1 expected below can only come from the trace form.
    debugwrite = 0;
    COptNeu blatt;
    QtOptNeu form(blatt);
    auto* knopf = Steuer<QPushButton>(form, 12, IDC_OPT_TRACE);
    ASSERT_NE(nullptr, knopf);
    bool gesehen = false;
    // Queued before the click, because knopf->click() does not return until the trace form closes.
    // The timer fires inside that form's own event loop, fills it in and presses its OK, which
    // ends the loop.
    QTimer::singleShot(0, [&] {
        auto* trace = dynamic_cast<QtDebugOpt*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda; gesehen then stays false and the test
        // fails after the click as well.
        ASSERT_NE(nullptr, trace);
        gesehen = true;
        trace->findChild<QLineEdit*>(QString::number(IDC_DEBUG_DATEI))->setText(QStringLiteral("spur.txt"));
        trace->findChild<QCheckBox*>(QString::number(IDC_DEBUG_AKTIV))->setChecked(true);
        trace->findChild<QPushButton*>(QString::number(ID_OK))->click();
    });
    knopf->click();
    EXPECT_TRUE(gesehen);
    // The trace form's OK has already stored its values, while the sheet itself is still open.
    EXPECT_EQ(u"spur.txt", Opt_Text(u"Protocoll", u"DebugFile"));
    EXPECT_EQ(1, debugwrite);
    // Cancelling the sheet keeps them.
    form.Knopf(ID_CANCEL)->click();
    EXPECT_EQ(1, debugwrite);
}
