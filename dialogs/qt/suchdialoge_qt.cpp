// The forms of the search dialogs.
#include "dialogs/qt/suchdialoge_qt.h"

#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the search forms around a model that holds the values and the rules. QtSuchDialog serves
// four dialogs: the model's dynamic type decides which extra fields, radio buttons and push
// buttons appear. Zeigen copies the model into the widgets and Uebernehmen copies them back; a
// change that affects other fields runs Uebernehmen, then the model, then Zeigen, so that typed
// text survives the redraw. QtSuchWeitereBed does the same for a table of conditions, but reads it
// back only on OK. Control ids, written as decimal object names, link the widgets to Feld.
QString Such_Id(int id) {
    return QString::number(id);
}

// Returns the widget with its own type, so creating and naming it fit in one expression.
template <class W> W* Benannt(W* w, int id) {
    w->setObjectName(Such_Id(id));
    return w;
}

// Fills the box only while it is empty, so repeated calls from Zeigen don't double the entries:
// three texts stay three. Texts that change later are therefore not picked up; only the selection
// follows the model.
void Liste_Setzen(QComboBox* combo, const std::vector<std::u16string>& texte, int wahl) {
    if (combo->count() == 0)
        for (const std::u16string& t : texte)
            combo->addItem(kalw::ToQ(t));
    combo->setCurrentIndex(wahl);
}

// A limit of 0 means no limit of its own; 32767 is QLineEdit's default.
void Max_Setzen(QLineEdit* edit, size_t max) {
    edit->setMaxLength(max ? static_cast<int>(max) : 32767);
}

// A group of radio buttons, each with its id in the group.
QButtonGroup* Radios(QWidget* eltern, QVBoxLayout* layout,
                     std::initializer_list<std::pair<int, const char*>> liste) {
    auto* gruppe = new QButtonGroup(eltern);
    // The id inside the group is the position in the list, counted from 0, and not the control id,
    // which only becomes the object name. These positions are the values the model stores.
    int wert = 0;
    for (const auto& [id, text] : liste) {
        auto* r = Benannt(new QRadioButton(QString::fromUtf8(text), eltern), id);
        gruppe->addButton(r, wert++);
        layout->addWidget(r);
    }
    return gruppe;
}

// QDialog::reject (Escape, the close button) ends with 0.
int Such_Ergebnis(int exec) {
    return exec == QDialog::Rejected ? kalw::ID_CANCEL : exec;
}

} // namespace

// At most the first match in the order replace, copy, delete adds its own group and buttons; with
// all three pointers null it is the plain search. Pointers to widgets that the form lacks stay
// nullptr, and the other methods test for that.
QtSuchDialog::QtSuchDialog(CCmdSuchBasis& modell, QWidget* eltern)
    : QDialog(eltern), m_modell(modell), m_ersetzen(dynamic_cast<CCmdErsetzen*>(&modell)),
      m_kopieren(dynamic_cast<CCmdSuchKopieren*>(&modell)),
      m_loeschen(dynamic_cast<CCmdSuchLoeschen*>(&modell)) {
    setWindowTitle(kalw::ToQ(modell.Question()));
    auto* haupt = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    haupt->addLayout(links, 1);

    auto* felder = new QGridLayout;
    links->addLayout(felder);
    // Its length limit is set in Zeigen, because BegriffMax is asked again on each display.
    m_begriff = Benannt(new QLineEdit(this), 1437);
    m_begriff->setMinimumWidth(320);
    m_art = Benannt(new QComboBox(this), 1185);
    auto* begriffname = new QLabel(QStringLiteral("Such&begriff:"), this);
    begriffname->setBuddy(m_begriff);
    felder->addWidget(begriffname, 0, 0);
    felder->addWidget(m_begriff, 0, 1);
    felder->addWidget(m_art, 0, 2);
    if (m_ersetzen) {
        m_ersetz = Benannt(new QLineEdit(this), 1093);
        Max_Setzen(m_ersetz, SUCH_BEGRIFF_MAX);
        m_ersetzart = Benannt(new QComboBox(this), 1291);
        auto* name = new QLabel(QStringLiteral("Ersetzen &durch:"), this);
        name->setBuddy(m_ersetz);
        felder->addWidget(name, 1, 0);
        felder->addWidget(m_ersetz, 1, 1);
        felder->addWidget(m_ersetzart, 1, 2);
    }
    // Stays in row 2 in all forms; without the replace fields row 1 is simply empty.
    m_spalten = Benannt(new QLineEdit(this), 1109);
    Max_Setzen(m_spalten, SUCH_SPALTEN_MAX);
    auto* spaltenname = new QLabel(QStringLiteral("S&paltenbereich:"), this);
    spaltenname->setBuddy(m_spalten);
    felder->addWidget(spaltenname, 2, 0);
    felder->addWidget(m_spalten, 2, 1);

    auto* mitte = new QHBoxLayout;
    links->addLayout(mitte);
    auto* spalte1 = new QVBoxLayout;
    mitte->addLayout(spalte1);
    auto* bereich = new QGroupBox(QStringLiteral("Bereich"), this);
    auto* blayout = new QVBoxLayout(bereich);
    // These two have the group box as parent, so they exclude each other without affecting the
    // radio buttons of the other groups.
    m_gesamt = Benannt(new QRadioButton(QStringLiteral("Gesamt"), bereich), 1188);
    m_markierung = Benannt(new QRadioButton(QStringLiteral("Markierung"), bereich), 1189);
    blayout->addWidget(m_gesamt);
    blayout->addWidget(m_markierung);
    spalte1->addWidget(bereich);
    auto* optionen = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* olayout = new QVBoxLayout(optionen);
    auto box = [&](int id, const char* text) {
        auto* c = Benannt(new QCheckBox(QString::fromUtf8(text), optionen), id);
        olayout->addWidget(c);
        return c;
    };
    m_alle = box(1064, "Alle Treffer pro Satz");
    m_pattern = box(1063, "Wildcard-Ersetzung (Pattern)");
    m_reverse = box(1107, "Von rechts nach links");
    m_gross = box(1067, "Klein/Groß-Schreibung beachten");
    m_reset = box(1053, "Rücksetzen frühere Treffer");
    // Exists only if the model supports it, so Zeigen and Uebernehmen check the pointer first.
    if (modell.MitUngleich()) m_ungleich = box(1106, "ungleich");
    spalte1->addWidget(optionen);
    spalte1->addStretch(1);

    if (m_ersetzen) {
        auto* g = new QGroupBox(QStringLiteral("Position"), this);
        auto* l = new QVBoxLayout(g);
        // The position in this list is m_position: 1111 gives 0 and 1115 gives 4.
        m_modus = Radios(g, l,
                         {{1111, "Überschreiben des Suchbegriffs"},
                          {1112, "Überschreiben vor dem Suchbegriff"},
                          {1113, "Überschreiben nach dem Suchbegriff"},
                          {1114, "Einfügen vor dem Suchbegriff"},
                          {1115, "Einfügen nach dem Suchbegriff"}});
        l->addStretch(1);
        mitte->addWidget(g);
    } else if (m_kopieren) {
        auto* g = new QGroupBox(QStringLiteral("Ziel"), this);
        auto* l = new QVBoxLayout(g);
        m_ziel = Benannt(new QComboBox(g), 1130);
        l->addWidget(m_ziel);
        // Position counts here, not the control number: 1277 stands fourth and gives m_kopierart
        // 3, so 1134 gives 4 and 1137 gives 7. Inserting or moving an entry shifts the values the
        // model receives.
        m_modus = Radios(g, l,
                         {{1131, "Zielbereich löschen und neu numerieren"},
                          {1132, "Zeilennummer übernehmen"},
                          {1133, "Zielbereich nicht löschen"},
                          {1277, "Zielbereich nicht löschen und Zeilennummer übernehmen"},
                          {1134, "vor der ersten Zeile"},
                          {1135, "nach der letzten Zeile"},
                          {1136, "nach der Zeilennummer"},
                          {1137, "vor der Zeilennummer"}});
        m_zeilennr = Benannt(new QLineEdit(g), 1138);
        Max_Setzen(m_zeilennr, SUCH_ZEILNR_MAX);
        auto* zeile = new QHBoxLayout;
        auto* name = new QLabel(QStringLiteral("&Zeilennummer:"), g);
        name->setBuddy(m_zeilennr);
        zeile->addWidget(name);
        zeile->addWidget(m_zeilennr);
        l->addLayout(zeile);
        l->addStretch(1);
        mitte->addWidget(g);
    } else if (m_loeschen) {
        auto* g = new QGroupBox(QStringLiteral("Löschen"), this);
        auto* l = new QVBoxLayout(g);
        m_modus = Radios(g, l,
                         {{1117, "Zeile mit Treffer"},
                          {1118, "nur Suchbegriff"},
                          {1119, "Zeileninhalt vor dem Suchbegriff"},
                          {1120, "Zeileninhalt nach dem Suchbegriff"}});
        l->addStretch(1);
        mitte->addWidget(g);
    }

    auto* knoepfe = new QVBoxLayout;
    haupt->addLayout(knoepfe);
    // The click handler captures id by value, because it runs long after this call has returned.
    auto knopf = [&](int id, const char* text) {
        auto* k = Benannt(new QPushButton(QString::fromUtf8(text), this), id);
        knoepfe->addWidget(k);
        connect(k, &QPushButton::clicked, this, [this, id] { Knopf(id); });
        return k;
    };
    knopf(IDC_SUCH_SUCHEN, "&Suchen")->setDefault(true);
    if (m_ersetzen) {
        knopf(IDC_ALLE_ERSETZEN, "Alle &ersetzen");
        knopf(IDC_SUCH_KOPIEREN, "&Kopieren ...");
        knopf(IDC_SUCH_LOESCHEN, "&Löschen ...");
    } else if (m_kopieren) {
        knopf(IDC_ALLE_KOPIEREN, "Alle &kopieren");
    } else if (m_loeschen) {
        knopf(IDC_ALLE_LOESCHEN, "Alle &löschen");
    } else {
        knopf(IDC_SUCH_ERSETZEN, "&Ersetzen...");
        knopf(IDC_SUCH_LOESCHEN, "&Löschen ...");
        knopf(IDC_SUCH_KOPIEREN, "&Kopieren ...");
    }
    if (modell.MitUngleich()) knopf(1110, "&Multi-String...");
    // Goes straight to reject and not through Knopf, so the fields aren't written to the model.
    auto* abbrechen = Benannt(new QPushButton(QStringLiteral("&Abbrechen"), this), kalw::ID_CANCEL);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addWidget(abbrechen);
    knoepfe->addStretch(1);
    // Runs after all buttons exist. Without auto-default none of them can take the default from
    // Suchen when it gets the focus.
    for (QPushButton* k : findChildren<QPushButton*>())
        if (k->objectName() != Such_Id(IDC_SUCH_SUCHEN)) k->setAutoDefault(false);

    // activated comes only from a choice by the user, so the index set in Zeigen doesn't lead back
    // here. Uebernehmen goes first to save what was typed before Zeigen overwrites the widgets. It
    // leaves m_art alone, so Art_Wechseln still finds the old kind in the model and gets the new
    // one as its argument.
    connect(m_art, &QComboBox::activated, this, [this](int i) {
        Uebernehmen();
        m_modell.Art_Wechseln(i);
        Zeigen();
    });
    if (m_ersetzart)
        connect(m_ersetzart, &QComboBox::activated, this, [this](int i) {
            // Same order as for m_art: m_ersetzart is not written by Uebernehmen but left to
            // Ersetzart_Wechseln.
            Uebernehmen();
            m_ersetzen->Ersetzart_Wechseln(i);
            Zeigen();
        });
    if (m_modus)
        connect(m_modus, &QButtonGroup::idToggled, this, [this](int, bool an) {
            // A switch fires twice, once for the button going off and once for the one going on;
            // only the second counts. The m_zeigt test ignores the change that Zeigen itself
            // makes, which would otherwise read half-filled widgets into the model.
            if (!an || m_zeigt) return;
            // Storing the new mode and showing it again updates what depends on it, such as
            // whether the line number can be edited.
            Uebernehmen();
            Zeigen();
        });
    // Comes last, since it needs all widgets in place.
    Zeigen();
}

QWidget* QtSuchDialog::Feld(int id) const {
    return findChild<QWidget*>(Such_Id(id));
}

// Overwrites every field with the model's value, so callers that want to keep typed input run
// Uebernehmen first.
void QtSuchDialog::Zeigen() {
    m_zeigt = true;
    Liste_Setzen(m_art, m_modell.m_arten, m_modell.m_art);
    // The limit precedes the text: with the old, smaller limit still in force, setText would cut a
    // longer term.
    Max_Setzen(m_begriff, m_modell.BegriffMax());
    m_begriff->setText(kalw::ToQ(m_modell.m_begriff));
    m_spalten->setText(kalw::ToQ(m_modell.m_spalten));
    m_markierung->setEnabled(m_modell.m_markierungfrei);
    (m_modell.m_bereich == 1 ? m_markierung : m_gesamt)->setChecked(true);
    m_alle->setChecked(m_modell.m_alle);
    m_pattern->setChecked(m_modell.m_pattern);
    m_reverse->setChecked(m_modell.m_reverse);
    m_gross->setChecked(m_modell.m_gross);
    m_reset->setChecked(m_modell.m_reset);
    if (m_ungleich) m_ungleich->setChecked(m_modell.m_ungleich);
    // Stays -1 for the plain search, which has no mode buttons.
    int modus = -1;
    if (m_ersetzen) {
        Liste_Setzen(m_ersetzart, m_ersetzen->m_ersetzarten, m_ersetzen->m_ersetzart);
        m_ersetz->setText(kalw::ToQ(m_ersetzen->m_ersetz));
        modus = m_ersetzen->m_position;
    } else if (m_kopieren) {
        Liste_Setzen(m_ziel, m_kopieren->m_ziele, m_kopieren->m_ziel);
        m_zeilennr->setText(kalw::ToQ(m_kopieren->m_zeilennr));
        // The model decides from the copy mode whether a line number applies; a disabled field
        // still shows its text.
        m_zeilennr->setEnabled(m_kopieren->ZeilenNr_Frei());
        modus = m_kopieren->m_kopierart;
    } else if (m_loeschen) {
        modus = m_loeschen->m_loeschart;
    }
    // A mode without a button checks nothing, and the choice stays as it was.
    if (m_modus && m_modus->button(modus)) m_modus->button(modus)->setChecked(true);
    m_zeigt = false;
}

// Writes everything except the two kinds, m_art and m_ersetzart, which the model changes itself in
// its own methods.
void QtSuchDialog::Uebernehmen() {
    m_modell.m_begriff = kalw::FromQ(m_begriff->text());
    m_modell.m_spalten = kalw::FromQ(m_spalten->text());
    m_modell.m_bereich = m_markierung->isChecked() ? 1 : 0;
    m_modell.m_alle = m_alle->isChecked();
    m_modell.m_pattern = m_pattern->isChecked();
    m_modell.m_reverse = m_reverse->isChecked();
    m_modell.m_gross = m_gross->isChecked();
    m_modell.m_reset = m_reset->isChecked();
    if (m_ungleich) m_modell.m_ungleich = m_ungleich->isChecked();
    // checkedId is -1 when no button is checked; the model then keeps its previous mode.
    const int modus = m_modus ? m_modus->checkedId() : -1;
    if (m_ersetzen) {
        m_ersetzen->m_ersetz = kalw::FromQ(m_ersetz->text());
        if (modus >= 0) m_ersetzen->m_position = modus;
    } else if (m_kopieren) {
        // An empty target box reports -1 and is stored as 0.
        m_kopieren->m_ziel = std::max(0, m_ziel->currentIndex());
        m_kopieren->m_zeilennr = kalw::FromQ(m_zeilennr->text());
        if (modus >= 0) m_kopieren->m_kopierart = modus;
    } else if (m_loeschen && modus >= 0) {
        m_loeschen->m_loeschart = modus;
    }
}

// Handles all push buttons except Abbrechen. Some end the form with their id at once, others store
// the fields first, and Multi-String keeps the form open.
void QtSuchDialog::Knopf(int id) {
    if (id == IDC_SUCH_ERSETZEN || id == IDC_SUCH_LOESCHEN || id == IDC_SUCH_KOPIEREN) {
        // On to another dialog: this one's fields are not kept.
        done(id);
        return;
    }
    Uebernehmen();
    // The model handles the conditions; the form stays open and is shown again, since the call may
    // have changed fields.
    if (id == 1110) {
        m_modell.Multi_String();
        Zeigen();
        return;
    }
    // If the model refuses the delete mode, the form stays open, with the fields already stored.
    // This applies to Suchen as well as Alle löschen.
    if (m_loeschen && !m_loeschen->Loeschart_Pruefen()) return;
    done(id);
}

// Builds one row of four widgets for each condition. The ids are a base for the column plus the
// row: row 2 has 1141, 1152, 1163 and 1174. The bases are 11 apart, so MULTI_ZEILEN must not
// exceed 11, or 1139 + 11 would meet the first column field, 1150.
QtSuchWeitereBed::QtSuchWeitereBed(CCmdSuchWeitereBed& modell, QWidget* eltern)
    : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Multi-String"));
    auto* layout = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    layout->addLayout(raster);
    raster->addWidget(new QLabel(QStringLiteral("Operator"), this), 0, 0);
    raster->addWidget(new QLabel(QStringLiteral("Spalten"), this), 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("Suchbegriff"), this), 0, 2);
    raster->addWidget(new QLabel(QStringLiteral("Verknüpfung"), this), 0, 3);
    raster->setColumnStretch(2, 1);
    for (int i = 0; i < MULTI_ZEILEN; ++i) {
        const CCmdSuchWeitereBed::Zeile& z = modell.m_zeilen[static_cast<size_t>(i)];
        auto* op = Benannt(new QComboBox(this), 1139 + i);
        Liste_Setzen(op, modell.m_ops, z.op);
        // The text is already in the edit when the limit follows, so a longer column range is cut
        // to SUCH_SPALTEN_MAX.
        auto* spalten = Benannt(new QLineEdit(kalw::ToQ(z.spalten), this), 1150 + i);
        Max_Setzen(spalten, SUCH_SPALTEN_MAX);
        spalten->setMaximumWidth(90);
        auto* begriff = Benannt(new QLineEdit(this), 1161 + i);
        // A remembered condition is never cut by the edit.
        Max_Setzen(begriff, std::max(SUCH_BEGRIFF_MAX, z.begriff.size()));
        // Set only after the limit has been raised; the default limit would otherwise apply to a
        // very long term.
        begriff->setText(kalw::ToQ(z.begriff));
        begriff->setMinimumWidth(260);
        auto* verkn = Benannt(new QComboBox(this), 1172 + i);
        Liste_Setzen(verkn, modell.m_verkns, z.verkn);
        raster->addWidget(op, i + 1, 0);
        raster->addWidget(spalten, i + 1, 1);
        raster->addWidget(begriff, i + 1, 2);
        raster->addWidget(verkn, i + 1, 3);
    }
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto* ok = Benannt(new QPushButton(QStringLiteral("&OK"), this), kalw::ID_OK);
    auto* abbrechen = Benannt(new QPushButton(QStringLiteral("&Abbrechen"), this), kalw::ID_CANCEL);
    ok->setDefault(true);
    abbrechen->setAutoDefault(false);
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    // Reads all rows back only on OK, so Abbrechen and Escape leave the conditions unchanged. The
    // static casts rely on each id range holding the widget type that the constructor gave it.
    connect(ok, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < MULTI_ZEILEN; ++i) {
            CCmdSuchWeitereBed::Zeile& z = m_modell.m_zeilen[static_cast<size_t>(i)];
            // A box without a selection reports -1, which is stored as operator 0; the same goes
            // for verkn below.
            z.op = std::max(0, static_cast<QComboBox*>(Feld(1139 + i))->currentIndex());
            z.spalten = kalw::FromQ(static_cast<QLineEdit*>(Feld(1150 + i))->text());
            z.begriff = kalw::FromQ(static_cast<QLineEdit*>(Feld(1161 + i))->text());
            z.verkn = std::max(0, static_cast<QComboBox*>(Feld(1172 + i))->currentIndex());
        }
        done(kalw::ID_OK);
    });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* QtSuchWeitereBed::Feld(int id) const {
    return findChild<QWidget*>(Such_Id(id));
}

// The result can also be the id of a button that leads to another search dialog, such as
// IDC_SUCH_ERSETZEN; the caller has to tell these from the ids that start a search.
int SuchDialog_Ausfuehren(CCmdSuchBasis& modell) {
    QtSuchDialog form(modell, QApplication::activeWindow());
    return Such_Ergebnis(form.exec());
}

// The model holds the edited conditions only when this returns ID_OK.
int SuchWeitereBed_Ausfuehren(CCmdSuchWeitereBed& modell) {
    QtSuchWeitereBed form(modell, QApplication::activeWindow());
    return Such_Ergebnis(form.exec());
}
