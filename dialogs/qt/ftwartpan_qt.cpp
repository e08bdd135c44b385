// The forms of the maintenance passwords.
#include "dialogs/qt/ftwartpan_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Asks for the maintenance passwords of up to three profile files, offers to correct or continue,
// and changes or deletes a single password. The forms copy their fields into the model and close
// with ID_OK only if its check returns true; the correct-or-continue question has no check and
// just reports the button. After a refusal the password fields keep their text for correcting, so
// they are emptied in the destructors instead. The helpers below give the two password forms the
// same fields, path labels and buttons.
QLineEdit* Wart_PassFeld(QWidget* form, const char* name) {
    auto* feld = new QLineEdit(form);
    feld->setObjectName(QString::fromLatin1(name));
    feld->setEchoMode(QLineEdit::Password);
    feld->setMaxLength(static_cast<int>(FTWART_MAX));
    feld->setMinimumWidth(240);
    return feld;
}

QLabel* Wart_Pfad(QWidget* form, const char* name, const std::u16string& pfad) {
    auto* text = new QLabel(kalw::ToQ(pfad), form);
    text->setObjectName(QString::fromLatin1(name));
    // A path is shown as it is; Qt would otherwise try to recognise markup in it.
    text->setTextFormat(Qt::PlainText);
    return text;
}

// OK (default), Abbrechen and Hilfe; Abbrechen ends with ID_CANCEL.
QDialogButtonBox* Wart_Knoepfe(QDialog* form, int dialognr, QPushButton*& ok) {
    auto* knoepfe = new QDialogButtonBox(form);
    // Handed out through the reference and left unconnected, since each form attaches its own
    // check to OK.
    ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("ok"));
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    ok->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, form, [form] { form->done(kalw::ID_CANCEL); });
    QObject::connect(hilfe, &QPushButton::clicked, form,
                     [dialognr] { theApp.Help_Kontext(HILFE_DIALOG + dialognr, HILFE_SEITE); });
    // The box is returned and not yet placed, so that a form can add a further button such as
    // Löschen before putting it into its layout.
    return knoepfe;
}

} // namespace

QtFtWartPan::QtFtWartPan(CFtWartPan& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Passwort für FT-Profil-Wartung"));
    auto* layout = new QFormLayout(this);
    // Row 0 is left empty so that the index equals the model's numbering from 1 to 3; the loops
    // start at 1 and never touch its null pointers.
    static const char* const namen[4][3] = {
        {}, {"pass1", "pfad1", "&Privat:"}, {"pass2", "pfad2", "&Standard:"}, {"pass3", "pfad3", "S&ystem:"}};
    QLineEdit* erstes = nullptr;
    for (int e = 1; e <= 3; ++e) {
        m_pfad[e] = Wart_Pfad(this, namen[e][1], m_modell.m_pfad[e]);
        m_pass[e] = Wart_PassFeld(this, namen[e][0]);
        m_pass[e]->setEnabled(m_modell.Frei(e));
        // The first open field gets the focus; with none open the pointer stays null and no focus
        // is set.
        if (!erstes && m_modell.Frei(e)) erstes = m_pass[e];
        layout->addRow(m_pfad[e]);
        layout->addRow(QString::fromUtf8(namen[e][2]), m_pass[e]);
    }
    layout->addRow(Wart_Knoepfe(this, 137, m_ok));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Closed fields are read too. They were never filled, so the model gets an empty password
        // for them.
        for (int e = 1; e <= 3; ++e)
            m_modell.m_pass[e] = m_pass[e]->text().toStdU16String();
        // A failed check has been reported by the model: the entries stay for correcting.
        if (m_modell.OnOK()) done(kalw::ID_OK);
    });
    if (erstes) erstes->setFocus();
}

// The fields are children of the form and are deleted only later, in the base class destructor, so
// the pointers are still valid here. The copies in the model are not touched.
QtFtWartPan::~QtFtWartPan() {
    for (int e = 1; e <= 3; ++e)
        m_pass[e]->clear();
}

// The model is needed only for its question text, so no reference to it is kept.
QtFtPwFehl::QtFtPwFehl(CFtPwFehl& modell, QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Passwort für FT-Profil-Wartung"));
    auto* layout = new QFormLayout(this);
    auto* text = new QLabel(kalw::ToQ(modell.Question()), this);
    text->setWordWrap(true);
    layout->addRow(text);
    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* korrigieren =
        knoepfe->addButton(QStringLiteral("&Korrigieren"), QDialogButtonBox::RejectRole);
    QPushButton* fortsetzen = knoepfe->addButton(QStringLiteral("&Fortsetzen"), QDialogButtonBox::AcceptRole);
    korrigieren->setObjectName(QStringLiteral("korrigieren"));
    fortsetzen->setObjectName(QStringLiteral("fortsetzen"));
    // Makes Enter lead back to correcting; continuing takes a deliberate choice.
    korrigieren->setDefault(true);
    layout->addRow(knoepfe);
    connect(korrigieren, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(fortsetzen, &QPushButton::clicked, this, [this] { done(kalw::ID_OK); });
}

QtFtWartPass::QtFtWartPass(CFtWartPass& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Passwort für FT-Profil-Wartung ändern"));
    auto* layout = new QFormLayout(this);
    layout->addRow(Wart_Pfad(this, "pfad", m_modell.Pfad()));
    // The order is fixed by Uebernehmen(), which reads index 0 as the old password, 1 as the new
    // one and 2 as the repetition.
    static const char* const namen[3][2] = {
        {"alt", "&Bisheriges Passwort:"}, {"neu", "&Neues Passwort:"}, {"wiederholung", "&Wiederholung:"}};
    for (int i = 0; i < 3; ++i) {
        m_feld[i] = Wart_PassFeld(this, namen[i][0]);
        layout->addRow(QString::fromUtf8(namen[i][1]), m_feld[i]);
    }
    QDialogButtonBox* knoepfe = Wart_Knoepfe(this, 136, m_ok);
    // ActionRole neither accepts nor rejects, so the handler below alone decides whether the form
    // closes.
    m_loeschen = knoepfe->addButton(QStringLiteral("&Löschen"), QDialogButtonBox::ActionRole);
    m_loeschen->setObjectName(QStringLiteral("loeschen"));
    layout->addRow(knoepfe);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        Uebernehmen();
        if (m_modell.OnOK()) done(kalw::ID_OK);
    });
    // Takes the same path as OK but asks Loeschen(). Both end with ID_OK, so the return code does
    // not tell a change from a deletion.
    connect(m_loeschen, &QPushButton::clicked, this, [this] {
        Uebernehmen();
        if (m_modell.Loeschen()) done(kalw::ID_OK);
    });
    m_feld[0]->setFocus();
}

QtFtWartPass::~QtFtWartPass() {
    Leeren();
}

// Copies without emptying the fields, so the user can correct a single entry after a refusal.
void QtFtWartPass::Uebernehmen() {
    m_modell.m_alt = m_feld[0]->text().toStdU16String();
    m_modell.m_neu = m_feld[1]->text().toStdU16String();
    m_modell.m_wdh = m_feld[2]->text().toStdU16String();
}

void QtFtWartPass::Leeren() {
    for (QLineEdit* f : m_feld)
        f->clear();
}

int FtWartPan_Ausfuehren(CFtWartPan& modell) {
    QtFtWartPan form(modell, QApplication::activeWindow());
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}

int FtPwFehl_Ausfuehren(CFtPwFehl& modell) {
    QtFtPwFehl form(modell, QApplication::activeWindow());
    // Escape or closing the window counts as Korrigieren, because only an explicit ID_OK means
    // continue.
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}

// When this returns, the form's destructor has emptied its fields; the entries remain in the
// caller's model.
int FtWartPass_Ausfuehren(CFtWartPass& modell) {
    QtFtWartPass form(modell, QApplication::activeWindow());
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
