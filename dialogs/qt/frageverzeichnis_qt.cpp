// The form of the directory question.
#include "dialogs/qt/frageverzeichnis_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Asks for a directory and closes on OK only once the model accepts it. The form is filled from
// the model when built; OK writes the field back and then lets OnOK() judge the model, while
// Abbrechen writes nothing. The model is held by reference and has to outlive the form.
constexpr uint32_t HILFE_FRAGEVERZ = HILFE_DIALOG + 178;
}

QtFrageVerzeichnis::QtFrageVerzeichnis(CFrageVerzeichnis& modell, QWidget* eltern)
    : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Einrichten eines Verzeichnisses"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kalw::ToQ(modell.m_label), this);
    label->setObjectName(QStringLiteral("label"));
    // Without this Qt would guess the format and render a caller's label that looks like markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_feld = new QLineEdit(kalw::ToQ(modell.m_verzeichnis), this);
    layout->addWidget(m_feld);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = knoepfe->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        // Written before the check because OnOK() has only the model to look at. After a refusal
        // followed by Abbrechen the model may hold the refused text, so the return code decides.
        m_modell.m_verzeichnis = kalw::FromQ(m_feld->text());
        // An empty or unusable directory keeps the dialog open; the check has said why.
        if (m_modell.OnOK()) done(kalw::ID_OK);
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { theApp.Help_Kontext(HILFE_FRAGEVERZ, HILFE_SEITE); });
}

int FrageVerzeichnis_Ausfuehren(CFrageVerzeichnis& modell) {
    QtFrageVerzeichnis form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Abbrechen and Escape both give 0; the other possible value is the ID_OK of the accepted
    // handler.
    return ergebnis == QDialog::Rejected ? kalw::ID_CANCEL : ergebnis;
}
