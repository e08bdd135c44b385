// Forms of the transfer profile, transfer settings and key-file dialogs.
#include "dialogs/qt/ftprofdialog_qt.h"

#include "core/codetab.h"
#include "core/qt/codecombo.h"
#include "platform/qt/uihost_qt.h"
#include "transfer/ftmeldung.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

// Edits a transfer profile, the transfer settings with their profile list, and the data for
// importing a PEM key file, each in a form over a model held by reference. Values go from the
// model into the widgets when a form is built and come back on OK; the profile form also exchanges
// them when the profile type changes. The profile and settings models check the entries and can
// keep their form open, while the key-file form closes unchecked. The forms end through done(),
// and a 0 from Escape or the window's close button becomes kalw::ID_CANCEL here.
int FtProf_Ergebnis(int ergebnis) {
    return ergebnis == 0 ? kalw::ID_CANCEL : ergebnis;
}

// A row of radio buttons with ids 0, 1, ...; the group box is named name.
QButtonGroup* Knopfgruppe(QWidget* eltern, QFormLayout* layout, const QString& titel, const QString& name,
                          std::initializer_list<const char*> texte, QWidget** rahmen) {
    auto* box = new QGroupBox(titel, eltern);
    box->setObjectName(name);
    auto* zeile = new QHBoxLayout(box);
    // As a child of the box the group is deleted with it. A QButtonGroup is exclusive by default,
    // so checking one button releases the others.
    auto* gruppe = new QButtonGroup(box);
    int id = 0;
    for (const char* t : texte) {
        auto* knopf = new QRadioButton(QString::fromUtf8(t), box);
        // The id is appended to the name: "crypt" gives crypt0, crypt1 and crypt2.
        knopf->setObjectName(name + QString::number(id));
        // The id is the position in texte and also the number stored in the model. With "Nie",
        // "Wenn möglich", "Immer" the middle button stands for 1, so reordering the texts would
        // change the meaning of stored values.
        gruppe->addButton(knopf, id++);
        zeile->addWidget(knopf);
    }
    layout->addRow(box);
    *rahmen = box;
    // The caller needs both results: the group to read and set the choice, and the box to enable
    // or disable it, since a QButtonGroup is no widget.
    return gruppe;
}

// An id without a button changes nothing. In a new group no button is then checked, which the
// forms later read back as 0.
void Waehle(QButtonGroup* gruppe, int id) {
    if (QAbstractButton* k = gruppe->button(id)) k->setChecked(true);
}

// The text fields of the form and the model's members they show.
std::array<std::pair<int, std::u16string*>, 17> Textfelder(CFtProfDlg& m) {
    // Used in both directions: Zeigen() reads through the pointers and Uebernehmen() writes
    // through them. They point into the model and are fetched anew for each pass. A new text field
    // needs an entry here, a row in the constructor's table and a larger array size; a size
    // without its entry would leave a null pointer.
    return {{
        {FTPROF_ID_NAME, &m.m_profilname},
        {FTPROF_ID_HOST, &m.m_host},
        {FTPROF_ID_USERID, &m.m_userid},
        {FTPROF_ID_ACCOUNT, &m.m_account},
        {FTPROF_ID_LOGONPASS, &m.m_logonpass},
        {FTPROF_ID_FILEPASS, &m.m_filepass},
        {FTPROF_ID_FTNAME, &m.m_ftname},
        {FTPROF_ID_PARTNER, &m.m_ftpartner},
        {FTPROF_ID_TRANSADM, &m.m_transadm},
        {FTPROF_ID_EXECPASS, &m.m_execpass},
        {FTPROF_ID_PREFIX, &m.m_prefix},
        {FTPROF_ID_REMSUCC, &m.m_remsucc},
        {FTPROF_ID_REMFAIL, &m.m_remfail},
        {FTPROF_ID_LOCSUCC, &m.m_locsucc},
        {FTPROF_ID_LOCFAIL, &m.m_locfail},
        {FTPROF_ID_TRFILE, &m.m_trfile},
        {FTPROF_ID_LEERERSATZ, &m.m_leerersatz},
    }};
}

} // namespace

// Builds the controls, fills them from the model and only then connects the type selection. The
// controls are children of the form, so Qt deletes them with it; the maps and member pointers
// merely refer to them.
QtFtProf::QtFtProf(CFtProfDlg& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Filetransfer-Profil - ") + kalw::ToQ(m_modell.Titel()));
    auto* layout = new QFormLayout(this);
    struct Feld {
        int id;
        const char* text;
        bool passwort;
    };
    // Must hold the same ids as Textfelder(): these rows create the edits in m_texte, and Zeigen()
    // and Uebernehmen() look them up there without a null check. The order here is the order on
    // the form.
    const Feld felder[] = {
        {FTPROF_ID_NAME, "Profil-&Name:", false},
        {FTPROF_ID_HOST, "&Host:", false},
        {FTPROF_ID_USERID, "&User-Id:", false},
        {FTPROF_ID_ACCOUNT, "&Account:", false},
        {FTPROF_ID_LOGONPASS, "&Logon-Passwort:", true},
        {FTPROF_ID_FILEPASS, "&Datei-Passwort:", true},
        {FTPROF_ID_FTNAME, "FT-Na&me:", false},
        {FTPROF_ID_PARTNER, "FT-&Partner:", false},
        {FTPROF_ID_TRANSADM, "&Transfer-Admission:", true},
        {FTPROF_ID_EXECPASS, "E&xecute-Passwort:", true},
        {FTPROF_ID_PREFIX, "Prä&fix:", false},
        {FTPROF_ID_REMSUCC, "Remote Erfolg:", false},
        {FTPROF_ID_REMFAIL, "Remote Fehler:", false},
        {FTPROF_ID_LOCSUCC, "Lokal Erfolg:", false},
        {FTPROF_ID_LOCFAIL, "Lokal Fehler:", false},
        {FTPROF_ID_TRFILE, "Translate-Tabelle:", false},
        {FTPROF_ID_LEERERSATZ, "Ersatz für leere Sätze:", false},
    };
    m_typ = new QComboBox(this);
    m_typ->setObjectName(QString::number(FTPROF_ID_TYP));
    // Added in ascending order, so the index in the box is the type number that m_proftyp and
    // Typ_Waehlen() use.
    for (int t = 0; t < FTPROF_TYPANZAHL; ++t)
        m_typ->addItem(kalw::ToQ(std::u16string(FtProf_TypName(t))));
    layout->addRow(QStringLiteral("Profil-T&yp:"), m_typ);
    for (const Feld& f : felder) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        // The limit comes from the model per field, so an entry cannot outgrow what the model
        // states for it.
        edit->setMaxLength(CFtProfDlg::Kapazitaet(f.id));
        // Passwords are never shown in clear.
        if (f.passwort) edit->setEchoMode(QLineEdit::Password);
        m_texte[f.id] = edit;
        layout->addRow(QString::fromUtf8(f.text), edit);
    }
    m_port = new QSpinBox(this);
    m_port->setObjectName(QString::number(FTPROF_ID_PORT));
    // The range of a 16-bit port number. setValue() clamps to it, so a model value of 70000 would
    // appear as 65535.
    m_port->setRange(0, 65535);
    layout->addRow(QStringLiteral("P&ort:"), m_port);
    m_ccs = new QComboBox(this);
    m_ccs->setObjectName(QString::number(FTPROF_ID_CCS));
    // As with the type, the position in the list is the value kept in m_datatype.
    for (int i = 0; i < FT_CCS_ANZAHL; ++i)
        m_ccs->addItem(QString::fromStdString(Get_CCSName(i, 0)));
    layout->addRow(QStringLiteral("CCS:"), m_ccs);
    m_code = new QComboBox(this);
    m_code->setObjectName(QString::number(FTPROF_ID_CODE));
    // The entries must be there before Zeigen() runs, because selecting an index in an empty box
    // has no effect.
    Fill_CodeCombo(m_code, false);
    layout->addRow(QStringLiteral("Code (binär):"), m_code);
    // Reused for the three groups: each call overwrites it, so the box has to be stored in
    // m_gruppen before the next call.
    QWidget* rahmen = nullptr;
    m_uebmode = Knopfgruppe(this, layout, QStringLiteral("Übertragung"), QStringLiteral("uebmode"),
                            {"Text", "Binär"}, &rahmen);
    m_gruppen[FTPROF_ID_UEBMODUS] = rahmen;
    m_crypt = Knopfgruppe(this, layout, QStringLiteral("Verschlüsselung"), QStringLiteral("crypt"),
                          {"Nie", "Wenn möglich", "Immer"}, &rahmen);
    m_gruppen[FTPROF_ID_CRYPT] = rahmen;
    m_execuse = Knopfgruppe(this, layout, QStringLiteral("Execute-Passwort"), QStringLiteral("execuse"),
                            {"einmalig", "immer"}, &rahmen);
    m_gruppen[FTPROF_ID_EXECPASSUSE] = rahmen;
    m_passiv = new QCheckBox(QStringLiteral("Passiv"), this);
    m_passiv->setObjectName(QStringLiteral("passiv"));
    auto* ftpbox = new QGroupBox(QStringLiteral("FTP-Modus"), this);
    ftpbox->setObjectName(QStringLiteral("ftpmodus"));
    (new QHBoxLayout(ftpbox))->addWidget(m_passiv);
    layout->addRow(ftpbox);
    // The box is registered instead of the check box; disabling it disables the check box inside
    // as well.
    m_gruppen[FTPROF_ID_PASSIV] = ftpbox;
    m_sicher = new QCheckBox(
        QStringLiteral("Sicher überschreiben (erst unter temporärem Namen, dann umbenennen)"), this);
    m_sicher->setObjectName(QStringLiteral("sicher"));
    layout->addRow(m_sicher);
    // This check box has no frame of its own, so it is registered directly.
    m_gruppen[FTPROF_ID_SICHER] = m_sicher;

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    layout->addRow(knoepfe);
    // OnOK() judges the model, so the fields are taken over first. If it refuses, the form stays
    // open with the entries as typed.
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        Uebernehmen();
        if (m_modell.OnOK()) done(kalw::ID_OK);
    });
    // Does not restore the model: a change of type or a refused OK may already have written
    // entries into it. The caller has to go by the return code.
    connect(knoepfe, &QDialogButtonBox::rejected, this, [this] { done(kalw::ID_CANCEL); });
    // Needs every control in place, since it goes through all of them and dereferences each
    // pointer.
    Zeigen();
    // The signal activated comes only from a choice by the user, not from the setCurrentIndex() in
    // Zeigen(), so this handler does not trigger itself. The order matters: the typed entries are
    // saved first, then the model switches the type, then the form shows the result. The box
    // already stands on the new type, so Uebernehmen() has set m_proftyp to it before
    // Typ_Waehlen() is called.
    connect(m_typ, &QComboBox::activated, this, [this](int typ) {
        Uebernehmen();
        m_modell.Typ_Waehlen(typ);
        Zeigen();
    });
}

// The counterpart of Uebernehmen(). It overwrites whatever is in the controls, so entries not yet
// taken over would be lost. It ends with Freigeben(), because which fields are open depends on the
// model just shown.
void QtFtProf::Zeigen() {
    for (const auto& [id, wert] : Textfelder(m_modell))
        m_texte[id]->setText(kalw::ToQ(*wert));
    m_typ->setCurrentIndex(m_modell.m_proftyp);
    m_port->setValue(m_modell.m_port);
    m_ccs->setCurrentIndex(m_modell.m_datatype);
    m_code->setCurrentIndex(m_modell.m_stdcode);
    Waehle(m_uebmode, m_modell.m_uebmode);
    Waehle(m_crypt, m_modell.m_usercrypt);
    Waehle(m_execuse, m_modell.m_execpassuse);
    m_passiv->setChecked(m_modell.m_ftppassiv != 0);
    m_sicher->setChecked(m_modell.m_sicherueber != 0);
    Freigeben();
}

// Asks the model's Frei() for each id and only switches the controls. A disabled field keeps its
// text, and Uebernehmen() still reads it.
void QtFtProf::Freigeben() {
    for (const auto& [id, edit] : m_texte)
        edit->setEnabled(m_modell.Frei(id));
    for (const auto& [id, w] : m_gruppen)
        w->setEnabled(m_modell.Frei(id));
    m_ccs->setEnabled(m_modell.Frei(FTPROF_ID_CCS));
    m_code->setEnabled(m_modell.Frei(FTPROF_ID_CODE));
}

// Reads the controls regardless of whether they are enabled and checks nothing; that is left to
// the model's OnOK().
void QtFtProf::Uebernehmen() {
    for (const auto& [id, wert] : Textfelder(m_modell))
        *wert = m_texte[id]->text().toStdU16String();
    m_modell.m_proftyp = m_typ->currentIndex();
    m_modell.m_port = m_port->value();
    m_modell.m_datatype = m_ccs->currentIndex();
    m_modell.m_stdcode = m_code->currentIndex();
    // checkedId() is -1 when no button is checked. The max turns that into 0, the first choice, so
    // no negative number reaches the model.
    m_modell.m_uebmode = std::max(0, m_uebmode->checkedId());
    m_modell.m_usercrypt = std::max(0, m_crypt->checkedId());
    m_modell.m_execpassuse = std::max(0, m_execuse->checkedId());
    m_modell.m_ftppassiv = m_passiv->isChecked() ? 1 : 0;
    m_modell.m_sicherueber = m_sicher->isChecked() ? 1 : 0;
}

// ---- Transfer settings

QtFileTrans::QtFileTrans(CFileTrans& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("File-Transfer"));
    auto* layout = new QVBoxLayout(this);
    auto* meld = new QGroupBox(QStringLiteral("Transfer-Meldungen"), this);
    auto* meldform = new QFormLayout(meld);
    m_stufe = new QSpinBox(meld);
    m_stufe->setObjectName(QStringLiteral("1225"));
    m_stufe->setRange(0, 11);
    m_stufe->setValue(m_modell.m_meldstufe);
    meldform->addRow(QStringLiteral("Level (0-9)\n0=keine"), m_stufe);
    m_ausgabe = new QButtonGroup(meld);
    int id = 0;
    // The button's position gives both numbers: "Protokoll-Bereich" is named 1228 and has the id
    // 2, the value kept in m_ausgabe.
    for (const char* t : {"Messagebox", "Statuszeile", "Protokoll-Bereich"}) {
        auto* k = new QRadioButton(QString::fromUtf8(t), meld);
        k->setObjectName(QString::number(1226 + id));
        m_ausgabe->addButton(k, id++);
        meldform->addRow(k);
    }
    Waehle(m_ausgabe, m_modell.m_ausgabe);
    layout->addWidget(meld);

    auto* prof = new QGroupBox(QStringLiteral("Transfer-Profile"), this);
    auto* profzeile = new QHBoxLayout(prof);
    m_liste = new QListWidget(prof);
    m_liste->setObjectName(QStringLiteral("1221"));
    profzeile->addWidget(m_liste, 1);
    auto* spalte = new QVBoxLayout();
    profzeile->addLayout(spalte);
    // The reference captures are fine because the helper is called only while the constructor
    // runs. The handlers connected below outlive it and therefore capture only this.
    auto knopf = [&](int kid, const char* text) {
        auto* k = new QPushButton(QString::fromUtf8(text), prof);
        k->setObjectName(QString::number(kid));
        spalte->addWidget(k);
        return k;
    };
    // The selected row is handed to the model first, as the list does not report changes of
    // selection by itself. The list is refilled only if Neu() returns true.
    connect(knopf(1222, "Neu..."), &QPushButton::clicked, this, [this] {
        Auswahl();
        if (m_modell.Neu()) Liste();
    });
    // Shared by the button and the double click. Qt allows a handler with fewer arguments than the
    // signal, so the clicked item is dropped and the current row counts.
    auto aendern = [this] {
        Auswahl();
        m_modell.Aendern();
    };
    connect(knopf(1223, "Ändern..."), &QPushButton::clicked, this, aendern);
    connect(m_liste, &QListWidget::itemDoubleClicked, this, aendern);
    connect(knopf(1224, "Löschen..."), &QPushButton::clicked, this, [this] {
        Auswahl();
        if (m_modell.Loeschen()) Liste();
    });
    // No result is looked at here, so the list is refilled in any case.
    connect(knopf(1257, "Passwort..."), &QPushButton::clicked, this, [this] {
        Auswahl();
        FileTrans_Passwort(m_modell);
        Liste();
    });
    connect(knopf(1646, "Key..."), &QPushButton::clicked, this, [this] {
        Auswahl();
        m_modell.Key();
    });
    spalte->addStretch(1);
    layout->addWidget(prof);

    auto* tab = new QGroupBox(QStringLiteral("Standard-Translate-Tabelle"), this);
    auto* tabzeile = new QHBoxLayout(tab);
    m_translate = new QButtonGroup(tab);
    // Counts from 0 again, so that "International" is 0 and "Deutsch" 1 in m_translate.
    id = 0;
    for (const char* t : {"International", "Deutsch"}) {
        auto* k = new QRadioButton(QString::fromUtf8(t), tab);
        k->setObjectName(QString::number(1440 + id));
        m_translate->addButton(k, id++);
        tabzeile->addWidget(k);
    }
    Waehle(m_translate, m_modell.m_translate);
    layout->addWidget(tab);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    layout->addWidget(knoepfe);
    // Level, output and table reach the model only here, whereas the profile buttons work on the
    // model at once. A refusal by Pruefen() leaves the form open with these values already in the
    // model.
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        m_modell.m_meldstufe = m_stufe->value();
        m_modell.m_ausgabe = std::max(0, m_ausgabe->checkedId());
        m_modell.m_translate = std::max(0, m_translate->checkedId());
        if (m_modell.Pruefen()) done(kalw::ID_OK);
    });
    // Takes nothing back that the profile buttons have done to the model.
    connect(knoepfe, &QDialogButtonBox::rejected, this, [this] { done(kalw::ID_CANCEL); });
    // Comes before Liste(), so that the first filling shows the entries and the selection as the
    // model has them after its own start.
    m_modell.OnInitDialog();
    Liste();
}

// Rebuilds the list from m_sichtbar and restores the selection from m_auswahl. Clearing drops the
// row in the widget but not the model's number; a negative number leaves no row selected.
void QtFileTrans::Liste() {
    m_liste->clear();
    for (const std::u16string& e : m_modell.m_sichtbar)
        m_liste->addItem(kalw::ToQ(e));
    if (m_modell.m_auswahl >= 0) m_liste->setCurrentRow(m_modell.m_auswahl);
}

// The row becomes -1 when nothing is selected, which Liste() understands as no selection. The
// number is an index into m_sichtbar, as the list is filled in that order.
void QtFileTrans::Auswahl() {
    m_modell.m_auswahl = m_liste->currentRow();
}

// ---- PEM key file

QtKeyDatei::QtKeyDatei(CKeyDatei& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Import PEM-Schlüssel-Datei"));
    auto* layout = new QFormLayout(this);
    // The controls are locals without members in the class. The handlers keep the pointers, which
    // stay valid because the widgets become children of the form.
    auto* datei = new QLineEdit(kalw::ToQ(m_modell.m_pemdatei), this);
    datei->setObjectName(QStringLiteral("1651"));
    auto* suchen = new QPushButton(QStringLiteral("..."), this);
    suchen->setObjectName(QStringLiteral("1655"));
    auto* zeile = new QHBoxLayout();
    zeile->addWidget(datei, 1);
    zeile->addWidget(suchen);
    layout->addRow(QStringLiteral("PEM-&Datei:"), zeile);
    // Starts empty even if the model has a pass phrase; the other entries are prefilled.
    auto* pass = new QLineEdit(this);
    pass->setObjectName(QStringLiteral("1652"));
    pass->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("&Pass-Phrase:"), pass);
    auto* ident = new QLineEdit(kalw::ToQ(m_modell.m_ident), this);
    ident->setObjectName(QStringLiteral("1653"));
    layout->addRow(QStringLiteral("&Identifikation:"), ident);
    auto* basis = new QCheckBox(QStringLiteral("Default"), this);
    basis->setObjectName(QStringLiteral("1654"));
    basis->setChecked(m_modell.m_basisname);
    layout->addRow(basis);
    connect(suchen, &QPushButton::clicked, this, [this, datei] {
        // The present entry serves as starting point. Cancelling the file dialog returns an empty
        // string, and the field then keeps its text.
        const QString wahl = QFileDialog::getOpenFileName(this, QString(), datei->text(),
                                                          QStringLiteral("PEM-Files (*.pem);;All Files (*)"));
        if (!wahl.isEmpty()) datei->setText(wahl);
    });
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Abbrechen"));
    layout->addRow(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this, datei, pass, ident, basis] {
        m_modell.m_pemdatei = datei->text().toStdU16String();
        m_modell.m_passphrase = pass->text().toStdU16String();
        m_modell.m_ident = ident->text().toStdU16String();
        m_modell.m_basisname = basis->isChecked();
        // Only after the copy above, so that the hidden form no longer holds the pass phrase.
        pass->clear();
        done(kalw::ID_OK);
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, [this] { done(kalw::ID_CANCEL); });
}

// The form exists for this one call; the model belongs to the caller and carries the entries
// afterwards.
int FtProf_Ausfuehren(CFtProfDlg& modell) {
    QtFtProf form(modell, QApplication::activeWindow());
    return FtProf_Ergebnis(form.exec());
}

int FileTrans_Ausfuehren(CFileTrans& modell) {
    QtFileTrans form(modell, QApplication::activeWindow());
    return FtProf_Ergebnis(form.exec());
}

int KeyDatei_Ausfuehren(CKeyDatei& modell) {
    QtKeyDatei form(modell, QApplication::activeWindow());
    return FtProf_Ergebnis(form.exec());
}
