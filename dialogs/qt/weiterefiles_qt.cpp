// The form of the further-files dialog.
#include "dialogs/qt/weiterefiles_qt.h"

#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick one of the further files, in list order or sorted. Two list widgets share the
// place, and the model's m_sortiert decides which one is filled, shown and asked for the chosen
// row. Zeigen() rebuilds both after each change of the order. The chosen row reaches the model in
// Ok_Knopf(), just before the form ends.
QListWidget* WeitFiles_Liste(int id, QWidget* eltern) {
    auto* l = new QListWidget(eltern);
    l->setObjectName(QString::number(id));
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

} // namespace

QtWeitereFiles::QtWeitereFiles(CWeitereFiles& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Weitere Dateien"));
    auto* layout = new QVBoxLayout(this);
    m_unsortiert = WeitFiles_Liste(1047, this);
    m_sortiert = WeitFiles_Liste(1049, this);
    layout->addWidget(m_unsortiert);
    layout->addWidget(m_sortiert);

    auto* knoepfe = new QDialogButtonBox(this);
    m_ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // Created without a label; Zeigen() sets it, as the text changes with the order.
    m_sort = knoepfe->addButton(QString(), QDialogButtonBox::ActionRole);
    m_sort->setObjectName(QString::number(WEITFILES_SORTKNOPF));
    m_ok->setDefault(true);
    layout->addWidget(knoepfe);
    resize(560, 360);

    // Both lists are connected once, so the double click works in either order without
    // reconnecting.
    for (QListWidget* l : {m_unsortiert, m_sortiert})
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { Ok_Knopf(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Ok_Knopf(); });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(m_sort, &QPushButton::clicked, this, [this] {
        m_modell.SortUnsort();
        Zeigen();
    });
    Zeigen();
}

// The flag comes from the model, the two lists are the form's own. Zeigen() and Ok_Knopf() both go
// through here, so the row is read from the list that was filled.
QListWidget* QtWeitereFiles::Liste() const {
    return m_modell.m_sortiert ? m_sortiert : m_unsortiert;
}

void QtWeitereFiles::Zeigen() {
    m_sort->setText(kalw::ToQ(m_modell.KnopfText()));
    // Both are emptied although only one is refilled, so the hidden list keeps no lines of the
    // earlier order.
    m_unsortiert->clear();
    m_sortiert->clear();
    QListWidget* l = Liste();
    for (const std::u16string& z : m_modell.m_zeilen)
        l->addItem(kalw::ToQ(z));
    // Possible only after the lines are in; a row that does not exist cannot become current.
    l->setCurrentRow(m_modell.m_wahl);
    m_unsortiert->setVisible(l == m_unsortiert);
    m_sortiert->setVisible(l == m_sortiert);
}

// The stored row counts within m_zeilen in its present order. Without a current line, as in an
// empty list, currentRow() is -1 and is stored as such.
void QtWeitereFiles::Ok_Knopf() {
    m_modell.m_wahl = Liste()->currentRow();
    done(kalw::ID_OK);
}

int WeitereFiles_Ausfuehren(CWeitereFiles& modell) {
    QtWeitereFiles form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
