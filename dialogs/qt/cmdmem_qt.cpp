// The form of the command memory.
#include "dialogs/qt/cmdmem_qt.h"

#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Puts a form over a CCmdMem model, whose methods do the work behind the buttons. Ausfuehren is
// the common path: it copies the selected rows into m_wahl, calls the model's method, and then
// either ends the form with the result or lets Zeigen draw the model's new state. Both list
// widgets exist all the time, and the model's m_sortiert decides which one is visible and read.
// The form holds the model by reference, so the model must outlive it.
QListWidget* KdoMem_Liste(int id, QWidget* eltern) {
    auto* liste = new QListWidget(eltern);
    liste->setObjectName(QString::number(id));
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    liste->setMinimumSize(420, 260);
    return liste;
}

} // namespace

QtCmdMem::QtCmdMem(CCmdMem& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Kommandogedächtnis"));
    auto* layout = new QHBoxLayout(this);
    m_unsortiert = KdoMem_Liste(IDC_KDOMEM_LISTE, this);
    m_sortiert = KdoMem_Liste(IDC_KDOMEM_SORTLISTE, this);
    layout->addWidget(m_unsortiert, 1);
    layout->addWidget(m_sortiert, 1);
    auto* spalte = new QVBoxLayout;
    // The rows appear from top to bottom in this order. Each id is also the key for Knopf, whose
    // result is used unchecked below, so an id needed there must have a row here.
    const std::pair<int, const char*> knoepfe[] = {
        {kalw::ID_OK, "OK"},
        {kalw::ID_CANCEL, "Abbrechen"},
        {IDC_KDOMEM_LOESCHEN, "&Löschen"},
        {IDC_KDOMEM_ALLELOESCHEN, "Alle l&öschen"},
        {IDC_KDOMEM_LADEN, "La&den"},
        {IDC_KDOMEM_SICHERN, "S&ichern"},
        {IDC_KDOMEM_KOPIEREN, "&Kopieren"},
        {IDC_KDOMEM_SORT, "&Sort-Unsort"},
    };
    for (const auto& [id, text] : knoepfe) {
        auto* knopf = new QPushButton(QString::fromUtf8(text), this);
        knopf->setObjectName(QString::number(id));
        spalte->addWidget(knopf);
        m_knoepfe.emplace_back(id, knopf);
    }
    spalte->addStretch(1);
    layout->addLayout(spalte);
    Knopf(kalw::ID_OK)->setDefault(true);

    connect(Knopf(kalw::ID_OK), &QPushButton::clicked, this, [this] { Ausfuehren(&CCmdMem::OK); });
    // Abbrechen goes past Ausfuehren: no method of the model runs, and m_wahl keeps what the last
    // action left in it.
    connect(Knopf(kalw::ID_CANCEL), &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(Knopf(IDC_KDOMEM_LOESCHEN), &QPushButton::clicked, this,
            [this] { Ausfuehren(&CCmdMem::Loeschen); });
    connect(Knopf(IDC_KDOMEM_ALLELOESCHEN), &QPushButton::clicked, this,
            [this] { Ausfuehren(&CCmdMem::AlleLoeschen); });
    connect(Knopf(IDC_KDOMEM_LADEN), &QPushButton::clicked, this, [this] { Ausfuehren(&CCmdMem::Laden); });
    connect(Knopf(IDC_KDOMEM_SICHERN), &QPushButton::clicked, this,
            [this] { Ausfuehren(&CCmdMem::Sichern); });
    connect(Knopf(IDC_KDOMEM_KOPIEREN), &QPushButton::clicked, this,
            [this] { Ausfuehren(&CCmdMem::Kopieren); });
    connect(Knopf(IDC_KDOMEM_SORT), &QPushButton::clicked, this,
            [this] { Ausfuehren(&CCmdMem::SortUnsort); });
    for (QListWidget* liste : {m_unsortiert, m_sortiert}) {
        liste->installEventFilter(this);
        connect(liste, &QListWidget::itemDoubleClicked, this, [this, liste](QListWidgetItem* eintrag) {
            // The clicked row goes to the model directly, without the selection being copied to
            // m_wahl. On KDOMEM_BLEIBT the form stays open and is not drawn anew.
            const int rc = m_modell.Doppelklick(liste->row(eintrag));
            if (rc != KDOMEM_BLEIBT) done(rc);
        });
    }

    // Last in the constructor, because Zeigen needs both lists and the sort button, and Init has
    // to set up the model before it is shown.
    m_modell.Init();
    Zeigen();
}

QListWidget* QtCmdMem::Liste() const {
    // The model's m_sortiert is a flag, the form's member of that name a widget. The answer
    // changes when a method switches the flag.
    return m_modell.m_sortiert ? m_sortiert : m_unsortiert;
}

QPushButton* QtCmdMem::Knopf(int id) const {
    for (const auto& [k, knopf] : m_knoepfe)
        if (k == id) return knopf;
    return nullptr;
}

bool QtCmdMem::eventFilter(QObject* objekt, QEvent* ereignis) {
    // The Delete key inside a list acts as "&Löschen".
    if (ereignis->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_Delete &&
        (objekt == m_unsortiert || objekt == m_sortiert)) {
        Ausfuehren(&CCmdMem::Loeschen);
        // The key counts as handled, so the list itself does not see it.
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void QtCmdMem::Ausfuehren(int (CCmdMem::*knopf)()) {
    // Collected before the call, since the method may switch the mode and Liste would then return
    // the other widget. Selected rows 1 and 3 give m_wahl {1, 3}, in ascending order; no selection
    // gives an empty m_wahl.
    m_modell.m_wahl.clear();
    QListWidget* liste = Liste();
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected()) m_modell.m_wahl.push_back(i);
    const int rc = (m_modell.*knopf)();
    if (rc != KDOMEM_BLEIBT) {
        done(rc);
        return;
    }
    Zeigen();
}

void QtCmdMem::Zeigen() {
    m_unsortiert->setVisible(!m_modell.m_sortiert);
    m_sortiert->setVisible(m_modell.m_sortiert != 0);
    Knopf(IDC_KDOMEM_SORT)->setText(kalw::ToQ(m_modell.SortText()));
    QListWidget* liste = Liste();
    // The hidden list is emptied too, so no outdated lines wait in it for the next switch.
    for (QListWidget* l : {m_unsortiert, m_sortiert})
        if (l != liste) l->clear();
    liste->clear();
    for (const std::u16string& zeile : m_modell.m_liste)
        liste->addItem(kalw::ToQ(zeile));
    // m_wahl is now what the method left in it and may not fit the list any more: with 4 lines
    // remaining, an index 4 is skipped.
    for (int i : m_modell.m_wahl)
        if (i >= 0 && i < liste->count()) liste->item(i)->setSelected(true);
    // Current alone moves the keyboard position to the first chosen row and leaves the selection
    // just made as it is.
    if (!m_modell.m_wahl.empty() && m_modell.m_wahl[0] < liste->count())
        liste->setCurrentRow(m_modell.m_wahl[0], QItemSelectionModel::Current);
}

int CmdMem_Ausfuehren(CCmdMem& modell) {
    QtCmdMem form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Any result but ID_OK, including the 0 that Escape gives, comes back as ID_CANCEL.
    return ergebnis == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
