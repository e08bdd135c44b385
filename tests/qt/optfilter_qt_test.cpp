// The filter page's form and the entry dialogs offscreen, driven by their widgets:
// the page shows the model's lines and runs the real entry forms from its buttons
// and a double click; an entry form keeps a malformed entry with message 3134,
// takes the place of a new entry from its radios and shows the deleted line
// read-only; the form installs the page's data exchange and removes it again.
#include "formtest.h"

#include "core/meldung.h"
#include "dialogs/optfilter.h"
#include "dialogs/qt/optfilter_qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace {

class OptFilterForm : public QtFormTest {
  protected:
    COptFilter seite;

    void SetUp() override {
        QtFormTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        seite.m_zeilen = {u"Text (*.txt)|*.txt", u"Proc (*.prc)|*.prc", u"Alle (*.*)|*.*"};
        seite.m_wahl = 0;
    }

    static QPushButton* Knopf(QWidget* form, int id) {
        return form->findChild<QPushButton*>(QString::number(id));
    }
    // Clicks; tun works the entry form once it is the modal window. A form that
    // tun left open is cancelled, so a failing check cannot hang the run.
    static void MitEintrag(const std::function<void()>& klick,
                           const std::function<void(QtFilterEintrag&)>& tun) {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* f = dynamic_cast<QtFilterEintrag*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, f);
            gesehen = true;
            tun(*f);
            if (f->isVisible()) f->reject();
        });
        klick();
        EXPECT_TRUE(gesehen);
    }
    static QStringList Zeilen(QListWidget* liste) {
        QStringList z;
        for (int i = 0; i < liste->count(); ++i)
            z << liste->item(i)->text();
        return z;
    }
};

TEST_F(OptFilterForm, PageRunsTheEntryFormsAndShowsTheLines) {
    std::unique_ptr<QWidget> form(OptForm_Filter(seite, nullptr));
    auto* liste = form->findChild<QListWidget*>(QStringLiteral("1055"));
    ASSERT_NE(nullptr, liste);
    EXPECT_EQ(3, liste->count());
    EXPECT_EQ(0, liste->currentRow());
    EXPECT_EQ(QStringLiteral("&Neu"), Knopf(form.get(), IDC_FILTER_NEU)->text());
    EXPECT_EQ(QStringLiteral("&Ändern"), Knopf(form.get(), IDC_FILTER_AENDERN)->text());
    EXPECT_EQ(QStringLiteral("&Löschen"), Knopf(form.get(), IDC_FILTER_LOESCHEN)->text());

    // "&Neu" after line 2: a malformed entry keeps the form open with 3134.
    liste->setCurrentRow(2);
    MitEintrag([&] { Knopf(form.get(), IDC_FILTER_NEU)->click(); },
               [this](QtFilterEintrag& f) {
                   EXPECT_EQ(QStringLiteral("Neuzugang Filter-Eintrag"), f.windowTitle());
                   ASSERT_NE(nullptr, f.findChild<QLineEdit*>(QStringLiteral("1096")));
                   EXPECT_EQ(FILTER_EINTRAGMAX, f.Text()->maxLength());
                   EXPECT_TRUE(f.Ort(0)->isChecked()) << "preset: before the selection";
                   EXPECT_EQ(QStringLiteral("&Nach aktueller Selektion"), f.Ort(1)->text());
                   f.Text()->setText(QStringLiteral("Neu *.neu"));
                   f.Ok()->click();
                   EXPECT_TRUE(f.isVisible());
                   ASSERT_EQ(1u, ui.boxesShown.size());
                   EXPECT_EQ(u"Der Filter-Eintrag hat fehlerhaften Aufbau", ui.boxesShown[0].text);
                   f.Text()->setText(QStringLiteral("Neu|*.neu"));
                   f.Ort(1)->setChecked(true);
                   f.Ok()->click();
                   EXPECT_FALSE(f.isVisible());
               });
    EXPECT_EQ(QStringLiteral("Neu|*.neu"), liste->item(3)->text());
    EXPECT_EQ(3, liste->currentRow());

    // A double click changes the line.
    liste->setCurrentRow(1);
    MitEintrag([&] { Q_EMIT liste->itemDoubleClicked(liste->item(1)); },
               [](QtFilterEintrag& f) {
                   EXPECT_EQ(QStringLiteral("Ändern Filter-Eintrag"), f.windowTitle());
                   EXPECT_EQ(f.Text(), f.findChild<QLineEdit*>(QStringLiteral("1095")));
                   EXPECT_EQ(QStringLiteral("Proc (*.prc)|*.prc"), f.Text()->text());
                   EXPECT_EQ(nullptr, f.Ort(0));
                   f.Text()->setText(QStringLiteral("Prozeduren|*.prc"));
                   f.Ok()->click();
               });
    EXPECT_EQ(QStringLiteral("Prozeduren|*.prc"), liste->item(1)->text());

    // "&Löschen" shows the line read-only; OK removes it and selects line 0.
    liste->setCurrentRow(2);
    MitEintrag([&] { Knopf(form.get(), IDC_FILTER_LOESCHEN)->click(); },
               [](QtFilterEintrag& f) {
                   EXPECT_EQ(QStringLiteral("Löschen Filter-Eintrag"), f.windowTitle());
                   EXPECT_EQ(f.Text(), f.findChild<QLineEdit*>(QStringLiteral("1097")));
                   EXPECT_EQ(QStringLiteral("Alle (*.*)|*.*"), f.Text()->text());
                   EXPECT_TRUE(f.Text()->isReadOnly());
                   f.Ok()->click();
               });
    EXPECT_EQ((QStringList{QStringLiteral("Text (*.txt)|*.txt"), QStringLiteral("Prozeduren|*.prc"),
                           QStringLiteral("Neu|*.neu")}),
              Zeilen(liste));
    EXPECT_EQ(0, liste->currentRow());

    // The page takes the selection from the widget; without the form it keeps its own.
    liste->setCurrentRow(2);
    ASSERT_TRUE(seite.m_nehmen);
    seite.m_nehmen();
    EXPECT_EQ(2, seite.m_wahl);
    form.reset();
    EXPECT_FALSE(seite.m_nehmen);
    EXPECT_FALSE(seite.m_zeigen);
}

TEST_F(OptFilterForm, CancelledEntryFormLeavesTheModelAlone) {
    CFilterm m;
    m.m_text = u"Lang|" + std::u16string(100, u'x');
    EXPECT_EQ(kalw::ID_CANCEL, Mit<QtFilterEintrag>(m, [](QtFilterEintrag& f) {
                  EXPECT_EQ(105, f.Text()->text().size()) << "a longer line from the settings is not cut";
                  f.Text()->setText(QStringLiteral("X|y"));
                  f.findChild<QPushButton*>(QStringLiteral("abbrechen"))->click();
              }));
    EXPECT_EQ(u"Lang|" + std::u16string(100, u'x'), m.m_text);
}

} // namespace
