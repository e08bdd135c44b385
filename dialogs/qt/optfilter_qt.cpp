// The forms of the filter page and its entry dialogs. The page's lines live in
// the model; the list widget only shows them and reports the selection, so each
// button takes the selection, runs the model's action and shows the lines again.
#include "dialogs/qt/optfilter_qt.h"

#include "dialogs/qt/dialoghost_qt.h"
#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cassert>

namespace {

// What differs between the entry dialogs by kind: the control id of the text field, the window
// title and the label, both in UTF-8.
struct EintragArt {
    int feld;
    const char* titel;
    const char* text;
};

// The delete dialog is the default branch, so any kind other than Filtern and Filterm gets its
// field and texts too.
EintragArt Art(const CFilterEintrag& m) {
    switch (m.Kind()) {
    case kalw::DialogKind::Filtern:
        return {IDC_FILTERN_TEXT, "Neuzugang Filter-Eintrag", "Bitte geben Sie den neuen Filter-Eintrag ein"};
    case kalw::DialogKind::Filterm:
        return {IDC_FILTERM_TEXT, "Ändern Filter-Eintrag", "Filter-Eintrag, der zu ändern ist"};
    default:
        return {IDC_FILTERD_TEXT, "Löschen Filter-Eintrag", "Filter-Eintrag, der gelöscht werden soll"};
    }
}

} // namespace

QtFilterEintrag::QtFilterEintrag(CFilterEintrag& modell, QWidget* eltern)
    : QDialog(eltern), m_modell(modell) {
    const EintragArt art = Art(modell);
    setWindowTitle(QString::fromUtf8(art.titel));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8(art.text), this);
    layout->addWidget(label);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(art.feld));
    // A line read from the settings may be longer than one typed here: it is shown whole, never cut.
    m_text->setMaxLength(std::max(FILTER_EINTRAGMAX, static_cast<int>(modell.m_text.size())));
    // Must follow setMaxLength, because setText cuts to the limit in force. An entry 5 characters
    // over FILTER_EINTRAGMAX raises the limit by just these 5.
    m_text->setText(kalw::ToQ(modell.m_text));
    m_text->setMinimumWidth(420);
    // An entry to be deleted is only shown for confirmation.
    m_text->setReadOnly(modell.Kind() == kalw::DialogKind::Filterd);
    label->setBuddy(m_text);
    layout->addWidget(m_text);

    // Only a CFiltern has a place to insert at. For other models the radio buttons are not
    // created, and OK() repeats the cast before it touches them.
    if (auto* n = dynamic_cast<CFiltern*>(&modell)) {
        auto* gruppe = new QGroupBox(QStringLiteral("Einfüge-Ort"), this);
        auto* spalte = new QVBoxLayout(gruppe);
        const std::pair<int, const char*> radios[] = {{IDC_FILTERN_VOR, "&Vor aktueller Selektion"},
                                                      {IDC_FILTERN_NACH, "&Nach aktueller Selektion"}};
        for (int i = 0; i < 2; ++i) {
            m_ort[i] = new QRadioButton(QString::fromUtf8(radios[i].second), gruppe);
            m_ort[i]->setObjectName(QString::number(radios[i].first));
            spalte->addWidget(m_ort[i]);
        }
        // Any value of m_ort but 1 preselects "Vor".
        m_ort[n->m_ort == 1 ? 1 : 0]->setChecked(true);
        layout->addWidget(gruppe);
    }

    auto* knoepfe = new QDialogButtonBox(this);
    m_ok = knoepfe->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* hilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    m_ok->setObjectName(QStringLiteral("ok"));
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    hilfe->setObjectName(QStringLiteral("hilfe"));
    m_ok->setDefault(true);
    layout->addWidget(knoepfe);

    connect(m_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    // Copied now, so that the help button's lambda needs neither the form nor the model.
    const int nr = modell.DialogNr();
    connect(hilfe, &QPushButton::clicked, this,
            [nr] { theApp.Help_Kontext(HILFE_DIALOG + nr, HILFE_SEITE); });
}

void QtFilterEintrag::OK() {
    // The fields go into the model before its OK() checks them. After a rejected entry m_text
    // already holds the rejected text, even if the user then cancels; callers have to go by the
    // result.
    if (m_modell.Kind() != kalw::DialogKind::Filterd) m_modell.m_text = m_text->text().toStdU16String();
    if (auto* n = dynamic_cast<CFiltern*>(&m_modell)) n->m_ort = m_ort[1]->isChecked() ? 1 : 0;
    // A malformed entry has been reported by the model: the dialog stays for a correction.
    if (m_modell.OK()) done(kalw::ID_OK);
}

void QtFilterEintrag::keyPressEvent(QKeyEvent* e) {
    // F1 is offered to the help first. All other keys go to QDialog, which handles Enter and
    // Escape.
    if (kalw::Qt_F1Hilfe(*this, *e)) return;
    QDialog::keyPressEvent(e);
}

int FilterEintrag_Ausfuehren(CFilterEintrag& modell) {
    QtFilterEintrag form(modell, QApplication::activeWindow());
    // Escape ends exec() with 0, which becomes ID_CANCEL here.
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}

QtOptFilter::QtOptFilter(COptFilter& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
    auto* layout = new QHBoxLayout(this);
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QString::number(IDC_FILTER_LISTE));
    layout->addWidget(m_liste, 1);
    auto* spalte = new QVBoxLayout;
    const std::pair<int, const char*> knoepfe[] = {
        {IDC_FILTER_NEU, "&Neu"}, {IDC_FILTER_AENDERN, "&Ändern"}, {IDC_FILTER_LOESCHEN, "&Löschen"}};
    // Runs parallel to knoepfe: the button at index i calls the action at index i, so both tables
    // must keep the same order and length.
    void (COptFilter::*aktionen[])() = {&COptFilter::Neu, &COptFilter::Aendern, &COptFilter::Loeschen};
    for (int i = 0; i < 3; ++i) {
        auto* knopf = new QPushButton(QString::fromUtf8(knoepfe[i].second), this);
        knopf->setObjectName(QString::number(knoepfe[i].first));
        // Enter in the page must not end the sheet.
        knopf->setAutoDefault(false);
        spalte->addWidget(knopf);
        connect(knopf, &QPushButton::clicked, this, [this, a = aktionen[i]] { Knopf(a); });
    }
    spalte->addStretch(1);
    layout->addLayout(spalte);
    // A double click on a line does the same as the "Ändern" button.
    connect(m_liste, &QListWidget::itemDoubleClicked, this, [this] { Knopf(&COptFilter::Aendern); });

    // Through these two hooks the model can fetch the selection or have its lines shown again
    // without knowing the widget.
    m_seite.m_nehmen = [this] { Nehmen(); };
    m_seite.m_zeigen = [this] { Zeigen(); };
    Zeigen();
}

// The hooks capture this widget and would dangle after it is gone. Since the destructor writes to
// the page's model, the model must outlive the widget.
QtOptFilter::~QtOptFilter() {
    m_seite.m_nehmen = nullptr;
    m_seite.m_zeigen = nullptr;
}

void QtOptFilter::Zeigen() {
    // Clearing also loses the list's current row. m_wahl is not touched by this, as no signal
    // writes it, and restores the row below; -1 leaves no row current.
    m_liste->clear();
    for (const std::u16string& zeile : m_seite.m_zeilen)
        m_liste->addItem(kalw::ToQ(zeile));
    m_liste->setCurrentRow(m_seite.m_wahl);
}

void QtOptFilter::Nehmen() {
    // currentRow() is -1 when the list is empty or has no current row, so the actions must cope
    // with -1.
    m_seite.m_wahl = m_liste->currentRow();
}

void QtOptFilter::Knopf(void (COptFilter::*aktion)()) {
    // The action works on m_wahl, so the selection is taken first; afterwards the list is rebuilt
    // from whatever lines and selection the action left.
    Nehmen();
    (m_seite.*aktion)();
    Zeigen();
    // The click moved the focus to the button; back in the list, the arrow keys work on the lines
    // again.
    m_liste->setFocus();
}

QWidget* OptForm_Filter(OptSeite& seite, QWidget* eltern) {
    auto* filter = dynamic_cast<COptFilter*>(&seite);
    assert(filter);
    // Where assert is compiled out, a page of another type gets an empty widget, so the caller
    // never receives a null pointer.
    if (!filter) return new QWidget(eltern);
    return new QtOptFilter(*filter, eltern);
}
