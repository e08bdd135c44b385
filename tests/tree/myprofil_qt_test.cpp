// The MY-profile editor's form, offscreen, driven through its widgets: the
// fields show the start profile, a typed name and a type radio reach the tree
// when another line is chosen, "Remote" relabels and disables, "Neu" and
// "Löschen" of both lists, "OK" writes the settings; the form is the one the
// program registers. Real settings files in a temporary folder.
#include "core/inispeicher.h"
#include "core/store_fixture.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "platform/ustring.h"
#include "tree/myprofil.h"
#include "tree/profilbaum.h"
#include "tree/qt/myprofil_qt.h"
#include "shell/hilfe.h"

#include "qtargs.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

class MyProfilQt : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    kalw::QtDialogHost dialoge;
    std::string standard;

    void SetUp() override {
        if (!QCoreApplication::instance()) new QApplication(testargs::argc, testargs::argv);
        StoreTest::SetUp();
        standard = tmp / "KALW.INI";
        Ini_SetzePfade(kalw::Utf8ToU16(tmp / "privat.ini"), kalw::Utf8ToU16(standard),
                       kalw::Utf8ToU16(tmp / "sys.ini"), u"");
        Tree_Baum(BAUM_MY).Alles_Loeschen();
        kalw::SetDialogs(&dialoge);
        MyProfil_FormAnmelden();
    }
    void TearDown() override {
        Tree_Baum(BAUM_MY).Alles_Loeschen();
        kalw::SetDialogs(nullptr);
        Ini_SetzePfade(u"", u"", u"", u"");
        StoreTest::TearDown();
    }
    template <class W> static W* Kind(QWidget& form, int id) {
        W* w = form.findChild<W*>(QString::number(id));
        EXPECT_NE(nullptr, w) << id;
        return w;
    }
    static QStringList Zeilen(QListWidget* l) {
        QStringList z;
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }
};

TEST_F(MyProfilQt, TheFormsWidgetsEditTheTreeAndOkWritesIt) {
    SchreibDatei(standard, "[MY_A]\nFP1=a1\nFP1Typ=L\nFP1ValueR=/daten\nFP2=a2\nFP2Typ=L\n");
    Baue_MyBaum();
    CDriveData* my = Tree_Baum(BAUM_MY).Wurzel().m_items[1]->m_items[0];
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(nullptr, form);
        gesehen = true;
        auto* myliste = Kind<QListWidget>(*form, IDC_MY_LISTE);
        auto* fpliste = Kind<QListWidget>(*form, IDC_FP_LISTE);
        auto* fpname = Kind<QLineEdit>(*form, IDC_FP_NAME);
        EXPECT_EQ(3 + 1, myliste->count());
        EXPECT_EQ(QStringList({"a1", "a2"}), Zeilen(fpliste));
        EXPECT_EQ("a1", fpname->text());
        EXPECT_EQ("A", Kind<QLineEdit>(*form, IDC_MY_NAME)->text());
        EXPECT_EQ("/daten", Kind<QLineEdit>(*form, IDC_FP_VALUER)->text());
        EXPECT_TRUE(Kind<QRadioButton>(*form, IDC_FP_LOKAL)->isChecked());
        EXPECT_EQ("Path", Kind<QLabel>(*form, IDC_FP_VALUER_LABEL)->text());
        EXPECT_FALSE(Kind<QLineEdit>(*form, IDC_FP_PREFIXW)->isEnabled());

        // "Remote": the read source becomes "FT-Profil", the write field of that name is off.
        fpname->setText(QStringLiteral("fern"));
        Kind<QRadioButton>(*form, IDC_FP_LOKAL + 1)->click();
        EXPECT_EQ("FT-Profil", Kind<QLabel>(*form, IDC_FP_VALUER_LABEL)->text());
        EXPECT_FALSE(Kind<QLineEdit>(*form, IDC_FP_VALUEW)->isEnabled());
        EXPECT_TRUE(Kind<QLineEdit>(*form, IDC_FP_PREFIXW)->isEnabled());
        EXPECT_TRUE(Kind<QLineEdit>(*form, IDC_FP_REMSUCC)->isEnabled());
        // The field takes no more than the attribute holds.
        EXPECT_EQ(MYFP_PREFIXW_MAX - 1, Kind<QLineEdit>(*form, IDC_FP_PREFIXW)->maxLength());
        Kind<QLineEdit>(*form, IDC_FP_PREFIXW)->setText(QStringLiteral("WK."));

        // Choosing the other line stores the shown one into the tree at once.
        fpliste->setCurrentRow(1);
        const CDriveData* erster = my->m_items[0];
        EXPECT_EQ(u"fern", erster->m_text);
        EXPECT_EQ(KN_FP_FERN, erster->m_art);
        EXPECT_EQ(u"WK.", erster->m_zusatz->m_prefixw);
        EXPECT_EQ(QStringList({"fern", "a2"}), Zeilen(fpliste));
        EXPECT_EQ("a2", fpname->text());

        // "Neu" of the file profiles adds one named by the time, "Löschen" takes it away.
        Kind<QPushButton>(*form, IDC_FP_NEU)->click();
        ASSERT_EQ(3, fpliste->count());
        EXPECT_EQ(fpliste->item(2)->text(), fpname->text());
        EXPECT_EQ(2, fpliste->currentRow());
        EXPECT_EQ(3u, my->m_items.size());
        host.boxAnswers = {kalw::ID_YES};
        Kind<QPushButton>(*form, IDC_FP_LOESCHEN)->click();
        EXPECT_EQ(QStringList({"fern", "a2"}), Zeilen(fpliste));
        EXPECT_EQ(2u, my->m_items.size());

        // "Neu" of the MY profiles: a MY profile with one file profile of the same name.
        Kind<QPushButton>(*form, IDC_MY_NEU)->click();
        EXPECT_EQ(3 + 2, myliste->count());
        EXPECT_EQ(1, fpliste->count());
        EXPECT_EQ(fpname->text(), Kind<QLineEdit>(*form, IDC_MY_NAME)->text());
        Kind<QLineEdit>(*form, IDC_MY_NAME)->setText(QStringLiteral("B"));
        Kind<QPushButton>(*form, kalw::ID_OK)->click();
    });
    EXPECT_EQ(kalw::ID_OK, MyProfil_Dialog(nullptr));
    EXPECT_TRUE(gesehen);
    const std::string datei = LiesDatei(standard);
    EXPECT_EQ(
        0u,
        datei.find("[MY_A]\nFP1=fern\nFP1Typ=R\nFP1ValueW=\nFP1ValueR=/daten\nFP1Filter=\nFP1PrefixW=WK.\n"))
        << datei;
    EXPECT_NE(std::string::npos, datei.find("\n[MY_B]\nFP1="));
}

// F1 shows the popup help of the control that has the focus, not the dialog's page.
TEST_F(MyProfilQt, F1ShowsTheHelpOfTheFocusedControl) {
    struct Aufzeichnung : HilfeAnzeige {
        std::vector<std::u16string> gezeigt;
        void Seite(const std::u16string& s) override { gezeigt.push_back(s); }
        void Popup(const std::u16string& t) override { gezeigt.push_back(t); }
    } anzeige;
    Set_HilfeAnzeige(&anzeige);
    SchreibDatei(standard, "[MY_A]\nFP1=a1\nFP1Typ=L\n");
    Baue_MyBaum();
    CMyProfile2 modell;
    QtMyProfil form(modell);
    form.show();
    QLineEdit* name = Kind<QLineEdit>(form, IDC_MY_NAME);
    ASSERT_NE(nullptr, name);
    name->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form, &f1);
    Set_HilfeAnzeige(nullptr);
    ASSERT_EQ(1u, anzeige.gezeigt.size());
    Set_HilfeAnzeige(&anzeige);
    Help_CtrlPopup(IDC_MY_NAME);
    Set_HilfeAnzeige(nullptr);
    EXPECT_EQ(anzeige.gezeigt[1], anzeige.gezeigt[0]) << "the same help as the control's own";
}

} // namespace
