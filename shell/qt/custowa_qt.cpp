// The user toolbar's dialog on Qt: a list of the entries beside the fields of the
// selected one. The form only forwards: every click and edit goes to the model,
// which decides, and the form shows what the model then holds.
#include "shell/qt/custowa_qt.h"

#include "core/kalglobals.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"
#include "shell/qt/usertoolbar_qt.h"
#include "transfer/ftvariablen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The object name is the id in decimal, so a button created with id 9 is found as "9".
// Auto-default is off because a QDialog would otherwise make whichever button has the focus the
// one that Enter presses; Enter stays with OK, set as default in the constructor.
QPushButton* QtCustowa::Knopf(const QString& text, int id) {
    auto* k = new QPushButton(text, this);
    k->setObjectName(QString::number(id));
    k->setAutoDefault(false);
    return k;
}

// Builds the controls, wires their signals and shows the model's first state. The model is held by
// reference and has to outlive the form.
QtCustowa::QtCustowa(Custowa& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("User-Toolbar"));
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QString::number(CUSTOWA_LISTE));
    m_liste->setMinimumWidth(260);
    const auto feld = [this](int id) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::number(id));
        return f;
    };
    m_name = feld(CUSTOWA_NAME);
    m_programm = feld(CUSTOWA_PROGRAMM);
    m_param = feld(CUSTOWA_PARAM);
    const char* arten[3] = {"Separator", "Extern", "Intern"};
    auto* artzeile = new QHBoxLayout;
    // The index i serves three purposes: offset from CUSTOWA_SEPARATOR for the object name, the
    // value handed to Art_Setzen, and the value Zeigen compares with m_typ. "Intern" is 2 in each,
    // so the order of the texts must not change on its own.
    for (int i = 0; i < 3; ++i) {
        m_art[i] = new QRadioButton(QString::fromLatin1(arten[i]), this);
        m_art[i]->setObjectName(QString::number(CUSTOWA_SEPARATOR + i));
        artzeile->addWidget(m_art[i]);
        // The clicked signal comes from the user's click and not from setChecked, so Zeigen can
        // set the buttons without coming back here.
        connect(m_art[i], &QRadioButton::clicked, this, [this, i] {
            Nehmen();
            m_modell.Art_Setzen(i);
            Zeigen(true);
        });
    }
    m_beschriftung = new QLabel(this);
    m_beschriftung->setObjectName(QString::number(CUSTOWA_BESCHRIFTUNG));
    m_bild = new QLabel(this);
    m_bild->setObjectName(QString::number(CUSTOWA_BILD));
    m_bild->setFixedSize(32, 32);
    m_neu = Knopf(QStringLiteral("Neu"), CUSTOWA_NEU);
    m_loeschen = Knopf(QStringLiteral("Löschen"), CUSTOWA_LOESCHEN);
    m_auf = Knopf(QStringLiteral("Auf"), CUSTOWA_AUF);
    m_ab = Knopf(QStringLiteral("Ab"), CUSTOWA_AB);
    m_symbol = Knopf(QStringLiteral("Anderes Symbol ..."), CUSTOWA_SYMBOL);
    m_durchsuchen = Knopf(QStringLiteral(" ..."), CUSTOWA_DURCHSUCHEN);
    QPushButton* uebernehmen = Knopf(QStringLiteral("Übernehmen"), CUSTOWA_UEBERNEHMEN);
    QPushButton* ok = Knopf(QStringLiteral("OK"), kalw::ID_OK);
    QPushButton* abbrechen = Knopf(QStringLiteral("Abbrechen"), kalw::ID_CANCEL);
    QPushButton* hilfe = Knopf(QStringLiteral("&Hilfe"), 9);
    ok->setDefault(true);

    auto* knoepfe = new QVBoxLayout;
    for (QPushButton* k : {m_neu, m_loeschen, m_auf, m_ab})
        knoepfe->addWidget(k);
    knoepfe->addStretch();
    auto* felder = new QGridLayout;
    felder->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    felder->addWidget(m_name, 0, 1, 1, 2);
    felder->addWidget(m_beschriftung, 1, 0);
    felder->addWidget(m_programm, 1, 1);
    felder->addWidget(m_durchsuchen, 1, 2);
    felder->addWidget(new QLabel(QStringLiteral("Parameter"), this), 2, 0);
    felder->addWidget(m_param, 2, 1, 1, 2);
    felder->addLayout(artzeile, 3, 0, 1, 3);
    felder->addWidget(m_bild, 4, 0);
    felder->addWidget(m_symbol, 4, 1);
    auto* oben = new QHBoxLayout;
    oben->addWidget(m_liste);
    oben->addLayout(knoepfe);
    oben->addLayout(felder);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    for (QPushButton* k : {uebernehmen, ok, abbrechen, hilfe})
        unten->addWidget(k);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(unten);

    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        // Row -1 is reported when the list is emptied or nothing is current; there is no entry to
        // change to then.
        if (m_zeigt || zeile < 0) return;
        // At this point the fields still hold the text of the entry being left, so they go to the
        // model before the selection moves.
        Nehmen();
        m_modell.Auswahl_Wechsel(zeile);
        Zeigen(false);
    });
    for (QLineEdit* f : {m_name, m_programm})
        connect(f, &QLineEdit::textEdited, this, [this] {
            Nehmen();
            m_modell.Name_Geaendert();
            // The list line follows the name at once.
            if (const UserToolEintrag* e = m_modell.Ausgewaehlt(); e && m_liste->currentItem())
                m_liste->currentItem()->setText(kalw::ToQ(e->m_name));
        });
    // The parameter reaches the entry with the next store; the field keeps what is typed.
    connect(m_param, &QLineEdit::textEdited, this, [this] {
        Nehmen();
        m_modell.Param_Geaendert();
    });
    connect(m_neu, &QPushButton::clicked, this, [this] { Schritt(&Custowa::Neu); });
    connect(m_loeschen, &QPushButton::clicked, this, [this] { Schritt(&Custowa::Loeschen); });
    connect(m_auf, &QPushButton::clicked, this, [this] { Schritt(&Custowa::Auf); });
    connect(m_ab, &QPushButton::clicked, this, [this] { Schritt(&Custowa::Ab); });
    connect(m_symbol, &QPushButton::clicked, this, [this] {
        const UserToolEintrag* e = m_modell.Ausgewaehlt();
        if (!e) return;
        kalw::FileDialogRequest frage;
        frage.title = u"Anderes Symbol";
        frage.initialName = e->m_iconfile;
        frage.filter =
            u"Bilder (*.ico *.png *.svg *.xpm *.bmp)|*.ico;*.png;*.svg;*.xpm;*.bmp|Alle Dateien (*)|*";
        const std::vector<std::u16string> wahl = kalw::Ui().FileDialog(frage);
        // An empty choice means no file was picked; the model and the form stay as they are.
        if (wahl.empty()) return;
        Nehmen();
        m_modell.Symbol_Setzen(wahl.front(), 0);
        Zeigen(false);
    });
    connect(m_durchsuchen, &QPushButton::clicked, this, [this] {
        const UserToolEintrag* e = m_modell.Ausgewaehlt();
        if (!e) return;
        std::u16string pfad;
        // When no path is found for the entry's action, the file dialog starts in the folder of
        // the program file instead.
        if (!SuchDateiPfad(e->m_aktion, &pfad, nullptr)) pfad = programmdatei;
        kalw::FileDialogRequest frage;
        // Keeps the path up to and including the last slash: "/usr/bin/tool" gives "/usr/bin/".
        // Without a slash rfind returns npos, npos + 1 wraps to 0, and the start folder is empty.
        frage.initialDir = pfad.substr(0, pfad.rfind(u'/') + 1);
        frage.filter = u"Alle Dateien (*)|*";
        const std::vector<std::u16string> wahl = kalw::Ui().FileDialog(frage);
        if (wahl.empty()) return;
        Nehmen();
        m_modell.Programm_Gewaehlt(wahl.front());
        Zeigen(false);
    });
    connect(uebernehmen, &QPushButton::clicked, this, [this] { Schritt(&Custowa::Uebernehmen); });
    connect(ok, &QPushButton::clicked, this, [this] {
        Nehmen();
        // A level of separators only keeps the dialog open (3464 was shown).
        if (m_modell.OK())
            done(kalw::ID_OK);
        else
            Zeigen(true);
    });
    // Goes through reject so that the button, Escape and closing the window all undo through the
    // same call.
    connect(abbrechen, &QPushButton::clicked, this, [this] { reject(); });
    connect(hilfe, &QPushButton::clicked, this,
            [] { theApp.Help_Kontext(HILFE_DIALOG + CUSTOWA_DIALOG, HILFE_SEITE); });
    m_modell.Eintrag_Zeigen();
    Zeigen(true);
}

void QtCustowa::reject() {
    // The model is told before done ends exec. Using done with ID_CANCEL, not QDialog::reject,
    // makes exec return that id instead of Qt's own 0.
    m_modell.Abbrechen();
    done(kalw::ID_CANCEL);
}

// Copies the three text fields as typed into the model. It has to run before a model step that is
// followed by Zeigen, because Zeigen writes the model's texts back over the controls and would
// lose newer typing.
void QtCustowa::Nehmen() {
    m_modell.m_namefeld = m_name->text().toStdU16String();
    m_modell.m_programmfeld = m_programm->text().toStdU16String();
    m_modell.m_paramfeld = m_param->text().toStdU16String();
}

// Takes a pointer to a Custowa method without arguments, so the list buttons and Übernehmen share
// one sequence. The list is rebuilt each time, since a step may alter its lines or their order.
void QtCustowa::Schritt(void (Custowa::*tun)()) {
    Nehmen();
    (m_modell.*tun)();
    Zeigen(true);
}

// Writes the model's state into the controls. With liste false the lines are kept unless their
// number no longer matches the model's entries. m_zeigt stays set throughout, because clear,
// addItem and setCurrentRow can emit currentRowChanged, whose handler would otherwise change the
// model halfway through.
void QtCustowa::Zeigen(bool liste) {
    m_zeigt = true;
    if (liste || m_liste->count() != static_cast<int>(m_modell.Arbeit().size())) {
        m_liste->clear();
        for (const std::u16string& z : m_modell.Liste_Fuellen())
            m_liste->addItem(kalw::ToQ(z));
        // Runs before the field texts and m_typ are read below, so what it changes there appears
        // in the same pass. With liste false it is skipped and the model's present field texts are
        // shown.
        if (liste) m_modell.Eintrag_Zeigen();
    }
    m_liste->setCurrentRow(m_modell.m_auswahl);
    m_name->setText(kalw::ToQ(m_modell.m_namefeld));
    m_programm->setText(kalw::ToQ(m_modell.m_programmfeld));
    m_param->setText(kalw::ToQ(m_modell.m_paramfeld));
    for (int i = 0; i < 3; ++i) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // while each button is set. Going from type 2 to 0, button 0 is checked first and button 2
        // is cleared on its own turn; a type outside 0 to 2 leaves all three unchecked.
        m_art[i]->setAutoExclusive(false);
        m_art[i]->setChecked(m_modell.m_typ == i);
        m_art[i]->setAutoExclusive(true);
    }
    const Custowa::Freigabe f = m_modell.Freigaben();
    m_name->setEnabled(f.name);
    m_programm->setEnabled(f.programm);
    m_param->setEnabled(f.param);
    for (QRadioButton* r : m_art)
        r->setEnabled(f.art);
    m_durchsuchen->setEnabled(f.durchsuchen);
    m_symbol->setEnabled(f.symbol);
    m_neu->setEnabled(f.neu);
    m_loeschen->setEnabled(f.loeschen);
    m_auf->setEnabled(f.auf);
    m_ab->setEnabled(f.ab);
    m_beschriftung->setText(kalw::ToQ(m_modell.Beschriftung()));
    // The selected entry's image, as its button shows it.
    QPixmap bild;
    // With no selection, or an entry without a command, the pixmap stays null and setPixmap clears
    // the image of the entry shown before.
    if (const UserToolEintrag* e = m_modell.Ausgewaehlt(); e && e->Befehl()) {
        bild = UserKnopf_Icon(Utb_Knopf(*e)).pixmap(32, 32);
    }
    m_bild->setPixmap(bild);
    m_zeigt = false;
}

int Custowa_Form(kalw::DialogModel& modell) {
    // The cast is unchecked: the model passed in must really be a Custowa. Without an active
    // window the parent is null and the dialog stands alone.
    QtCustowa form(static_cast<Custowa&>(modell), QApplication::activeWindow());
    // Blocks until done is called and returns its code, ID_OK or ID_CANCEL.
    return form.exec();
}
