// The form of the tree window's selection dialog.
#include "dialogs/qt/treefilter_qt.h"

#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a search expression and ends with the id of the action chosen. The field starts with
// the model's expression; Knopf() writes it back and lets the model check it before the form may
// close. Switching the selection off and cancelling go around that check and leave the model's
// expression as it was. The caller gets one of the three action ids or ID_CANCEL.
QtTreeFilter::QtTreeFilter(CTreeFilter& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Auswahl von Tree-Elementen"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Suchbegriff"), this);
    layout->addWidget(label);
    m_ausdruck = new QLineEdit(this);
    m_ausdruck->setObjectName(QStringLiteral("1531"));
    // Set before the text, so the limit also cuts a longer expression coming from the model.
    m_ausdruck->setMaxLength(TREEFILTER_MAXLEN);
    m_ausdruck->setText(kalw::ToQ(m_modell.m_ausdruck));
    label->setBuddy(m_ausdruck);
    layout->addWidget(m_ausdruck);

    auto* knoepfe = new QDialogButtonBox(this);
    m_filter = knoepfe->addButton(QStringLiteral("Filter"), QDialogButtonBox::ActionRole);
    m_suchen = knoepfe->addButton(QStringLiteral("Suchen"), QDialogButtonBox::ActionRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // Switching the selection off needs no term: it ends the form without a check.
    m_aus = new QPushButton(QStringLiteral("Auswahl ausschalten\nAlle Dateien anzeigen"), this);
    m_aus->setObjectName(QString::number(TREEFILTER_AUS));
    layout->addWidget(m_aus);
    m_filter->setObjectName(QString::number(TREEFILTER_FILTER));
    m_suchen->setObjectName(QString::number(TREEFILTER_SUCHEN));
    // Enter in the field therefore filters rather than searches.
    m_filter->setDefault(true);
    layout->addWidget(knoepfe);
    setMinimumWidth(420);

    connect(m_filter, &QPushButton::clicked, this, [this] { Knopf(TREEFILTER_FILTER); });
    connect(m_suchen, &QPushButton::clicked, this, [this] { Knopf(TREEFILTER_SUCHEN); });
    connect(m_aus, &QPushButton::clicked, this, [this] { done(TREEFILTER_AUS); });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
}

// Stores the expression even when the check then fails. In that case done() is not called and the
// form stays open for another try.
void QtTreeFilter::Knopf(int id) {
    m_modell.m_ausdruck = m_ausdruck->text().toStdU16String();
    if (m_modell.Pruefen()) done(id);
}

// Lets only the three known ids through. The 0 of a rejected form, like any other value, becomes
// ID_CANCEL, so callers need to handle no further result.
int TreeFilter_Ausfuehren(CTreeFilter& modell) {
    QtTreeFilter form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == TREEFILTER_FILTER || ergebnis == TREEFILTER_SUCHEN || ergebnis == TREEFILTER_AUS
               ? ergebnis
               : kalw::ID_CANCEL;
}
