// The question form of WINDEF and WINOUT on the offscreen platform, run through
// the Qt dialog host: a one-line, a five-line and a password row laid out in
// the order of the rows without overlapping, the fields prefilled from their
// variables, typing by key events, OK storing every answer and Abbrechen none.
// A picture of the form goes to the build folder's screenshots/definedialog.png.
#include "formtest.h"

#include "dialogs/definedialog.h"
#include "dialogs/qt/definedialog_qt.h"
#include "interp/variablen.h"
#include "platform/qt/uihost_qt.h"

#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Fills variables 1 to 3 and a model with one row for each, so that a test can compare the
// variables before and after the form. The variables are global, hence the emptying in TearDown.
class DefineForm : public QtFormTest {
  protected:
    CDefineDialog modell;

    void SetUp() override {
        QtFormTest::SetUp();
        Set_VarS(1, u"Meier", 5);
        // The last argument is the length in UTF-16 units: 5 for "erste", 2 for the line break and
        // 6 for "zweite" make 13.
        Set_VarS(2, u"erste\r\nzweite", 13);
        Set_VarS(3, u"", 0);
        modell.m_titel = u"Anmeldung";
        // A row holds the prompt, the variable's number, the lines of the prompt, the lines of the
        // answer and whether it is a password. The second row thus has a prompt of two lines and
        // an answer of five.
        modell.m_zeilen = {{u"Name", 1, 1, 1, false, {}},
                           {u"Bemerkung über zwei Zeilen", 2, 2, 5, false, {}},
                           {u"Passwort", 3, 1, 1, true, {}}};
        // Has to follow the variables and the rows, since it fetches the answers the form starts
        // with.
        modell.Antworten_Laden();
    }
    void TearDown() override {
        for (int n : {1, 2, 3})
            Set_VarS(n, u"", 0);
        QtFormTest::TearDown();
    }
    // Get_VarS writes into the buffer and returns the length, to which the string is then cut; the
    // 1000 units are ample for the values used here.
    static std::u16string VarS(int n) {
        std::u16string puf(1000, u'\0');
        puf.resize(static_cast<size_t>(Get_VarS(n, puf.data(), false)));
        return puf;
    }
    // Sends a press and a release for each character. The edit fields insert the event's text, so
    // the character's code will do as the key; a line break goes as the Return key with "\r".
    static void Tippe(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            const int taste = c == QLatin1Char('\n') ? static_cast<int>(Qt::Key_Return) : c.unicode();
            const QString t = c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c);
            QKeyEvent drueck(QEvent::KeyPress, taste, Qt::NoModifier, t);
            QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier, t);
            QApplication::sendEvent(w, &drueck);
            QApplication::sendEvent(w, &los);
        }
    }
    // The fields carry their control number as object name. A missing one is reported and null
    // returned, so a caller has to check before using it.
    template <class W> static W* Feld(QDialog& f, int id) {
        W* w = f.findChild<W*>(QString::number(id));
        EXPECT_NE(nullptr, w) << id;
        return w;
    }
};

TEST_F(DefineForm, RowsAreLaidOutAndOkStoresWhatWasTyped) {
    const int rc = Mit<QtDefineDialog>(modell, [](QtDefineDialog& f) {
        EXPECT_EQ(QStringLiteral("Anmeldung"), f.windowTitle());
        // The number is a base for the kind of field plus the row's index: row 0 and row 2 are
        // one-line fields, row 1 a multi-line one.
        auto* name = Feld<QLineEdit>(f, CDefineDialog::ID_EINZEILIG + 0);
        auto* bem = Feld<QPlainTextEdit>(f, CDefineDialog::ID_MEHRZEILIG + 1);
        auto* pw = Feld<QLineEdit>(f, CDefineDialog::ID_EINZEILIG + 2);
        ASSERT_TRUE(name && bem && pw);
        EXPECT_EQ(nullptr, f.findChild<QLineEdit*>(QString::number(CDefineDialog::ID_EINZEILIG + 1)));
        EXPECT_EQ(QStringLiteral("Meier"), name->text());
        // The edit field knows only "\n" between lines; the variable's "\r\n" is turned into it
        // here and back again on OK.
        EXPECT_EQ(QStringLiteral("erste\nzweite"), bem->toPlainText());
        EXPECT_EQ(QLineEdit::Normal, name->echoMode());
        EXPECT_EQ(QLineEdit::Password, pw->echoMode());

        // prompts left of their fields, rows top to bottom, nothing overlapping
        std::vector<QRect> felder;
        // Collects prompt and answer of each row, six rectangles in all. Geometry is relative to
        // the parent, so these comparisons hold only while prompts, fields, frame and buttons
        // share one.
        for (int i = 0; i < 3; ++i) {
            QLabel* p = Feld<QLabel>(f, CDefineDialog::ID_PROMPT + i);
            ASSERT_TRUE(p);
            EXPECT_LT(p->geometry().right(), f.Antwort(i)->geometry().left()) << i;
            EXPECT_EQ(p->geometry().top(), f.Antwort(i)->geometry().top()) << i;
            felder.push_back(p->geometry());
            felder.push_back(f.Antwort(i)->geometry());
        }
        for (size_t i = 0; i < felder.size(); ++i)
            for (size_t j = i + 1; j < felder.size(); ++j)
                EXPECT_FALSE(felder[i].intersects(felder[j])) << i << " " << j;
        EXPECT_GT(f.Antwort(1)->geometry().top(), f.Antwort(0)->geometry().bottom());
        EXPECT_GT(f.Antwort(2)->geometry().top(), f.Antwort(1)->geometry().bottom());
        // five answer lines are five times one, the prompt two
        EXPECT_NEAR(5 * name->height(), bem->height(), 5);
        EXPECT_NEAR(2 * name->height(), f.Prompt(1)->height(), 2);
        // the answer columns are 30 characters of six pixels
        EXPECT_NEAR(180, name->width(), 12);
        // the frame holds the rows, the buttons stand centred below it
        auto* rahmen = Feld<QGroupBox>(f, CDefineDialog::ID_RAHMEN);
        auto* ok = Feld<QPushButton>(f, kalw::ID_OK);
        auto* ab = Feld<QPushButton>(f, kalw::ID_CANCEL);
        ASSERT_TRUE(rahmen && ok && ab);
        for (const QRect& r : felder)
            EXPECT_TRUE(rahmen->geometry().contains(r)) << r.x() << "," << r.y();
        EXPECT_GT(ok->geometry().top(), rahmen->geometry().bottom());
        EXPECT_EQ(ok->geometry().top(), ab->geometry().top());
        // The middle of the gap between the two buttons has to lie within six pixels of the form's
        // middle.
        EXPECT_NEAR(f.width() / 2, (ok->geometry().right() + ab->geometry().left()) / 2, 6);
        EXPECT_LE(ab->geometry().bottom(), f.height());
        EXPECT_LE(rahmen->geometry().right(), f.width());
        EXPECT_EQ(QStringLiteral("Abbrechen"), ab->text());

        // With the text selected, the first typed character replaces "Meier" instead of adding to
        // it.
        name->selectAll();
        Tippe(name, QStringLiteral("Müller's"));
        bem->clear();
        Tippe(bem, QStringLiteral("eins\nzwei"));
        Tippe(pw, QStringLiteral("geheim"));
        EXPECT_EQ(QStringLiteral("Müller's"), name->text());
        EXPECT_EQ(QStringLiteral("geheim"), pw->text());
        // displayText is what the field shows, the masked characters, while text still gives the
        // password.
        EXPECT_NE(pw->text(), pw->displayText());

        const QString verz = QString::fromStdString(KALW_BINARY_DIR) + QStringLiteral("/screenshots");
        QDir().mkpath(verz);
        // Taken before OK is clicked, as that ends the form.
        EXPECT_TRUE(f.grab().save(verz + QStringLiteral("/definedialog.png")));
        ok->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_TRUE(modell.m_bestaetigt);
    EXPECT_EQ(u"Müller's", VarS(1));
    // The line typed with Return comes back with the variable's own line break.
    EXPECT_EQ(u"eins\r\nzwei", VarS(2));
    EXPECT_EQ(u"geheim", VarS(3));
}

TEST_F(DefineForm, AbbrechenStoresNothing) {
    const int rc = Mit<QtDefineDialog>(modell, [](QtDefineDialog& f) {
        auto* name = Feld<QLineEdit>(f, CDefineDialog::ID_EINZEILIG + 0);
        ASSERT_TRUE(name);
        Tippe(name, QStringLiteral("xyz"));
        Feld<QPushButton>(f, kalw::ID_CANCEL)->click();
    });
    EXPECT_EQ(kalw::ID_CANCEL, rc);
    EXPECT_FALSE(modell.m_bestaetigt);
    // The typed "xyz" reached only the field; the variable keeps its value from SetUp.
    EXPECT_EQ(u"Meier", VarS(1));
}

TEST_F(DefineForm, WithoutATitleTheFormAsksTheUser) {
    // An empty title makes the form fall back to its own caption.
    modell.m_titel.clear();
    modell.m_promptbreite = 8;
    // At six pixels a character, 800 characters ask for 4800 pixels, the width expected below.
    modell.m_antwortbreite = 800;
    Mit<QtDefineDialog>(modell, [](QtDefineDialog& f) {
        EXPECT_EQ(QStringLiteral("Frage an den Benutzer"), f.windowTitle());
        // the widest answer column fits the form
        EXPECT_NEAR(4800, f.Antwort(0)->width(), 200);
        EXPECT_LT(f.Antwort(0)->geometry().right(), f.width());
        // Ends the modal run; its result does not matter here.
        f.reject();
    });
}

} // namespace
