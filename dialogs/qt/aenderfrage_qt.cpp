// The form of the changed-file question.
#include "dialogs/qt/aenderfrage_qt.h"

#include "shell/hilfe.h"
#include "shell/kalapp.h"
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

} // namespace

// Shows the texts of the model and turns each answer button into the result code that ends the
// form. The constructor copies the file name, message and times into labels once, and Knopf finds
// a button by the same codes. AenderFrage_Ausfuehren runs the form and replaces Qt's own rejection
// code, so its caller gets a kalw code or AENDFRAGE_NICHTMEHR.
QtAenderFrage::QtAenderFrage(const CCheckModify& modell, QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Datei wurde außerhalb des Arbeitsbereichs geändert"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(kalw::ToQ(modell.m_dateiname), this);
    name->setObjectName(QStringLiteral("dateiname"));
    // Without this a name or message that looks like HTML would be drawn as rich text.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    auto* meldung = new QLabel(kalw::ToQ(modell.m_meldung), this);
    meldung->setObjectName(QStringLiteral("meldung"));
    meldung->setTextFormat(Qt::PlainText);
    layout->addWidget(meldung);
    auto* zeiten = new QGridLayout;
    zeiten->addWidget(new QLabel(QStringLiteral("Eingelesene Version:"), this), 0, 0);
    auto* gelesen = new QLabel(kalw::ToQ(modell.m_zeitgelesen), this);
    gelesen->setObjectName(QStringLiteral("zeitgelesen"));
    zeiten->addWidget(gelesen, 0, 1);
    zeiten->addWidget(new QLabel(QStringLiteral("Geänderte Version:"), this), 1, 0);
    auto* geaendert = new QLabel(kalw::ToQ(modell.m_zeitgeaendert), this);
    geaendert->setObjectName(QStringLiteral("zeitgeaendert"));
    zeiten->addWidget(geaendert, 1, 1);
    layout->addLayout(zeiten);

    // The box places the buttons by role in the platform's manner, so the order of the addButton
    // calls alone does not fix their order on screen.
    auto* knoepfe = new QDialogButtonBox(this);
    m_ja = knoepfe->addButton(QStringLiteral("&Ja"), QDialogButtonBox::YesRole);
    m_nein = knoepfe->addButton(QStringLiteral("&Nein"), QDialogButtonBox::NoRole);
    m_nichtmehr = knoepfe->addButton(QStringLiteral("Nein, nicht mehr fragen"), QDialogButtonBox::NoRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    // Enter answers Nein unless the focus has moved to another button.
    m_nein->setDefault(true);
    layout->addWidget(knoepfe);
    // An answer code must not be 0: that is QDialog::Rejected, which AenderFrage_Ausfuehren turns
    // into ID_CANCEL.
    connect(m_ja, &QPushButton::clicked, this, [this] { done(kalw::ID_YES); });
    connect(m_nein, &QPushButton::clicked, this, [this] { done(kalw::ID_NO); });
    connect(m_nichtmehr, &QPushButton::clicked, this, [this] { done(AENDFRAGE_NICHTMEHR); });
    // Help does not call done, so the question stays open.
    connect(hilfe, &QPushButton::clicked, this, [] { theApp.Help_Kontext(HILFE_AENDERFRAGE, HILFE_SEITE); });
}

// Hilfe has no answer code and cannot be fetched here; a code without a button gives null.
QPushButton* QtAenderFrage::Knopf(int ergebnis) const {
    switch (ergebnis) {
    case kalw::ID_YES:
        return m_ja;
    case kalw::ID_NO:
        return m_nein;
    case AENDFRAGE_NICHTMEHR:
        return m_nichtmehr;
    default:
        return nullptr;
    }
}

int AenderFrage_Ausfuehren(CCheckModify& modell) {
    QtAenderFrage form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == QDialog::Rejected ? kalw::ID_CANCEL : ergebnis;
}
