// The forms of the program keys.
#include "dialogs/qt/progtast_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the program keys as a list and edits one key's text, with the data kept in the model
// objects. QtProgTast passes each button to its CProgTast and then rebuilds the list from the
// model, so the widgets hold no state of their own beyond the current row. QtProgtaend edits a
// copy of one text and writes it back only on OK. The two functions at the end run the forms
// modally on the stack and turn the way they closed into a kalw id.
constexpr int DIALOG_PROGTAST = 123;

} // namespace

QtProgTast::QtProgTast(CProgTast& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Programmtasten"));
    auto* layout = new QHBoxLayout(this);
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QString::number(IDC_PROGTAST_LISTE));
    m_liste->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_liste->setMinimumSize(420, 300);
    layout->addWidget(m_liste, 1);
    auto* spalte = new QVBoxLayout;
    // Id 0 marks the help button, which has no control id: it is named "hilfe" and is found with
    // Knopf(0).
    const std::pair<int, const char*> knoepfe[] = {
        {kalw::ID_OK, "&Schließen"},
        {IDC_PROGTAST_AENDERN, "&Ändern"},
        {IDC_PROGTAST_ALLELOESCHEN, "Alle l&öschen"},
        {IDC_PROGTAST_ALLELADEN, "Alle l&aden"},
        {IDC_PROGTAST_ALLESICHERN, "Alle s&ichern"},
        {0, "&Hilfe"},
    };
    // Has to run before the first Knopf call below, since Knopf searches m_knoepfe and its result
    // is used unchecked here.
    for (const auto& [id, text] : knoepfe) {
        auto* knopf = new QPushButton(QString::fromUtf8(text), this);
        knopf->setObjectName(id ? QString::number(id) : QStringLiteral("hilfe"));
        spalte->addWidget(knopf);
        m_knoepfe.emplace_back(id, knopf);
    }
    spalte->addStretch(1);
    layout->addLayout(spalte);
    Knopf(kalw::ID_OK)->setDefault(true);

    connect(Knopf(kalw::ID_OK), &QPushButton::clicked, this, [this] { done(kalw::ID_OK); });
    connect(Knopf(IDC_PROGTAST_AENDERN), &QPushButton::clicked, this, [this] { Aendern(); });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, [this] { Aendern(); });
    connect(Knopf(IDC_PROGTAST_ALLELOESCHEN), &QPushButton::clicked, this, [this] {
        m_modell.AlleLoeschen();
        Zeigen();
    });
    connect(Knopf(IDC_PROGTAST_ALLELADEN), &QPushButton::clicked, this, [this] {
        m_modell.AlleLaden();
        Zeigen();
    });
    connect(Knopf(IDC_PROGTAST_ALLESICHERN), &QPushButton::clicked, this, [this] { m_modell.AlleSichern(); });
    connect(Knopf(0), &QPushButton::clicked, this,
            [] { theApp.Help_Kontext(HILFE_DIALOG + DIALOG_PROGTAST, HILFE_SEITE); });

    // The model is initialised before the first Zeigen, which reads both m_liste and m_wahl.
    m_modell.Init();
    Zeigen();
}

QPushButton* QtProgTast::Knopf(int id) const {
    for (const auto& [k, knopf] : m_knoepfe)
        if (k == id) return knopf;
    return nullptr;
}

// Rebuilds all rows, so row n of the widget is entry n of the model's list. Clearing drops the
// current row, hence it is set again from m_wahl.
void QtProgTast::Zeigen() {
    m_liste->clear();
    for (const std::u16string& zeile : m_modell.m_liste)
        m_liste->addItem(kalw::ToQ(zeile));
    m_liste->setCurrentRow(m_modell.m_wahl);
}

// Hands the current row to the model first, because Aendern takes no argument; the row is -1 when
// none is current. The focus goes back to the list so that the keyboard can carry on there.
void QtProgTast::Aendern() {
    m_modell.m_wahl = m_liste->currentRow();
    m_modell.Aendern();
    Zeigen();
    m_liste->setFocus();
}

QtProgtaend::QtProgtaend(CProgtaend& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Ändern Programm-Tasten-Eintrag"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QLabel(kalw::ToQ(m_modell.Name()), this);
    m_name->setObjectName(QString::number(IDC_PROGTAEND_NAME));
    m_name->setTextFormat(Qt::PlainText);
    layout->addWidget(m_name);
    // The text is cut to PROGTAST_TEXTMAX UTF-16 units, the same limit the edit then sets for
    // typing.
    m_text = new QLineEdit(kalw::ToQ(m_modell.m_text.substr(0, PROGTAST_TEXTMAX)), this);
    m_text->setObjectName(QString::number(IDC_PROGTAEND_TEXT));
    m_text->setMaxLength(PROGTAST_TEXTMAX);
    m_text->setMinimumWidth(420);
    layout->addWidget(m_text);
    auto* knoepfe = new QDialogButtonBox(this);
    m_ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("ok"));
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    layout->addWidget(knoepfe);
    // The only place that writes the model; Abbrechen and Escape leave m_text as it was.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_modell.m_text = m_text->text().toStdU16String();
        done(kalw::ID_OK);
    });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
}

// Answers ID_OK however the form was closed, since its buttons have already acted on the model and
// there is nothing to cancel.
int ProgTast_Ausfuehren(CProgTast& modell) {
    QtProgTast form(modell, QApplication::activeWindow());
    form.exec();
    return kalw::ID_OK;
}

// Escape ends exec with 0, which also becomes ID_CANCEL here.
int Progtaend_Ausfuehren(CProgtaend& modell) {
    QtProgtaend form(modell, QApplication::activeWindow());
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
