// The forms of the multi-file dialogs.
#include "dialogs/qt/rewrdialoge_qt.h"

#include "fileio/rewrite.h"
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// QDialog::reject (Escape, the close button) ends with 0.
int Ergebnis(int exec, int abbruch) {
    // Results other than 0 pass through unchanged, so an id given to done reaches the caller as it
    // is.
    return exec == QDialog::Rejected ? abbruch : exec;
}

} // namespace

// Copies the model into the widgets once; from then on the widgets hold the state until
// Uebernehmen writes it back on OK.
QtRewrFrag::QtRewrFrag(CRewrFrag& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Speichern mehrfach - REWRITE"));
    auto* layout = new QVBoxLayout(this);
    m_original = new QRadioButton(QStringLiteral("Original-Dateien überschreiben"), this);
    m_anderes = new QRadioButton(QStringLiteral("In anderes Verzeichnis schreiben"), this);
    m_verz = new QLineEdit(kalw::ToQ(modell.m_verzeichnis), this);
    // Setting the limit after the text also cuts a directory that is already longer than VERZ_MAX.
    m_verz->setMaxLength(static_cast<int>(CRewrFrag::VERZ_MAX));
    m_struktur = new QCheckBox(QStringLiteral("Original-Verzeichnisstruktur übernehmen"), this);
    m_struktur->setChecked(modell.m_struktur != 0);
    (modell.m_modus == 1 ? m_anderes : m_original)->setChecked(true);
    layout->addWidget(m_original);
    layout->addWidget(m_anderes);
    layout->addWidget(m_verz);
    layout->addWidget(m_struktur);
    auto* gruppe =
        new QGroupBox(QStringLiteral("Bei Schreibfehler in anderen Arbeitsbereich kopieren"), this);
    auto* glayout = new QVBoxLayout(gruppe);
    m_fehlerarb = new QComboBox(gruppe);
    for (const std::u16string& t : modell.m_fehlerarbs)
        m_fehlerarb->addItem(kalw::ToQ(t));
    // The index counts in the order of m_fehlerarbs, so the entries have to be in the box before
    // it is set.
    m_fehlerarb->setCurrentIndex(modell.m_fehlerindex);
    glayout->addWidget(m_fehlerarb);
    layout->addWidget(gruppe);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = knoepfe->button(QDialogButtonBox::Ok);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(knoepfe);
    // The two radio buttons share a parent and exclude each other, so m_original toggles on every
    // switch and one connection covers both directions. The first choice was made before this
    // connection, which is why Modus_Zeigen is called once more at the end.
    connect(m_original, &QRadioButton::toggled, this, [this] { Modus_Zeigen(); });
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        Uebernehmen();
        done(kalw::ID_OK);
    });
    // Leaves without Uebernehmen, so the model keeps its old values; the 0 from reject becomes
    // ID_CANCEL in Ergebnis.
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Modus_Zeigen();
}

// Directory and structure can be edited only while the other directory is chosen. Disabling keeps
// their contents, and Uebernehmen stores them in either mode.
void QtRewrFrag::Modus_Zeigen() {
    const bool anderes = m_anderes->isChecked();
    m_verz->setEnabled(anderes);
    m_struktur->setEnabled(anderes);
}

void QtRewrFrag::Uebernehmen() {
    m_modell.m_modus = m_anderes->isChecked() ? 1 : 0;
    m_modell.m_verzeichnis = kalw::FromQ(m_verz->text());
    m_modell.m_struktur = m_struktur->isChecked() ? 1 : 0;
    // An empty box reports -1, which is stored as 0.
    m_modell.m_fehlerindex = std::max(0, m_fehlerarb->currentIndex());
}

// Shows the model's lines in their order, so the row number is also the index that goes back in
// m_auswahl.
QtRewrList::QtRewrList(CRewrList& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Liste der Dateien im REWRITE-Arbeitsbereich"));
    auto* layout = new QVBoxLayout(this);
    m_liste = new QListWidget(this);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::u16string& z : modell.m_zeilen)
        m_liste->addItem(kalw::ToQ(z));
    // A negative m_auswahl means that no row is preselected.
    if (modell.m_auswahl >= 0) m_liste->setCurrentRow(modell.m_auswahl);
    layout->addWidget(m_liste);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(knoepfe);
    // Shared by the OK button and a double click, so both store the row before the form ends.
    auto ok = [this] {
        m_modell.m_auswahl = m_liste->currentRow();
        done(kalw::ID_OK);
    };
    connect(knoepfe, &QDialogButtonBox::accepted, this, ok);
    connect(m_liste, &QListWidget::itemDoubleClicked, this, ok);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Takes the model as const and keeps no reference to it: the answer is solely the result passed to
// done.
QtRewrOvr::QtRewrOvr(const CRewrOvr& modell, QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Überschreiben bei REWRITE"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(kalw::ToQ(modell.m_text), this);
    text->setObjectName(QStringLiteral("frage"));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* knoepfe = new QDialogButtonBox(this);
    // The order matters only for the display; the second value of each pair is what exec returns.
    const std::pair<const char*, int> liste[] = {{"&Ja", kalw::ID_YES},
                                                 {"&Nein", kalw::ID_NO},
                                                 {"J&a Alle", REWR_JAALLE},
                                                 {"N&ein Alle", REWR_NEINALLE},
                                                 {"A&bbrechen", kalw::ID_CANCEL}};
    for (const auto& [name, id] : liste) {
        // With ActionRole the box emits neither accepted nor rejected, so each button ends the
        // form through its own connection with its own id.
        QPushButton* k = knoepfe->addButton(QString::fromUtf8(name), QDialogButtonBox::ActionRole);
        // Knopf finds the button by this property.
        k->setProperty("ergebnis", id);
        // Keeps the default on Ja; an auto-default button would take it over on getting the focus.
        k->setAutoDefault(false);
        // A plain copy, because a structured binding can't be captured by a lambda before C++20.
        const int ergebnis = id;
        connect(k, &QPushButton::clicked, this, [this, ergebnis] { done(ergebnis); });
    }
    layout->addWidget(knoepfe);
    // Needs the finished loop above, as Knopf would return nullptr before the button exists.
    Knopf(kalw::ID_YES)->setDefault(true);
}

// The buttons are children of the button box, not of the form; findChildren reaches them because
// it searches recursively. A button without the property would count as 0.
QPushButton* QtRewrOvr::Knopf(int ergebnis) const {
    for (QPushButton* k : findChildren<QPushButton*>())
        if (k->property("ergebnis").toInt() == ergebnis) return k;
    return nullptr;
}

// The form lives on the stack for the length of exec, and the model has the new values only when
// the result is ID_OK.
int RewrFrag_Ausfuehren(CRewrFrag& modell) {
    QtRewrFrag form(modell, QApplication::activeWindow());
    return Ergebnis(form.exec(), kalw::ID_CANCEL);
}

int RewrList_Ausfuehren(CRewrList& modell) {
    QtRewrList form(modell, QApplication::activeWindow());
    return Ergebnis(form.exec(), kalw::ID_CANCEL);
}

// A click on "J&a Alle" comes back as REWR_JAALLE, while Escape gives the same ID_CANCEL as
// Abbrechen.
int RewrOvr_Ausfuehren(CRewrOvr& modell) {
    QtRewrOvr form(modell, QApplication::activeWindow());
    return Ergebnis(form.exec(), kalw::ID_CANCEL);
}
