// The forms of the small questions of commands and procedures.
#include "dialogs/qt/kdofragen_qt.h"

#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The edit controls break lines with LF, the question and the answer with CR LF.
QString Frage_Anzeige(const std::u16string& text) {
    QString s = kalw::ToQ(text);
    // Only the CR LF pairs change, a lone CR or LF stays. "a\r\nb" (4 characters) becomes "a\nb"
    // (3), so on the screen a line break counts as one character.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// The id becomes the objectName, by which the control can be found again; the parent owns the
// field.
QPlainTextEdit* Frage_Feld(int id, QWidget* eltern) {
    auto* feld = new QPlainTextEdit(eltern);
    feld->setObjectName(QString::number(id));
    // Tab moves on to the next control instead of inserting a tab character, so the buttons can be
    // reached from the keyboard.
    feld->setTabChangesFocus(true);
    feld->setMinimumSize(420, 90);
    return feld;
}

// Ends a form with the model's answer unless it stays open (-1).
void Frage_Ende(QDialog* form, int rc) {
    // done() hides the form and makes rc the return value of exec(). With -1 nothing happens, the
    // event loop goes on and the user can choose again.
    if (rc >= 0) form->done(rc);
}

// Every result but 0 passes unchanged. A form that itself ends with done(0) therefore cannot be
// told from Escape: its caller gets ID_CANCEL too.
int Frage_Ergebnis(int ergebnis) {
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == 0 ? kalw::ID_CANCEL : ergebnis;
}

} // namespace

// Finds only buttons made by Neuer_Knopf. An unknown id gives nullptr, which the constructors
// below don't test, so they ask for a button only after creating it.
QPushButton* QtFrageForm::Knopf(int id) const {
    for (const auto& [k, knopf] : m_knoepfe)
        if (k == id) return knopf;
    return nullptr;
}

// Builds and lays out the two buttons but connects neither them nor the box's signals. Each form
// has to connect both clicked signals itself, because what OK stores and which result is returned
// differ from form to form.
QtFrageForm::KnopfReihe QtFrageForm::OkAbbrechen() {
    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* ok = Neuer_Knopf(kalw::ID_OK, QStringLiteral("OK"));
    QPushButton* abbrechen = Neuer_Knopf(kalw::ID_CANCEL, QStringLiteral("Abbrechen"));
    knoepfe->addButton(ok, QDialogButtonBox::AcceptRole);
    knoepfe->addButton(abbrechen, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    return {knoepfe, ok, abbrechen};
}

QPushButton* QtFrageForm::Neuer_Knopf(int id, const QString& text) {
    auto* knopf = new QPushButton(text, this);
    knopf->setObjectName(QString::number(id));
    // The list keeps plain pointers for Knopf(); the buttons belong to the form through Qt's
    // parent chain and are not deleted through the list.
    m_knoepfe.emplace_back(id, knopf);
    return knopf;
}

// ---- CREATE's question ----

QtCreafrag::QtCreafrag(CCreafrag& modell, QWidget* eltern) : QtFrageForm(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Frage an den Benutzer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Frage-Text"), this));
    m_frage = Frage_Feld(IDC_CREAFRAG_FRAGE, this);
    m_frage->setReadOnly(true);
    // The cut is made on the model's text, before the line breaks are converted, so a CR LF counts
    // as two characters here. A shorter question is taken whole.
    m_frage->setPlainText(Frage_Anzeige(m_modell.m_frage.substr(0, CREAFRAG_MAX)));
    layout->addWidget(m_frage);
    layout->addWidget(new QLabel(QStringLiteral("Antwort-Text"), this));
    m_antwort = Frage_Feld(IDC_CREAFRAG_ANTWORT, this);
    m_antwort->setPlainText(Frage_Anzeige(m_modell.m_antwort));
    layout->addWidget(m_antwort);
    // The edit holds at most CREAFRAG_MAX characters, as the field it stands for.
    connect(m_antwort, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_antwort->toPlainText();
        // setPlainText below emits textChanged again and so enters this lambda a second time. By
        // then the text has exactly CREAFRAG_MAX characters, and this return ends the recursion.
        if (text.size() <= static_cast<qsizetype>(CREAFRAG_MAX)) return;
        // The excess is always dropped at the end of the text, even when the new characters were
        // typed or pasted in the middle.
        m_antwort->setPlainText(text.left(static_cast<qsizetype>(CREAFRAG_MAX)));
        // setPlainText puts the cursor at the start; without this step the next character typed
        // would land in front of the text.
        m_antwort->moveCursor(QTextCursor::End);
    });
    auto [knoepfe, ok, abbrechen] = OkAbbrechen();
    layout->addWidget(knoepfe);
    connect(ok, &QPushButton::clicked, this, [this] {
        QString s = m_antwort->toPlainText();
        // Undoes Frage_Anzeige for the model: "a\nb" goes back as "a\r\nb". toPlainText delivers
        // breaks as a bare LF, so no CR is doubled.
        s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // The model's answer is written here only; Abbrechen and Escape leave it as it was.
        m_modell.m_antwort = s.toStdU16String();
        done(kalw::ID_OK);
    });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    // The read-only question was created first and would otherwise come first in the focus order.
    m_antwort->setFocus();
}

// ---- The page question ----

QtPrtWeiter::QtPrtWeiter(QWidget* eltern) : QtFrageForm(eltern) {
    setWindowTitle(QStringLiteral("Protokoll-Ausgabe fortsetzen ?"));
    auto* layout = new QHBoxLayout(this);
    // The id of the button is itself the answer, so this form needs no model. The texts are UTF-8
    // because of the umlaut and are decoded with fromUtf8 below.
    const std::pair<int, const char*> knoepfe[] = {
        {kalw::ID_OK, "&Nächste Seite"},
        {kalw::ID_CANCEL, "&Abbrechen"},
        {IDC_PRTALLES, "A&lles"},
    };
    for (const auto& [id, text] : knoepfe) {
        QPushButton* knopf = Neuer_Knopf(id, QString::fromUtf8(text));
        layout->addWidget(knopf);
        // The init capture id = id copies the value: a structured binding cannot be captured by
        // its plain name in C++17, and the loop variable is gone when the click comes.
        connect(knopf, &QPushButton::clicked, this, [this, id = id] { done(id); });
    }
    Knopf(kalw::ID_OK)->setDefault(true);
}

// ---- The interrupt dialog ----

QtPrWaAbr::QtPrWaAbr(CPrWaAbr& modell, QWidget* eltern) : QtFrageForm(eltern) {
    setWindowTitle(QStringLiteral("Unterbrechung auslösen"));
    auto* layout = new QVBoxLayout(this);
    // Has to run before the table below, which copies the three enable flags. A later change of
    // them in the model no longer reaches the buttons.
    modell.Init();
    const struct {
        int id;
        const char* text;
        bool frei;
    } knoepfe[] = {
        {IDC_PRWA_PROZEDUR, "&Prozedur abbrechen", modell.m_prozfrei},
        {IDC_PRWA_WAIT, "&Wait abbrechen", modell.m_waitfrei},
        {IDC_PRWA_DATEIEN, "&Fstat / Read abbrechen", modell.m_dateifrei},
        {kalw::ID_CANCEL, "&Nichts abbrechen", true},
    };
    for (const auto& k : knoepfe) {
        QPushButton* knopf = Neuer_Knopf(k.id, QString::fromUtf8(k.text));
        knopf->setEnabled(k.frei);
        // Otherwise a button in a dialog becomes the default as soon as it has the focus. The
        // default is meant to stay on "Nichts abbrechen", set after the loop.
        knopf->setAutoDefault(false);
        layout->addWidget(knopf);
        // The model translates the button's id into the form's result. It is captured by reference
        // and must outlive the form.
        connect(knopf, &QPushButton::clicked, this, [this, &modell, id = k.id] { done(modell.Knopf(id)); });
    }
    Knopf(kalw::ID_CANCEL)->setDefault(true);
}

// ---- The trace functions ----

QtDebugOpt::QtDebugOpt(CDebugOpt& modell, QWidget* eltern) : QtFrageForm(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Trace-Funktionen"));
    auto* layout = new QVBoxLayout(this);
    auto* datei = new QFormLayout;
    m_datei = new QLineEdit(kalw::ToQ(m_modell.m_datei), this);
    m_datei->setObjectName(QString::number(IDC_DEBUG_DATEI));
    m_datei->setMinimumWidth(300);
    datei->addRow(QStringLiteral("Trace-Datei:"), m_datei);
    layout->addLayout(datei);
    m_aktiv = new QCheckBox(QStringLiteral("Ausgabe in Datei aktivieren"), this);
    m_aktiv->setObjectName(QString::number(IDC_DEBUG_AKTIV));
    m_aktiv->setChecked(m_modell.m_aktiv != 0);
    layout->addWidget(m_aktiv);
    auto* modus = new QHBoxLayout;
    m_ueber = new QRadioButton(QStringLiteral("Überschreiben"), this);
    m_ueber->setObjectName(QString::number(IDC_DEBUG_UEBERSCHREIBEN));
    m_erw = new QRadioButton(QStringLiteral("Erweitern"), this);
    m_erw->setObjectName(QString::number(IDC_DEBUG_ERWEITERN));
    auto* gruppe = new QButtonGroup(this);
    gruppe->addButton(m_ueber, 0);
    gruppe->addButton(m_erw, 1);
    // A mode other than 0 or 1 leaves both buttons off; OK then stores -1 unless the user has
    // picked one.
    m_ueber->setChecked(m_modell.m_modus == 0);
    m_erw->setChecked(m_modell.m_modus == 1);
    modus->addWidget(m_ueber);
    modus->addWidget(m_erw);
    modus->addStretch(1);
    layout->addLayout(modus);
    auto* mitte = new QHBoxLayout;
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QString::number(IDC_DEBUG_LISTE));
    // A click toggles one row and leaves the others selected.
    m_liste->setSelectionMode(QAbstractItemView::MultiSelection);
    m_liste->setMinimumHeight(220);
    mitte->addWidget(m_liste, 1);
    auto* rechts = new QVBoxLayout;
    QPushButton* alle = Neuer_Knopf(IDC_DEBUG_ALLE, QStringLiteral("Alle selektieren"));
    QPushButton* keine = Neuer_Knopf(IDC_DEBUG_KEINE, QStringLiteral("Alle deselektieren"));
    rechts->addWidget(alle);
    rechts->addWidget(keine);
    rechts->addStretch(1);
    mitte->addLayout(rechts);
    layout->addLayout(mitte, 1);
    auto [knoepfe, ok, abbrechen] = OkAbbrechen();
    layout->addWidget(knoepfe);

    // Init comes before the list is filled. The rows are added in the order of m_liste, so row i
    // of the widget belongs to m_wahl[i]; sorting the widget would break this link.
    m_modell.Init();
    for (const std::u16string& t : m_modell.m_liste)
        m_liste->addItem(kalw::ToQ(t));
    Zeigen();
    // The selection goes back into the model as 1 or 0 per row. The loop stops at the shorter of
    // list and m_wahl, so neither is indexed past its end.
    const auto nehmen = [this] {
        for (int i = 0; i < m_liste->count() && static_cast<size_t>(i) < m_modell.m_wahl.size(); ++i)
            m_modell.m_wahl[static_cast<size_t>(i)] = m_liste->item(i)->isSelected() ? 1 : 0;
    };
    // Both buttons change the model first and then let Zeigen carry its choice into the list,
    // replacing what was selected by hand.
    connect(alle, &QPushButton::clicked, this, [this] {
        m_modell.AlleWaehlen(true);
        Zeigen();
    });
    connect(keine, &QPushButton::clicked, this, [this] {
        m_modell.AlleWaehlen(false);
        Zeigen();
    });
    // nehmen is captured by copy, as the local is gone when the constructor returns. All fields
    // must be in the model before its OK() runs; its return value ends the form in every case.
    connect(ok, &QPushButton::clicked, this, [this, nehmen] {
        nehmen();
        m_modell.m_datei = m_datei->text().toStdU16String();
        m_modell.m_aktiv = m_aktiv->isChecked() ? 1 : 0;
        m_modell.m_modus = m_ueber->isChecked() ? 0 : m_erw->isChecked() ? 1 : -1;
        done(m_modell.OK());
    });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
}

void QtDebugOpt::Zeigen() {
    // Sets each row both ways, so rows whose m_wahl is 0 also lose an earlier selection.
    for (int i = 0; i < m_liste->count() && static_cast<size_t>(i) < m_modell.m_wahl.size(); ++i)
        m_liste->item(i)->setSelected(m_modell.m_wahl[static_cast<size_t>(i)] != 0);
}

// ---- The undo and redo list ----

QtUndoMem::QtUndoMem(CUndoMem& modell, QWidget* eltern) : QtFrageForm(eltern), m_modell(modell) {
    setWindowTitle(kalw::ToQ(m_modell.Titel()));
    auto* layout = new QHBoxLayout(this);
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("1105"));
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_liste->setMinimumSize(360, 220);
    // Zeilen() yields indices into m_texte in display order. If it gave 2, 1, 0, row 0 would show
    // m_texte[2]; Gewaehlt() reports the row, not that index.
    for (int i : m_modell.Zeilen())
        m_liste->addItem(kalw::ToQ(m_modell.m_texte[static_cast<size_t>(i)]));
    layout->addWidget(m_liste, 1);
    auto* spalte = new QVBoxLayout;
    QPushButton* markierung = Neuer_Knopf(kalw::ID_OK, QStringLiteral("&Markierung"));
    QPushButton* bis = Neuer_Knopf(1314, QStringLiteral("Alle bis &hier"));
    QPushButton* abbrechen = Neuer_Knopf(kalw::ID_CANCEL, QStringLiteral("Abbrechen"));
    spalte->addWidget(markierung);
    spalte->addWidget(bis);
    spalte->addWidget(abbrechen);
    spalte->addStretch(1);
    layout->addLayout(spalte);
    markierung->setDefault(true);
    // In this selection mode the current row is also selected, so a list with entries opens with
    // its first row chosen. An empty list has no row to set.
    if (m_liste->count() > 0) m_liste->setCurrentRow(0);
    // Set once by hand, because the selection made above came before the signal was connected.
    bis->setEnabled(CUndoMem::BisHierFrei(Gewaehlt().size()));
    connect(m_liste, &QListWidget::itemSelectionChanged, this,
            [this, bis] { bis->setEnabled(CUndoMem::BisHierFrei(Gewaehlt().size())); });
    connect(markierung, &QPushButton::clicked, this, [this] { done(m_modell.Markierung(Gewaehlt())); });
    // Unlike "Markierung", this answer may be -1, and Frage_Ende then keeps the form open.
    connect(bis, &QPushButton::clicked, this, [this] { Frage_Ende(this, m_modell.BisHier(Gewaehlt())); });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(UNDOMEM_ABBRUCH); });
}

// Row numbers in ascending order, whatever order the user clicked them in; empty when nothing is
// selected.
std::vector<int> QtUndoMem::Gewaehlt() const {
    std::vector<int> zeilen;
    for (int i = 0; i < m_liste->count(); ++i)
        if (m_liste->item(i)->isSelected()) zeilen.push_back(i);
    return zeilen;
}

// ---- The file password of a remote file ----

QtOpenFtPass::QtOpenFtPass(COpenFtPass& modell, QWidget* eltern) : QtFrageForm(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("File-Passwort"));
    auto* layout = new QFormLayout(this);
    auto* name = new QLabel(kalw::ToQ(m_modell.m_fernname), this);
    name->setObjectName(QStringLiteral("fernname"));
    // A QLabel guesses the format by default; a file name that looks like markup would then be
    // rendered instead of shown literally.
    name->setTextFormat(Qt::PlainText);
    layout->addRow(QStringLiteral("Datei:"), name);
    // A password field: what is typed is never shown in clear.
    m_passwort = new QLineEdit(kalw::ToQ(m_modell.m_passwort), this);
    m_passwort->setObjectName(QStringLiteral("passwort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    m_passwort->setMinimumWidth(240);
    layout->addRow(QStringLiteral("&Passwort:"), m_passwort);
    auto [knoepfe, ok, abbrechen] = OkAbbrechen();
    layout->addRow(knoepfe);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Only OK stores the password; on Abbrechen or Escape the model keeps the one it had.
        m_modell.m_passwort = m_passwort->text().toStdU16String();
        done(kalw::ID_OK);
    });
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    m_passwort->setFocus();
}

// ---- Running them ----

int Creafrag_Ausfuehren(CCreafrag& modell) {
    // exec() runs its own event loop until done() is called, so the form can live on the stack and
    // refer to the model. With no active window the parent is null and the form stands alone.
    QtCreafrag form(modell, QApplication::activeWindow());
    return Frage_Ergebnis(form.exec());
}

int PrtWeiter_Ausfuehren(CPrtWeiter&) {
    QtPrtWeiter form(QApplication::activeWindow());
    return Frage_Ergebnis(form.exec());
}

int PrWaAbr_Ausfuehren(CPrWaAbr& modell) {
    QtPrWaAbr form(modell, QApplication::activeWindow());
    return Frage_Ergebnis(form.exec());
}

int DebugOpt_Ausfuehren(CDebugOpt& modell) {
    QtDebugOpt form(modell, QApplication::activeWindow());
    return Frage_Ergebnis(form.exec());
}

int UndoMem_Ausfuehren(CUndoMem& modell) {
    QtUndoMem form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Frage_Ergebnis is not used, since cancelling has its own code here: 0 from Escape and
    // anything else but the two choices becomes UNDOMEM_ABBRUCH.
    return ergebnis == UNDOMEM_AUSWAHL || ergebnis == UNDOMEM_BIS ? ergebnis : UNDOMEM_ABBRUCH;
}

int OpenFtPass_Ausfuehren(COpenFtPass& modell) {
    QtOpenFtPass form(modell, QApplication::activeWindow());
    return Frage_Ergebnis(form.exec());
}
