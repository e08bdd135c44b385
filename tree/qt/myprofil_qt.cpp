// The form of the MY-profile editor. Controls are named by their ids, so tests
// find them as the user does. The fields go into the model before every handler
// (taking them changes no node) and everything is shown anew after it.
#include "tree/qt/myprofil_qt.h"

#include "dialogs/qt/dialoghost_qt.h"
#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The decimal id as object name is also what Zustand searches for with findChild. The parent owns
// the button, so callers keep the pointer only to connect it.
QPushButton* Knopf(QWidget* eltern, QBoxLayout* layout, int id, const char* text) {
    auto* k = new QPushButton(QString::fromUtf8(text), eltern);
    k->setObjectName(QString::number(id));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter would press the
    // focused one; this way Enter goes to the button set as default.
    k->setAutoDefault(false);
    layout->addWidget(k);
    return k;
}

// Ids in the group count from 0 and are the values the model stores, while object names count up
// from erste, so the control ids of one group must be consecutive. For the type group, "Remote"
// has group id 1 and the name IDC_FP_LOKAL + 1.
QButtonGroup* Radios(QWidget* eltern, QBoxLayout* layout, int erste,
                     std::initializer_list<const char*> texte) {
    auto* gruppe = new QButtonGroup(eltern);
    int i = 0;
    for (const char* t : texte) {
        auto* r = new QRadioButton(QString::fromUtf8(t), eltern);
        r->setObjectName(QString::number(erste + i));
        gruppe->addButton(r, i++);
        layout->addWidget(r);
    }
    return gruppe;
}

// An id without a button, such as the -1 that checkedId gives when nothing is checked, clears the
// whole group. That way a value taken by Nehmen comes back unchanged in Zeigen.
void Waehle(QButtonGroup* gruppe, int id) {
    if (QAbstractButton* b = gruppe->button(id)) {
        b->setChecked(true);
        return;
    }
    // No choice: a group of exclusive radios unchecks only when it is not exclusive.
    gruppe->setExclusive(false);
    for (QAbstractButton* b : gruppe->buttons())
        b->setChecked(false);
    gruppe->setExclusive(true);
}

// Both clear and setCurrentRow can emit currentRowChanged, so the caller has to hold m_zeigt while
// this runs. A wahl of -1 leaves no row current.
void Fuellen(QListWidget* liste, const std::vector<CMyProfile2::Zeile>& zeilen, int wahl) {
    liste->clear();
    for (const CMyProfile2::Zeile& z : zeilen)
        liste->addItem(kalw::ToQ(z.text));
    liste->setCurrentRow(wahl);
}

} // namespace

// The form keeps only a reference, so the model must outlive it. Widgets are built first, then
// connected, and Zeigen comes last because it touches every list, field and group.
QtMyProfil::QtMyProfil(CMyProfile2& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("MY- und File-Profile"));
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben);

    auto* links = new QVBoxLayout;
    oben->addLayout(links);
    auto* mygruppe = new QGroupBox(QStringLiteral("MY-Profile"), this);
    auto* mylayout = new QVBoxLayout(mygruppe);
    m_myliste = new QListWidget(mygruppe);
    m_myliste->setObjectName(QString::number(IDC_MY_LISTE));
    mylayout->addWidget(m_myliste);
    auto* myknoepfe = new QHBoxLayout;
    mylayout->addLayout(myknoepfe);
    QPushButton* myneu = Knopf(mygruppe, myknoepfe, IDC_MY_NEU, "Neu");
    QPushButton* myloeschen = Knopf(mygruppe, myknoepfe, IDC_MY_LOESCHEN, "Löschen");
    Knopf(mygruppe, myknoepfe, IDC_MY_AENDERN, "Ändern"); // changes nothing: the fields are edited in place
    links->addWidget(mygruppe);

    auto* fpgruppe = new QGroupBox(QStringLiteral("File-Profile"), this);
    auto* fplayout = new QVBoxLayout(fpgruppe);
    m_fpliste = new QListWidget(fpgruppe);
    m_fpliste->setObjectName(QString::number(IDC_FP_LISTE));
    fplayout->addWidget(m_fpliste);
    auto* fpknoepfe = new QHBoxLayout;
    fplayout->addLayout(fpknoepfe);
    QPushButton* fpneu = Knopf(fpgruppe, fpknoepfe, IDC_FP_NEU, "Neu");
    Knopf(fpgruppe, fpknoepfe, IDC_FP_AENDERN, "Ändern");
    QPushButton* fploeschen = Knopf(fpgruppe, fpknoepfe, IDC_FP_LOESCHEN, "Löschen");
    links->addWidget(fpgruppe);

    auto* attr = new QGroupBox(QStringLiteral("Attribute des File-Profiles"), this);
    auto* rechts = new QVBoxLayout(attr);
    oben->addWidget(attr, 1);
    // Ties an edit to the model's string member; Nehmen and Zeigen walk these pairs, so a field
    // made here needs no further code to be taken and shown. A capacity of 80 would allow 79
    // characters, and 0 keeps Qt's default limit. The limit holds for setText as well as for
    // typing.
    const auto feld = [this](QWidget* eltern, int id, std::u16string CMyProfile2::*ziel, int kapazitaet) {
        auto* e = new QLineEdit(eltern);
        e->setObjectName(QString::number(id));
        if (kapazitaet > 0) e->setMaxLength(kapazitaet - 1);
        m_felder.emplace_back(ziel, e);
        return e;
    };
    auto* namen = new QFormLayout;
    rechts->addLayout(namen);
    namen->addRow(QStringLiteral("MY-Name"), feld(attr, IDC_MY_NAME, &CMyProfile2::m_myname, 0));
    namen->addRow(QStringLiteral("FP-Name"), feld(attr, IDC_FP_NAME, &CMyProfile2::m_fpname, 0));

    auto* typgruppe = new QGroupBox(QStringLiteral("Typ"), attr);
    auto* typlayout = new QHBoxLayout(typgruppe);
    // A single ampersand would mark a shortcut letter; the doubled one shows as one.
    m_typ = Radios(typgruppe, typlayout, IDC_FP_LOKAL, {"Lokal", "Remote", "Lokal && Remote"});
    rechts->addWidget(typgruppe);

    auto* lesen = new QGroupBox(QStringLiteral("List / Read"), attr);
    auto* leselayout = new QFormLayout(lesen);
    m_valuerlabel = new QLabel(lesen);
    m_valuerlabel->setObjectName(QString::number(IDC_FP_VALUER_LABEL));
    leselayout->addRow(m_valuerlabel, feld(lesen, IDC_FP_VALUER, &CMyProfile2::m_valuer, MYFP_VALUER_MAX));
    leselayout->addRow(QStringLiteral("Filter"),
                       feld(lesen, IDC_FP_FILTER, &CMyProfile2::m_filter, MYFP_FILTER_MAX));
    leselayout->addRow(QStringLiteral("Post-Read"),
                       feld(lesen, IDC_FP_POSTR, &CMyProfile2::m_postr, MYFP_POSTR_MAX));
    rechts->addWidget(lesen);

    auto* sortgruppe = new QGroupBox(QStringLiteral("Sortierung"), attr);
    auto* sortlayout = new QHBoxLayout(sortgruppe);
    m_sortkey = Radios(sortgruppe, sortlayout, IDC_FP_SORTNAME, {"Name", "Datum", "Größe"});
    // Both sort groups sit in one box. Their separate button groups keep the choices independent,
    // since radios with the same parent would otherwise exclude each other.
    m_sortab = Radios(sortgruppe, sortlayout, IDC_FP_AUFSTEIGEND, {"Aufsteigend", "Absteigend"});
    rechts->addWidget(sortgruppe);

    auto* schreiben = new QGroupBox(QStringLiteral("Write"), attr);
    auto* schreiblayout = new QFormLayout(schreiben);
    schreiblayout->addRow(QStringLiteral("Loc-Succ"),
                          feld(schreiben, IDC_FP_LOCSUCC, &CMyProfile2::m_locsucc, MYFP_LOCSUCC_MAX));
    schreiblayout->addRow(QStringLiteral("Workfile"),
                          feld(schreiben, IDC_FP_PREFIXW, &CMyProfile2::m_prefixw, MYFP_PREFIXW_MAX));
    schreiblayout->addRow(QStringLiteral("FT-Profil"),
                          feld(schreiben, IDC_FP_VALUEW, &CMyProfile2::m_valuew, MYFP_VALUEW_MAX));
    schreiblayout->addRow(QStringLiteral("Rem-Succ"),
                          feld(schreiben, IDC_FP_REMSUCC, &CMyProfile2::m_remsucc, MYFP_REMSUCC_MAX));
    rechts->addWidget(schreiben);

    auto* unten = new QHBoxLayout;
    haupt->addLayout(unten);
    QPushButton* sichern = Knopf(this, unten, IDC_MY_SICHERN, "Sichern INI");
    QPushButton* uebernehmen = Knopf(this, unten, IDC_MY_UEBERNEHMEN, "Übernehmen");
    QPushButton* ok = Knopf(this, unten, kalw::ID_OK, "OK");
    ok->setDefault(true);
    QPushButton* abbrechen = Knopf(this, unten, kalw::ID_CANCEL, "Abbrechen");
    QPushButton* hilfe = Knopf(this, unten, IDC_MY_HILFE, "&Hilfe");

    // Lets the model fetch the fields itself in the middle of a handler. The lambda holds this
    // form, which is why the destructor takes it back.
    m_modell.m_nehmen = [this] { Nehmen(); };
    connect(myneu, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnNeuMy); });
    connect(myloeschen, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnLoeschenMy); });
    connect(fpneu, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnNeuFp); });
    connect(fploeschen, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnLoeschenFp); });
    connect(sichern, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnSichernIni); });
    connect(uebernehmen, &QPushButton::clicked, this, [this] { Tun(&CMyProfile2::OnUebernehmen); });
    // The model decides whether the dialog may close. When OnOK returns false the form stays open
    // and already shows what the handler left in the model.
    connect(ok, &QPushButton::clicked, this, [this] {
        Nehmen();
        const bool zu = m_modell.OnOK();
        Zeigen();
        if (zu) done(kalw::ID_OK);
    });
    // The fields are not taken, so text typed since the last handler is dropped; what earlier
    // handlers changed in the model is not undone here.
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    connect(hilfe, &QPushButton::clicked, this,
            [] { theApp.Help_Kontext(HILFE_DIALOG + DIALOG_MYPROFIL, HILFE_SEITE); });
    connect(m_myliste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        // Row -1 means the list has no current row, and the row of the current profile needs no
        // change.
        if (m_zeigt || zeile < 0 || zeile == m_modell.m_myakt) return;
        // The edits still show the profile being left, so they must reach the model before OnSelMy
        // switches. Going from row 0 to row 2 stores the fields first, then selects 2, then shows
        // it.
        Nehmen();
        m_modell.OnSelMy(zeile);
        Zeigen();
    });
    connect(m_fpliste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (m_zeigt || zeile < 0 || zeile == m_modell.m_fpakt) return;
        Nehmen();
        m_modell.OnSelFp(zeile);
        Zeigen();
    });
    // idClicked comes only from a user's click, not from setChecked, so Waehle cannot set this
    // off. Only Zustand follows: Zeigen without Nehmen would overwrite text typed but not yet
    // taken.
    connect(m_typ, &QButtonGroup::idClicked, this, [this](int t) {
        m_modell.Set_Typ(t);
        Zustand();
    });
    Zeigen();
}

QtMyProfil::~QtMyProfil() {
    m_modell.m_nehmen = nullptr;
}

// Takes disabled edits too. A group with nothing checked gives -1.
void QtMyProfil::Nehmen() {
    for (const auto& [ziel, e] : m_felder)
        m_modell.*ziel = e->text().toStdU16String();
    m_modell.m_typ = m_typ->checkedId();
    m_modell.m_sortkey = m_sortkey->checkedId();
    m_modell.m_sortab = m_sortab->checkedId();
}

// The flag need cover only the lists, because setText and setChecked emit nothing this form is
// connected to. It is plainly reset to false, so calls must not nest inside the filling.
void QtMyProfil::Zeigen() {
    m_zeigt = true;
    Fuellen(m_myliste, m_modell.m_myliste, m_modell.m_mywahl);
    Fuellen(m_fpliste, m_modell.m_fpliste, m_modell.m_fpwahl);
    m_zeigt = false;
    for (const auto& [ziel, e] : m_felder)
        e->setText(kalw::ToQ(m_modell.*ziel));
    Waehle(m_typ, m_modell.m_typ);
    Waehle(m_sortkey, m_modell.m_sortkey);
    Waehle(m_sortab, m_modell.m_sortab);
    Zustand();
}

void QtMyProfil::Zustand() {
    m_valuerlabel->setText(kalw::ToQ(m_modell.m_valuerlabel));
    const std::pair<int, bool> an[] = {
        {IDC_FP_VALUEW, m_modell.m_valuew_an},
        {IDC_FP_PREFIXW, m_modell.m_prefixw_an},
        {IDC_FP_REMSUCC, m_modell.m_remsucc_an},
    };
    // The edits are found by object name, so these ids must match those given to feld in the
    // constructor; an id without an edit is skipped.
    for (const auto& [id, ein] : an)
        if (auto* e = findChild<QLineEdit*>(QString::number(id))) e->setEnabled(ein);
}

// Taking the fields first matters twice: the handler sees the current text, and Zeigen does not
// replace it with the model's older values.
void QtMyProfil::Tun(void (CMyProfile2::*handler)()) {
    Nehmen();
    (m_modell.*handler)();
    Zeigen();
}

void QtMyProfil::keyPressEvent(QKeyEvent* e) {
    // A key the help has handled goes no further; the rest reaches QDialog, which closes on Escape
    // and presses the default button on Enter.
    if (kalw::Qt_F1Hilfe(*this, *e)) return;
    QDialog::keyPressEvent(e);
}

// The cast is unchecked: dlg must really be a CMyProfile2, which holds as long as this runs only
// for the kind it is registered under. exec returns once the form is closed.
int MyProfil_Ausfuehren(kalw::DialogModel& dlg) {
    QtMyProfil form(static_cast<CMyProfile2&>(dlg), QApplication::activeWindow());
    const int rc = form.exec();
    // Escape or the window's close button ends with Qt's own rejected code 0 rather than an id of
    // ours, so everything but ID_OK counts as cancel.
    return rc == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}

void MyProfil_FormAnmelden() {
    kalw::Qt_FormAnmelden(kalw::DialogKind::MyProfile2, MyProfil_Ausfuehren);
}
