/*
 * Shows the name the user gave a button as its tooltip. actionEvent makes the toolbar the event
 * filter of the button behind each added action, and eventFilter turns that button's command id
 * into an index into the stored names.
 */
#include "shell/qt/leisten_toolbar_qt.h"

#include <QAction>
#include <QActionEvent>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

EigToolBar::EigToolBar(const QString& titel, QWidget* eltern) : QToolBar(titel, eltern) {}

void EigToolBar::Set_KnopfText(int i, const QString& text) {
    if (i >= 0 && i < KNOEPFE) m_knopftexte[static_cast<size_t>(i)] = text;
}

const QString& EigToolBar::KnopfText(int i) const {
    static const QString leer;
    return i >= 0 && i < KNOEPFE ? m_knopftexte[static_cast<size_t>(i)] : leer;
}

void EigToolBar::actionEvent(QActionEvent* e) {
    // The base class makes the button here; before this call widgetForAction would find none.
    QToolBar::actionEvent(e);
    // The tooltip requests of the buttons come here.
    if (e->type() == QEvent::ActionAdded)
        if (QWidget* knopf = widgetForAction(e->action())) knopf->installEventFilter(this);
}

bool EigToolBar::eventFilter(QObject* ziel, QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QToolBar::eventFilter(ziel, e);
    auto* knopf = qobject_cast<QToolButton*>(ziel);
    const QAction* a = knopf ? knopf->defaultAction() : nullptr;
    // No action or no number gives 0, which is out of range and goes to the base class; 32981
    // gives name 1.
    const int befehl = a ? a->data().toInt() : 0;
    if (befehl < ERSTER_BEFEHL || befehl >= ERSTER_BEFEHL + KNOEPFE) return QToolBar::eventFilter(ziel, e);
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), KnopfText(befehl - ERSTER_BEFEHL), knopf);
    return true;
}
