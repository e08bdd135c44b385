// The form of the drag-and-drop question.
#include "dialogs/qt/fragdragdrop_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Puts a fixed question with Ja, Nein and Hilfe and reduces the outcome to two codes. The
// constructor builds the widgets; Ja and Nein end the modal loop through done(), whose argument
// exec() hands back to FragDragDrop_Ausfuehren. Title and text are constants of CFragDragDrop, so
// the model passed in is not read.
QtFragDragDrop::QtFragDragDrop(QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(kalw::ToQ(CFragDragDrop::TITEL));
    auto* layout = new QVBoxLayout(this);
    // The label shows "&&" as one ampersand.
    auto* text = new QLabel(kalw::ToQ(CFragDragDrop::TEXT), this);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(text);
    auto* knoepfe = new QDialogButtonBox(this);
    m_ja = knoepfe->addButton(QStringLiteral("Ja"), QDialogButtonBox::YesRole);
    m_nein = knoepfe->addButton(QStringLiteral("Nein"), QDialogButtonBox::NoRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    m_ja->setDefault(true);
    layout->addWidget(knoepfe);
    connect(m_ja, &QPushButton::clicked, this, [this] { done(kalw::ID_OK); });
    connect(m_nein, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(hilfe, &QPushButton::clicked, this, [] { theApp.Help_Kontext(HILFE_DIALOG + 133, HILFE_SEITE); });
}

int FragDragDrop_Ausfuehren(CFragDragDrop&) {
    QtFragDragDrop form(QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Escape or closing the window ends exec() with QDialog::Rejected, which is 0, so whatever is
    // not ID_OK counts as a no.
    return ergebnis == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
