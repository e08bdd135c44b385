// The form of the text-element list.
#include "dialogs/qt/textbaustein_qt.h"

#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a list of text-element files and lets the texts of the selected one be edited, saved or
// inserted. The constructor opens the model, shows its element and only then connects the signals.
// Before the model switches, saves or inserts, Nehmen() stores the controls in its m_baustein;
// after a switch Zeigen() displays the new element. The two conversion helpers keep the line
// breaks of the controls and the model apart.
constexpr int DIALOG_TEXTBAU = 395;

// The edit controls break lines with LF; the model and the files with CR LF.
QString TextBau_Anzeige(const std::u16string& text) {
    QString s = kalw::ToQ(text);
    // "a\r\nb" with four characters becomes "a\nb" with three. A single LF in the model passes
    // unchanged.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::u16string TextBau_Modell(const QPlainTextEdit* feld) {
    QString s = feld->toPlainText();
    // toPlainText() separates lines with LF alone, so no CR is doubled here. An LF that stood
    // alone in the model comes back as CR LF.
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s.toStdU16String();
}

QPlainTextEdit* TextBau_Feld(const QString& name, QWidget* eltern) {
    auto* feld = new QPlainTextEdit(eltern);
    feld->setObjectName(name);
    feld->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key moves on to the next control instead of entering a tab character.
    feld->setTabChangesFocus(true);
    return feld;
}

} // namespace

QtTextBauEinf::QtTextBauEinf(CTextBauEinf& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Liste der Textbausteine zur Einfügung in den Datenbereich"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Liste der Textbausteine"), this));
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("liste"));
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows follow the order of m_dateien, so a row number serves as the index given to
    // Waehlen() and compared with m_wahl.
    for (const std::u16string& pfad : m_modell.m_dateien)
        m_liste->addItem(kalw::ToQ(pfad));
    layout->addWidget(m_liste);
    layout->addWidget(new QLabel(QStringLiteral("Text vor Cursor"), this));
    m_vor = TextBau_Feld(QStringLiteral("vor"), this);
    layout->addWidget(m_vor);
    layout->addWidget(new QLabel(QStringLiteral("Text nach Cursor"), this));
    m_nach = TextBau_Feld(QStringLiteral("nach"), this);
    layout->addWidget(m_nach);
    m_ueber = new QCheckBox(QStringLiteral("Markierung überschreiben"), this);
    m_ueber->setObjectName(QStringLiteral("ueberschreiben"));
    layout->addWidget(m_ueber);

    auto* knoepfe = new QDialogButtonBox(this);
    m_einfuegen = knoepfe->addButton(QStringLiteral("&Einfügen"), QDialogButtonBox::AcceptRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    m_sichern = knoepfe->addButton(QStringLiteral("&Sichern"), QDialogButtonBox::ActionRole);
    m_einfuegen->setDefault(true);
    layout->addWidget(knoepfe);
    resize(640, 480);

    // The start selects and loads the first entry; its messages come before the form shows.
    m_modell.Oeffnen();
    // A negative m_wahl means that no entry is selected. The row is set before the signal is
    // connected, so this does not load the entry a second time.
    if (m_modell.m_wahl >= 0) m_liste->setCurrentRow(m_modell.m_wahl);
    Zeigen();
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        // Row -1 means the list has no current line. The row already chosen needs no reload, which
        // would replace the texts being edited.
        if (zeile < 0 || zeile == m_modell.m_wahl) return;
        // Must come before Waehlen(): the controls still hold the element being left, and
        // afterwards m_baustein is to describe the new one.
        Nehmen();
        m_modell.Waehlen(zeile);
        Zeigen();
    });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, [this] { Einfuegen_Knopf(); });
    connect(m_einfuegen, &QPushButton::clicked, this, [this] { Einfuegen_Knopf(); });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(hilfe, &QPushButton::clicked, this,
            [] { theApp.Help_Kontext(HILFE_DIALOG + DIALOG_TEXTBAU, HILFE_SEITE); });
    // Saves what the controls show now, not what was last loaded. The form stays open.
    connect(m_sichern, &QPushButton::clicked, this, [this] {
        Nehmen();
        m_modell.Sichern();
    });
}

void QtTextBauEinf::Nehmen() {
    m_modell.m_baustein.vor = TextBau_Modell(m_vor);
    m_modell.m_baustein.nach = TextBau_Modell(m_nach);
    m_modell.m_baustein.ueberschreiben = m_ueber->isChecked();
}

void QtTextBauEinf::Zeigen() {
    m_vor->setPlainText(TextBau_Anzeige(m_modell.m_baustein.vor));
    m_nach->setPlainText(TextBau_Anzeige(m_modell.m_baustein.nach));
    m_ueber->setChecked(m_modell.m_baustein.ueberschreiben);
}

// Shared by the button and the double click. When Einfuegen() returns false the form stays open
// with its texts, so the user can correct them or cancel.
void QtTextBauEinf::Einfuegen_Knopf() {
    Nehmen();
    if (m_modell.Einfuegen()) done(kalw::ID_OK);
}

int TextBauEinf_Ausfuehren(CTextBauEinf& modell) {
    QtTextBauEinf form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
