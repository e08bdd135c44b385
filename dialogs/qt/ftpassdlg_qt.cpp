// The forms of the transfer password questions.
#include "dialogs/qt/ftpassdlg_qt.h"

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

// The row of OK (default), Abbrechen and Hilfe at the foot of both forms.
QPushButton* Ftpass_Knoepfe(QDialog* form, QFormLayout* layout, int dialognr) {
    // The buttons are placed by their roles in the order usual on the platform, not in the order
    // of these calls.
    auto* knoepfe = new QDialogButtonBox(form);
    QPushButton* ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("ok"));
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    ok->setDefault(true);
    layout->addRow(knoepfe);
    QObject::connect(abbrechen, &QPushButton::clicked, form, [form] { form->done(kalw::ID_CANCEL); });
    // dialognr is captured by value, since the click comes long after this function has returned.
    QObject::connect(hilfe, &QPushButton::clicked, form,
                     [dialognr] { theApp.Help_Kontext(HILFE_DIALOG + dialognr, HILFE_SEITE); });
    // OK is returned without a handler: each form connects its own, because what must reach the
    // model before closing differs.
    return ok;
}

// Takes a secret out of its field and empties the field.
std::u16string Ftpass_Nehmen(QLineEdit* feld) {
    // The copy has to come before clear(), which would leave nothing to return.
    std::u16string s = feld->text().toStdU16String();
    feld->clear();
    return s;
}

} // namespace

// Each press of OK moves the entry into the model and empties the field, so after a refused
// password the user starts again with an empty line. The profile name is only shown. The model
// belongs to the caller and must outlive the form.
QtExecPass::QtExecPass(CExecPassDlg& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Passwort für Filetransfer"));
    auto* layout = new QFormLayout(this);
    auto* text = new QLabel(QStringLiteral("Passwort zur Ausführung des Filetransfers"), this);
    layout->addRow(text);
    auto* profil = new QLabel(kalw::ToQ(m_modell.m_profil), this);
    profil->setObjectName(QStringLiteral("profil"));
    profil->setTextFormat(Qt::PlainText);
    layout->addRow(QStringLiteral("Profil:"), profil);
    m_passwort = new QLineEdit(this);
    m_passwort->setObjectName(QStringLiteral("passwort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    // Longer input is cut off by the field itself, whether typed or pasted.
    m_passwort->setMaxLength(static_cast<int>(FTPASS_MAX));
    m_passwort->setMinimumWidth(240);
    layout->addRow(QStringLiteral("&Passwort:"), m_passwort);
    m_ok = Ftpass_Knoepfe(this, layout, 138);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_modell.m_passwort = Ftpass_Nehmen(m_passwort);
        // A wrong password has been reported by the model: the form stays for another try.
        if (m_modell.OnOK()) done(kalw::ID_OK);
        // Also runs after done(), which only hides the form; the object lives until
        // ExecPass_Ausfuehren returns.
        m_passwort->setFocus();
    });
    m_passwort->setFocus();
}

// Shows all logon values of a transfer but opens only those for which the model's Frei() is true.
// OK moves the open ones into the model and closes without a further check.
QtLogFilPass::QtLogFilPass(CLogFilPassDlg& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Logon-Daten für Filetransfer"));
    auto* layout = new QFormLayout(this);
    auto* profil = new QLabel(kalw::ToQ(m_modell.m_profil), this);
    profil->setObjectName(QStringLiteral("profil"));
    profil->setTextFormat(Qt::PlainText);
    layout->addRow(QStringLiteral("Profil:"), profil);
    // One row of the form. Its position in the table is the index used for Frei() and for m_feld
    // in form and model, so the order of the rows must follow LogFilFeld.
    struct Zeile {
        const char* name;
        const char* text;
        int laenge;
        bool geheim;
    };
    // A row too many does not compile, but a missing one would be filled with zeros: a field
    // without a name that accepts 0 characters.
    static const Zeile zeilen[LOGFIL_ANZAHL] = {
        {"host", "&Hostname:", 32, false},          {"userid", "&User-Id:", 16, false},
        {"account", "&Account-#:", 16, false},      {"logonpass", "&Logon-Passwort:", 40, true},
        {"filepass", "&Datei-Passwort:", 40, true}, {"ta", "&Transfer-Admission:", 67, true},
    };
    QLineEdit* erstes = nullptr;
    for (int i = 0; i < LOGFIL_ANZAHL; ++i) {
        const Zeile& z = zeilen[i];
        auto* feld = new QLineEdit(this);
        feld->setObjectName(QString::fromLatin1(z.name));
        feld->setMaxLength(z.laenge);
        feld->setMinimumWidth(240);
        if (z.geheim) feld->setEchoMode(QLineEdit::Password);
        feld->setEnabled(m_modell.Frei(i));
        // Values that are not asked for are shown, secrets only as set.
        if (!m_modell.Frei(i) && !z.geheim) feld->setText(kalw::ToQ(m_modell.m_feld[i]));
        // Remembers the first open field for the focus; it stays null when the model leaves none
        // open.
        if (!erstes && m_modell.Frei(i)) erstes = feld;
        layout->addRow(QString::fromUtf8(z.text), feld);
        m_feld[i] = feld;
    }
    m_ok = Ftpass_Knoepfe(this, layout, 132);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Closed fields are skipped on purpose: a closed secret is shown empty, and copying it
        // would wipe the value the model already has.
        for (int i = 0; i < LOGFIL_ANZAHL; ++i)
            if (m_modell.Frei(i)) m_modell.m_feld[i] = Ftpass_Nehmen(m_feld[i]);
        done(kalw::ID_OK);
    });
    if (erstes) erstes->setFocus();
}

int ExecPass_Ausfuehren(CExecPassDlg& modell) {
    QtExecPass form(modell, QApplication::activeWindow());
    // Escape or the window's close button ends exec() with 0, which is treated like Abbrechen.
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}

// The form writes to the model only in the OK handler, so the model's fields are unchanged by the
// form when this returns ID_CANCEL.
int LogFilPass_Ausfuehren(CLogFilPassDlg& modell) {
    QtLogFilPass form(modell, QApplication::activeWindow());
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
