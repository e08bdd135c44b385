// The file dialogs' forms and the link control on the offscreen platform:
// - the encoding question shows the name, the question and the format names,
//   and each of its buttons ends it with its own answer through the host;
// - the further files: the order button shows the other list, sorted, and OK
//   leaves the line chosen in the model;
// - the tree filter stays open on a malformed expression and ends with its
//   button on a good one; Abbrechen leaves the expression alone;
// - the link: the style rule, the target taken from the text, the colours of
//   hovering and of a followed link, the space bar, navigation off, a beep on
//   failure. URL handlers of a test scheme stand in for the desktop's opener.
// Pictures of the forms go to the build folder's screenshots/ folder.
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/hyperlink_qt.h"
#include "dialogs/qt/info_qt.h"
#include "dialogs/qt/treefilter_qt.h"
#include "dialogs/qt/unicodefrage_qt.h"
#include "dialogs/qt/weiterefiles_qt.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include "codepage_env.h"
#include "qtargs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Stands in for the desktop's opener: QDesktopServices calls the slot by its name, so the class
// must be a QObject with Q_OBJECT, and the .moc include at the end of the file brings in the code
// moc makes for it.
class LinkOeffner : public QObject {
    Q_OBJECT
  public:
    // The opened URLs in the order of opening; the tests read the size to tell whether a click or
    // key opened something.
    QList<QUrl> urls;
  public Q_SLOTS:
    void oeffne(const QUrl& url) { urls.push_back(url); }
};

// A headless host that counts beeps; what it does not override stays as it is, such as the list of
// shown boxes the tests read.
class BeepZaehler : public kalw::HeadlessUiHost {
  public:
    int beeps = 0;
    void Beep(kalw::BeepKind) override { ++beeps; }
};

// Gives each test its own QApplication and registers the two hosts as the program's. Widgets can
// live only between SetUp and TearDown, so the tests build their forms as locals or let the host
// build them.
class DateiForms : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    BeepZaehler ui;
    kalw::QtDialogHost dialoge;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        kalw::SetDialogs(&dialoge);
        // The tests compare captions and messages literally with the German texts, so the language
        // is set here and not left to the surroundings.
        Set_ResSprache(SPRACHE_DEU, {});
    }
    void TearDown() override {
        // The program holds bare pointers to the fixture's members, so they are taken back before
        // the members are destroyed.
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        app.reset();
    }
    // Runs the model through the host; tun acts on the form once it shows.
    template <class Form> static int Lauf(kalw::DialogModel& m, std::function<void(Form&)> tun) {
        // The timer is set before DoModal, which returns only when the form has ended. It fires
        // once the form's event loop runs, so tun meets a form that is already modal. tun
        // therefore has to end the form itself, by a button or by reject.
        QTimer::singleShot(0, [tun] {
            // The host builds the form, so it can only be reached as the active modal widget; the
            // cast gives null if another kind of window is on top.
            auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, form);
            tun(*form);
        });
        return m.DoModal();
    }
    // The picture of a form, to be looked at.
    static void Bild(QWidget& w, const char* name) {
        w.show();
        // Lets the pending layout and show events run before the picture is taken.
        QApplication::processEvents();
        const QString verz = QString::fromStdString(KALW_BINARY_DIR) + QStringLiteral("/screenshots");
        QDir().mkpath(verz);
        EXPECT_TRUE(w.grab().save(verz + QLatin1Char('/') + QLatin1String(name)));
    }
    // Qt wants both the button that caused the event and the buttons still down after it: a press
    // has left and left, a release left and none, a move none and none. sendEvent delivers at
    // once, so the caller can check the result on the next line.
    static void Maus(QWidget& w, QEvent::Type art, QPoint wo) {
        QMouseEvent e(art, wo, w.mapToGlobal(wo), art == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    static void Klick(QWidget& w) {
        const QPoint mitte = w.rect().center();
        Maus(w, QEvent::MouseButtonPress, mitte);
        Maus(w, QEvent::MouseButtonRelease, mitte);
    }
};

TEST_F(DateiForms, TheEncodingQuestionEndsWithTheAnswerOfEachButton) {
    CUnicodeFrage frage;
    frage.m_dateiname = u"/daten/a.txt";
    // The two format names fill the text's placeholders in order: the label checked below ends its
    // first sentence part with "Format UCL", the first argument.
    frage.m_fragetext = kalw::Str_Format(Get_ResString(MELD_UNICODEFRAGE), u"UCL", u"UTF");
    frage.m_headerlabel = u"UCL";
    frage.m_userlabel = u"UTF";
    {
        // Built directly, without the host, to read its captions; the block ends this form before
        // the modal runs below build theirs.
        QtUnicodeFrage form(frage);
        EXPECT_EQ(QStringLiteral("Auswahl des Unicode-Formates"), form.windowTitle());
        // The labels carry their control numbers as object names, so they are found by the number
        // as text.
        EXPECT_EQ(QStringLiteral("/daten/a.txt"), form.findChild<QLabel*>(QStringLiteral("1501"))->text());
        EXPECT_TRUE(
            form.findChild<QLabel*>(QStringLiteral("1497"))
                ->text()
                .startsWith(QStringLiteral("Datei enthält Header bzw. Satzendezeichen für Format UCL")));
        EXPECT_EQ(QStringLiteral("CHAR"), form.Knopf(UNIFRAGE_CHAR)->text());
        EXPECT_TRUE(form.Knopf(UNIFRAGE_CHAR)->isDefault());
        EXPECT_EQ(QStringLiteral("UTF"), form.Knopf(UNIFRAGE_USER)->text());
        EXPECT_EQ(QStringLiteral("UCL"), form.Knopf(UNIFRAGE_HEADER)->text());
        EXPECT_EQ(QStringLiteral("Abbrechen"), form.Knopf(kalw::ID_CANCEL)->text());
        Bild(form, "unicodefrage.png");
    }
    // The int casts give the list one element type, which the loop needs because the identifiers
    // come from different enums. The same model serves every run.
    for (const int knopf :
         {int(UNIFRAGE_CHAR), int(UNIFRAGE_USER), int(UNIFRAGE_HEADER), int(kalw::ID_CANCEL)}) {
        SCOPED_TRACE(knopf);
        EXPECT_EQ(knopf,
                  Lauf<QtUnicodeFrage>(frage, [knopf](QtUnicodeFrage& f) { f.Knopf(knopf)->click(); }));
    }
    // Escape counts as Abbrechen.
    EXPECT_EQ(kalw::ID_CANCEL, Lauf<QtUnicodeFrage>(frage, [](QtUnicodeFrage& f) { f.reject(); }));
    // The answers came from the form itself, not from a message box of the UiHost.
    EXPECT_TRUE(ui.boxesShown.empty());
}

TEST_F(DateiForms, TheFurtherFilesShowTheOtherOrderAndOkKeepsTheLine) {
    // The names tell a sort that ignores case from one by character code: the former gives a, B,
    // c, the latter B, a, c, because 'B' is 0x42 and 'a' 0x61.
    Prog_Objekte().letztedateien = {u"/d/c.txt", u"/d/a.txt", u"/d/B.txt"};
    CWeitereFiles d;
    d.Init();
    {
        QtWeitereFiles form(d);
        Bild(form, "weiterefiles.png");
    }
    const int rc = Lauf<QtWeitereFiles>(d, [](QtWeitereFiles& f) {
        auto* unsortiert = f.findChild<QListWidget*>(QStringLiteral("1047"));
        auto* sortiert = f.findChild<QListWidget*>(QStringLiteral("1049"));
        // Liste() gives the list that is showing, so it changes with each click on the order
        // button.
        EXPECT_EQ(unsortiert, f.Liste());
        EXPECT_FALSE(sortiert->isVisible());
        EXPECT_EQ(QStringLiteral("/d/c.txt"), unsortiert->item(0)->text());
        EXPECT_EQ(0, unsortiert->currentRow());
        // The caption names the order the button leads to, not the one on show.
        EXPECT_EQ(QStringLiteral("Sortiert"), f.SortKnopf()->text());
        f.SortKnopf()->click();
        EXPECT_EQ(sortiert, f.Liste());
        EXPECT_TRUE(sortiert->isVisible());
        EXPECT_FALSE(unsortiert->isVisible());
        EXPECT_EQ(QStringLiteral("Unsortiert"), f.SortKnopf()->text());
        ASSERT_EQ(3, sortiert->count());
        EXPECT_EQ(QStringLiteral("/d/a.txt"), sortiert->item(0)->text());
        EXPECT_EQ(QStringLiteral("/d/B.txt"), sortiert->item(1)->text());
        // Row 2 of the sorted list a, B, c is /d/c.txt, which stands first in the unsorted one.
        sortiert->setCurrentRow(2);
        f.Ok()->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_EQ(1, d.m_sortiert);
    EXPECT_EQ(2, d.m_wahl);
    // m_wahl counts in the list that was showing, while Eintrag() leads back to the stored order:
    // sorted row 2 becomes entry 0.
    EXPECT_EQ(0, d.Eintrag()) << "/d/c.txt is the list's first entry";
    // The list belongs to the program's global objects and would outlive the test.
    Prog_Objekte().letztedateien.clear();
}

TEST_F(DateiForms, TheTreeFilterStaysOpenOnAMalformedExpression) {
    CTreeFilter t;
    t.m_ausdruck = u"'alt'";
    {
        QtTreeFilter form(t);
        EXPECT_EQ(QStringLiteral("'alt'"), form.Ausdruck()->text());
        EXPECT_EQ(TREEFILTER_MAXLEN, form.Ausdruck()->maxLength());
    }
    // Counts the passes through the first click, which proves that the callback ran and came back
    // from it.
    int versuche = 0;
    const int rc = Lauf<QtTreeFilter>(t, [this, &versuche](QtTreeFilter& f) {
        // The quote is opened and not closed, which makes the expression malformed.
        f.Ausdruck()->setText(QStringLiteral("'offen"));
        f.Filter()->click();
        ++versuche;
        // The headless host records the box and returns at once, so the message can be checked
        // right after the click while the form is still modal.
        ASSERT_EQ(1u, ui.boxesShown.size());
        EXPECT_EQ(u"Filter-Ausdruck ist fehlerhaft", ui.boxesShown[0].text);
        EXPECT_EQ(&f, QApplication::activeModalWidget()) << "the dialog stays";
        f.Ausdruck()->setText(QStringLiteral(":1:'a'"));
        f.Suchen()->click();
    });
    EXPECT_EQ(1, versuche);
    EXPECT_EQ(TREEFILTER_SUCHEN, rc);
    // Only the good expression reached the model; the malformed one left no trace.
    EXPECT_EQ(u":1:'a'", t.m_ausdruck);

    const int abbruch = Lauf<QtTreeFilter>(t, [](QtTreeFilter& f) {
        f.Ausdruck()->setText(QStringLiteral("'neu'"));
        // The button is looked up by its caption among all push buttons of the form.
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Abbrechen")) b->click();
    });
    EXPECT_EQ(kalw::ID_CANCEL, abbruch);
    EXPECT_EQ(u":1:'a'", t.m_ausdruck);
    // Still the one box from the first run: Abbrechen brought up no further message.
    EXPECT_EQ(1u, ui.boxesShown.size());
}

TEST_F(DateiForms, TheTreeFiltersOffButtonEndsTheFormWithoutCheckingTheExpression) {
    CTreeFilter t;
    t.m_ausdruck = u"'alt'";
    const int rc = Lauf<QtTreeFilter>(t, [](QtTreeFilter& f) {
        f.Ausdruck()->setText(QStringLiteral("'offen"));
        f.Aus()->click();
    });
    EXPECT_EQ(TREEFILTER_AUS, rc);
    EXPECT_TRUE(ui.boxesShown.empty());
    // The button ends the form with its own code, and the text in the field is dropped: the model
    // keeps the expression it had.
    EXPECT_EQ(u"'alt'", t.m_ausdruck);
}

TEST_F(DateiForms, TheLinkStyleRuleAndItsTarget) {
    CHyperLink l(QStringLiteral("kalwtest:ziel"));
    EXPECT_EQ(QStringLiteral("kalwtest:ziel"), l.LinkTarget()) << "only a text: it is the target";
    EXPECT_EQ(QStringLiteral("kalwtest:ziel"), l.toolTip());
    EXPECT_EQ(unsigned(CHyperLink::HL_STANDARD), l.StyleFlags());
    EXPECT_TRUE(l.font().underline());
    EXPECT_EQ(Qt::PointingHandCursor, l.cursor().shape());
    EXPECT_EQ(QColor(0, 0, 255), l.Farbe());

    // The first argument takes flags away, the second adds them. Asking for hover colour and
    // underline in one call is refused: the result is 0 and the flags stay. The hover test below
    // adds the hover colour alone and gets 1.
    EXPECT_EQ(0, l.SetStyleFlags(CHyperLink::HL_HOVERFARBE,
                                 CHyperLink::HL_HOVERFARBE | CHyperLink::HL_UNTERSTRICHEN));
    EXPECT_EQ(unsigned(CHyperLink::HL_STANDARD), l.StyleFlags());
    EXPECT_TRUE(l.font().underline());
    EXPECT_EQ(1, l.SetStyleFlags(CHyperLink::HL_UNTERSTRICHEN | CHyperLink::HL_FOKUSKLICK,
                                 CHyperLink::HL_KEINHANDCURSOR));
    // Of the standard flags HL_ANPASSEN is left, and the added one joins it; font and cursor
    // follow at once.
    EXPECT_EQ(unsigned(CHyperLink::HL_ANPASSEN | CHyperLink::HL_KEINHANDCURSOR), l.StyleFlags());
    EXPECT_FALSE(l.font().underline());
    EXPECT_EQ(Qt::ArrowCursor, l.cursor().shape());

    // The reverse of the first case: without a text the link shows its target.
    CHyperLink nurziel(QString(), nullptr, QStringLiteral("kalwtest:b"));
    EXPECT_EQ(QStringLiteral("kalwtest:b"), nurziel.text());
    // Neither text nor target: nothing to open, a beep.
    CHyperLink leer{QString()};
    EXPECT_TRUE(leer.text().isEmpty());
    EXPECT_FALSE(leer.Folgen());
    EXPECT_EQ(1, ui.beeps);
    // A link that could not be followed does not count as visited.
    EXPECT_FALSE(leer.Besucht());
}

TEST_F(DateiForms, TheLinkTurnsRedWhileHoveredAndPurpleOnceFollowed) {
    LinkOeffner oeffner;
    // From here on URLs of this scheme go to the slot and not to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("kalwtest"), &oeffner, "oeffne");
    QWidget fenster;
    auto* l = new CHyperLink(QStringLiteral("Seite"), &fenster, QStringLiteral("kalwtest:seite"));
    fenster.show();
    // The hover colour is not among the standard flags and must be switched on first.
    ASSERT_EQ(1, l->SetStyleFlags(0, CHyperLink::HL_HOVERFARBE));
    const QColor blau(0, 0, 255), rot(255, 0, 0), lila(128, 0, 128);
    // Reads the colour from the palette, the one the text is drawn with, and not from Farbe().
    const auto farbe = [l] { return l->palette().color(QPalette::WindowText); };

    const QPointF innen = l->rect().center();
    QEnterEvent rein(innen, l->mapToGlobal(innen), l->mapToGlobal(innen));
    QApplication::sendEvent(l, &rein);
    EXPECT_EQ(rot, farbe());
    // A move outside the rectangle without a Leave event: the link has to judge by the position,
    // five pixels beyond its corner, that the mouse is gone.
    Maus(*l, QEvent::MouseMove, l->rect().bottomRight() + QPoint(5, 5));
    EXPECT_EQ(blau, farbe());
    Maus(*l, QEvent::MouseMove, l->rect().center());
    EXPECT_EQ(rot, farbe());
    QEvent raus(QEvent::Leave);
    QApplication::sendEvent(l, &raus);
    EXPECT_EQ(blau, farbe());

    Klick(*l);
    ASSERT_EQ(1, oeffner.urls.size());
    EXPECT_EQ(QUrl(QStringLiteral("kalwtest:seite")), oeffner.urls[0]);
    EXPECT_TRUE(l->Besucht());
    // The focus is dropped first, so that the colour read is that of a followed link without
    // focus.
    l->clearFocus();
    EXPECT_EQ(lila, farbe());

    // The space bar follows too; with navigation off nothing opens.
    QKeyEvent leer(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(l, &leer);
    EXPECT_EQ(2, oeffner.urls.size());
    l->SetNavigationAus(true);
    Klick(*l);
    // The count stays at 2, one from the first click and one from the space bar.
    EXPECT_EQ(2, oeffner.urls.size());
    EXPECT_EQ(0, ui.beeps);
    // The handler is registered for the whole process and points to a local object, so it is
    // removed while that object still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("kalwtest"));
}

TEST_F(DateiForms, TheAboutBoxShowsItsLinks) {
    QtInfoDialog box;
    Bild(box, "infobox.png");
    // The links are found by object name.
    for (const char* name : {"homepage", "lizenzen"}) {
        auto* l = box.findChild<CHyperLink*>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, l) << name;
        // The tooltip shows where a link leads, whatever its text says.
        EXPECT_EQ(l->LinkTarget(), l->toolTip());
        EXPECT_EQ(QColor(0, 0, 255), l->Farbe()) << "no link has the focus at the start";
    }
}

} // namespace

#include "dateidialoge_qt_test.moc"
