// The forms of the command dialogs. They hold no rules: what is enabled and what
// a choice changes is the model's; the forms show it again after every choice.
#include "dialogs/qt/kdodialoge_qt.h"

#include "core/meldung.h"
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The control number in decimal serves as the object name. The Zeigen() methods of QtCmdNumer and
// QtCmdCopyMove turn it back with toInt() to ask the model about a field: 1340 becomes "1340" and
// then Frei(1340). A name with any other text in it would come back as 0.
QString KdoId(int id) {
    return QString::number(id);
}

QString KdoQ(const char16_t* s) {
    return kalw::ToQ(s);
}

// A label bound to its field, so its accelerator reaches it.
QLabel* KdoLabel(const char16_t* text, QWidget* feld) {
    // The label is created under the field's present parent, so a field that belongs in a group
    // box is given that parent before this call.
    auto* l = new QLabel(KdoQ(text), feld->parentWidget());
    l->setBuddy(feld);
    return l;
}

} // namespace

// The model is held by reference and must outlive the form. A derived form fills its controls from
// the model in its constructor and writes them back in Uebernehmen(), which Ende() calls before
// the model checks the entries.
QtKdoForm::QtKdoForm(CKdoDialog& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(kalw::ToQ(modell.Question()));
}

// Builds one exclusive choice. The button ids count from 0 in the order of the list and are the
// values the model stores, while the control numbers go only into the object names. With {1205,
// 1206} the second button stands for 1, so reordering a list changes the meaning of the stored
// value.
QButtonGroup* QtKdoForm::Radios(QBoxLayout* layout,
                                std::initializer_list<std::pair<int, const char16_t*>> knoepfe, int wert) {
    // The group makes the buttons exclusive, whatever their parent is. Several choices can
    // therefore stand in one form or box without clearing each other.
    auto* g = new QButtonGroup(this);
    int i = 0;
    for (const auto& [id, text] : knoepfe) {
        auto* r = new QRadioButton(KdoQ(text), this);
        r->setObjectName(KdoId(id));
        g->addButton(r, i++);
        // Without a layout the caller places the buttons itself, fetching them by id with
        // button(), as the forms with a grid do.
        if (layout) layout->addWidget(r);
    }
    Setze(g, wert);
    // idClicked comes from a click by the user, not from setChecked(), so presetting a value does
    // not run Zeigen() on a form that is still being built.
    connect(g, &QButtonGroup::idClicked, this, [this] { Zeigen(); });
    return g;
}

// Returns the titled box and sets layout to the layout inside it, which the box owns. Callers use
// one variable for several groups in turn, so it must be filled before the next call replaces it.
QGroupBox* QtKdoForm::Gruppe(const char16_t* titel, QBoxLayout*& layout, bool quer) {
    auto* g = new QGroupBox(KdoQ(titel), this);
    // The two layout classes have no common pointer type for the conditional operator. The cast of
    // one branch to the base class lets the other convert.
    layout = quer ? static_cast<QBoxLayout*>(new QHBoxLayout(g)) : new QVBoxLayout(g);
    return g;
}

QButtonGroup* QtKdoForm::Bereich(QBoxLayout* layout, int gesamt, int mark, const CKdoBereichDialog& m) {
    QButtonGroup* g = Radios(layout, {{gesamt, u"&Gesamt"}, {mark, u"&Markierung"}}, m.m_bereich);
    // Id 1 is the second button of the list above, the marked range, which can be chosen only if
    // the model has released it.
    g->button(1)->setEnabled(m.m_markfrei);
    return g;
}

// Adds the text row with its char/hexa choice and below it the range group. The three reference
// parameters receive the new controls, so the calling form can read them in its Uebernehmen(). For
// hexa, 0 means char and 1 means hexa.
void QtKdoForm::Text_Bereich(QBoxLayout* layout, int id, const CKdoBereichDialog& m,
                             const std::u16string& text, int hexa, QLineEdit*& edit, QButtonGroup*& hexawahl,
                             QButtonGroup*& bereich) {
    auto* zeile = new QHBoxLayout;
    edit = Edit(id, text);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    zeile->addWidget(KdoLabel(u"&Text:", edit));
    zeile->addWidget(edit, 1);
    hexawahl = Radios(zeile, {{1354, u"&char"}, {1355, u"&hexa"}}, hexa);
    layout->addLayout(zeile);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Bereich", l, true));
    bereich = Bereich(l, 1343, 1344, m);
}

// With hoechst at 0 or below the field keeps Qt's own length limit and gets no special width.
QLineEdit* QtKdoForm::Edit(int id, const std::u16string& text, int hoechst) {
    auto* e = new QLineEdit(kalw::ToQ(text), this);
    e->setObjectName(KdoId(id));
    // A text longer than the limit is cut here, and Uebernehmen() would then hand the shortened
    // text back to the model.
    if (hoechst > 0) e->setMaxLength(hoechst);
    // A short field shows all it may hold.
    if (hoechst > 0 && hoechst <= 12)
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(hoechst + 2, u'0')) + 8);
    return e;
}

QSpinBox* QtKdoForm::Zahl(int id, int wert) {
    auto* z = new QSpinBox(this);
    z->setObjectName(KdoId(id));
    // The range has to be set before the value: a new QSpinBox goes from 0 to 99 and would turn a
    // 200 into 99. A value outside ZAHL_MIN to ZAHL_MAX is still pulled to the nearest limit.
    z->setRange(CKdoDialog::ZAHL_MIN, CKdoDialog::ZAHL_MAX);
    z->setValue(wert);
    return z;
}

QComboBox* QtKdoForm::Combo(int id, const std::vector<std::u16string>& zeilen, int wahl) {
    auto* c = new QComboBox(this);
    c->setObjectName(KdoId(id));
    for (const std::u16string& z : zeilen)
        c->addItem(kalw::ToQ(z));
    // With an empty list, or a choice outside it, nothing is selected and currentIndex() is -1.
    // The forms turn that into 0 when they read the box.
    c->setCurrentIndex(wahl);
    return c;
}

// Without buttons of its own a form gets OK as default button. Otherwise the listed ones replace
// it, and their numbers become the result of the dialog, which tells the caller which action was
// chosen. Both kinds close through Ende().
QDialogButtonBox* QtKdoForm::Knoepfe(std::initializer_list<std::pair<int, const char16_t*>> eigene) {
    auto* box = new QDialogButtonBox(this);
    if (eigene.size() == 0) {
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(KdoId(kalw::ID_OK));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { Ende(kalw::ID_OK); });
    }
    for (const auto& [id, text] : eigene) {
        QPushButton* k = box->addButton(KdoQ(text), QDialogButtonBox::ActionRole);
        k->setObjectName(KdoId(id));
        // A plain copy is needed because a structured binding such as id cannot be captured by a
        // lambda before C++20.
        const int ergebnis = id;
        connect(k, &QPushButton::clicked, this, [this, ergebnis] { Ende(ergebnis); });
    }
    QPushButton* ab = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ab->setObjectName(KdoId(kalw::ID_CANCEL));
    // Cancelling goes straight to reject(), past Uebernehmen() and Pruefen(), so invalid entries
    // never keep the user in the form.
    connect(ab, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

// checkedId() is -1 when no button is checked, which is read as 0, the first choice.
int QtKdoForm::Wert(const QButtonGroup* g) {
    return std::max(0, g->checkedId());
}

// A value without a button leaves the present choice as it is. Since setChecked() does not emit
// idClicked, handlers may call this without setting off one another.
void QtKdoForm::Setze(QButtonGroup* g, int wert) {
    if (QAbstractButton* b = g->button(wert)) b->setChecked(true);
}

// The entries go into the model first because Pruefen() judges the model, not the controls. If it
// returns a message, this is shown and the form stays open for correction. The model then already
// holds the rejected entries, even if the user cancels afterwards.
void QtKdoForm::Ende(int id) {
    Uebernehmen();
    if (const std::u16string m = m_modell.Pruefen(); !m.empty()) {
        Meld_MSG(m);
        return;
    }
    // exec() returns this number, so it must not be 0, which stands for QDialog::Rejected and is
    // reported as a cancel.
    done(id);
}

// Both boxes are filled from the same list of codes, so source and target are indexes into
// m_codes.
QtCmdCodeums::QtCmdCodeums(CCmdCodeums& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_quelle = Combo(1443, m.m_codes, m.m_quelle);
    m_ziel = Combo(1444, m.m_codes, m.m_ziel);
    form->addRow(KdoLabel(u"&Quell-Code:", m_quelle), m_quelle);
    form->addRow(KdoLabel(u"&Ziel-Code:", m_ziel), m_ziel);
    layout->addLayout(form);
    layout->addWidget(Knoepfe());
}

void QtCmdCodeums::Uebernehmen() {
    // An empty box reports -1; the model gets 0 instead, here and for the target.
    m_m.m_quelle = std::max(0, m_quelle->currentIndex());
    m_m.m_ziel = std::max(0, m_ziel->currentIndex());
}

QtCmdKleinGross::QtCmdKleinGross(CCmdKleinGross& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Umsetzung", l));
    m_richtung = Radios(l, {{1205, u"von &Klein nach Groß"}, {1206, u"von G&roß nach Klein"}}, m.m_richtung);
    // From here on l is the layout of the range group, no longer that of the direction group.
    layout->addWidget(Gruppe(u"Bereich", l, true));
    m_bereich = Radios(l, {{1207, u"&Gesamt"}, {1208, u"&Markierung"}}, m.m_bereich);
    layout->addWidget(Knoepfe());
}

void QtCmdKleinGross::Uebernehmen() {
    m_m.m_richtung = Wert(m_richtung);
    m_m.m_bereich = Wert(m_bereich);
}

// Order and range depend on each other here. A click in one group is passed to the model, and the
// other group is then set to what the model holds.
QtCmdSortieren::QtCmdSortieren(CCmdSortieren& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Bereich", l, true));
    m_bereich = Bereich(l, 1187, 1209, m);
    layout->addWidget(Gruppe(u"Reihenfolge", l));
    m_folge =
        Radios(l, {{1214, u"&Aufsteigend"}, {1215, u"A&bsteigend"}, {1488, u"&Umdrehen in der Reihenfolge"}},
               m.m_folge);
    m_gross = new QCheckBox(QStringLiteral("&Klein/Groß-Schreibung beachten"), this);
    m_gross->setObjectName(KdoId(1519));
    // Any value other than 0 shows as checked, but Uebernehmen() writes back just 0 or 1: a 2 in
    // the model returns as 1.
    m_gross->setChecked(m.m_kleingross != 0);
    layout->addWidget(m_gross);
    auto* form = new QFormLayout;
    m_spalten = Edit(1210, m.m_spalten, static_cast<int>(CCmdSortieren::SPALTEN_MAX));
    form->addRow(KdoLabel(u"&Spaltenbereich (von-bis):", m_spalten), m_spalten);
    layout->addLayout(form);
    layout->addWidget(Knoepfe());
    // Which of the two was chosen decides which rule applies.
    connect(m_folge, &QButtonGroup::idClicked, this, [this](int f) {
        // The model may change the range in response to the new order, so it is read back and
        // shown. Setze() emits no idClicked, so the two handlers cannot call each other in a loop.
        m_m.Folge_Waehlen(f);
        Setze(m_bereich, m_m.m_bereich);
    });
    // The same in the other direction: choosing a range may change the order.
    connect(m_bereich, &QButtonGroup::idClicked, this, [this](int b) {
        m_m.Bereich_Waehlen(b);
        Setze(m_folge, m_m.m_folge);
    });
}

// The column range is handed over as typed; whether it is acceptable is left to Pruefen(), which
// runs next in Ende().
void QtCmdSortieren::Uebernehmen() {
    m_m.m_bereich = Wert(m_bereich);
    m_m.m_folge = Wert(m_folge);
    m_m.m_kleingross = m_gross->isChecked() ? 1 : 0;
    m_m.m_spalten = kalw::FromQ(m_spalten->text());
}

// The three boxes show the same list of work areas, and the model receives an index into m_arbs
// from each. For m_trans the values are 0 for Standard, 1 for Ja and 2 for Nein.
QtCmdVergleich::QtCmdVergleich(CCmdVergleich& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_erst = Combo(1211, m.m_arbs, m.m_erst);
    m_zweit = Combo(1212, m.m_arbs, m.m_zweit);
    m_ergebnis = Combo(1213, m.m_arbs, m.m_ergebnis);
    form->addRow(KdoLabel(u"&Erster Vergleichsbereich", m_erst), m_erst);
    form->addRow(KdoLabel(u"&Zweiter Vergleichsbereich", m_zweit), m_zweit);
    form->addRow(KdoLabel(u"E&rgebnis-Bereich", m_ergebnis), m_ergebnis);
    layout->addLayout(form);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Code-Anpassung", l, true));
    m_trans = Radios(l, {{1252, u"&Standard"}, {1254, u"&Ja"}, {1256, u"&Nein"}}, m.m_trans);
    layout->addWidget(Knoepfe());
}

void QtCmdVergleich::Uebernehmen() {
    m_m.m_erst = std::max(0, m_erst->currentIndex());
    m_m.m_zweit = std::max(0, m_zweit->currentIndex());
    m_m.m_ergebnis = std::max(0, m_ergebnis->currentIndex());
    m_m.m_trans = Wert(m_trans);
}

QtCmdFormat::QtCmdFormat(CCmdFormat& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Richtung", l, true));
    m_richtung = Radios(l, {{1320, u"[&REFormat]"}, {1321, u"[&UNFormat]"}}, m.m_richtung);
    layout->addWidget(Gruppe(u"Satzformat", l));
    // The control numbers are not in sequence, so m_format follows the position in this list: 1330
    // gives 3, 1326 gives 5 and 1325 gives 6.
    m_format = Radios(l,
                      {{1322, u"Sätze mit &fester Länge"},
                       {1323, u"&Zeichenfolge stellt Satzende dar"},
                       {1324, u"&2-Byte-Längenfeld"},
                       {1330, u"2-Byte-Längenfeld &plus 2 Füllbytes"},
                       {1331, u"&4-Byte-Längenfeld"},
                       {1326, u"UN&IX (x0a = Satzende)"},
                       {1325, u"&DOS (x0d0a = Satzende)"},
                       {1327, u"&BS2000 (x15 = Satzende)"}},
                      m.m_format);
    auto* grid = new QGridLayout;
    m_laenge = Edit(1328, m.m_satzlaenge, static_cast<int>(CCmdFormat::LAENGE_MAX));
    m_trenner = Edit(1329, m.m_trenner, static_cast<int>(CCmdFormat::TRENNER_MAX));
    m_fueller = Edit(1490, m.m_fueller, CCmdFormat::FUELLER_MAX);
    grid->addWidget(KdoLabel(u"Satz&länge:", m_laenge), 0, 0);
    grid->addWidget(m_laenge, 0, 1);
    grid->addWidget(KdoLabel(u"Satz&ende:", m_trenner), 1, 0);
    grid->addWidget(m_trenner, 1, 1);
    auto* hexa = new QHBoxLayout;
    m_hexa = Radios(hexa, {{1354, u"&char"}, {1355, u"&hexa"}}, m.m_trennhexa);
    grid->addLayout(hexa, 1, 2);
    grid->addWidget(KdoLabel(u"Fü&llbytes:", m_fueller), 2, 0);
    grid->addWidget(m_fueller, 2, 1);
    layout->addLayout(grid);
    layout->addWidget(Knoepfe());
    // This must come last, since Zeigen() uses all the fields created above. It also gives them
    // their first enabled state, as no click has happened yet.
    Zeigen();
}

// The chosen format is stored in the model first, because the model's answers about the free
// fields are to fit the new choice and not the previous one.
void QtCmdFormat::Zeigen() {
    m_m.m_format = Wert(m_format);
    m_laenge->setEnabled(m_m.LaengeFrei());
    m_trenner->setEnabled(m_m.TrennerFrei());
    // A QButtonGroup is no widget and cannot be disabled as a whole, so its buttons are switched
    // one by one, together with the separator field they belong to.
    for (QAbstractButton* b : m_hexa->buttons())
        b->setEnabled(m_m.TrennerFrei());
    m_fueller->setEnabled(m_m.FuellerFrei());
}

// Disabled fields are read as well, so text entered before a change of format still reaches the
// model.
void QtCmdFormat::Uebernehmen() {
    m_m.m_richtung = Wert(m_richtung);
    m_m.m_format = Wert(m_format);
    m_m.m_satzlaenge = kalw::FromQ(m_laenge->text());
    m_m.m_trenner = kalw::FromQ(m_trenner->text());
    m_m.m_trennhexa = Wert(m_hexa);
    m_m.m_fueller = kalw::FromQ(m_fueller->text());
}

// There is no OK here. The prefix and suffix buttons both take over the same entries, and the
// result of the dialog tells which of them was pressed.
QtCmdPrefSuffix::QtCmdPrefSuffix(CCmdPrefSuffix& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    Text_Bereich(layout, 1489, m, m.m_text, m.m_hexa, m_text, m_hexa, m_bereich);
    layout->addWidget(
        Knoepfe({{CCmdPrefSuffix::ID_PREFIX, u"&Prefix"}, {CCmdPrefSuffix::ID_SUFFIX, u"&Suffix"}}));
}

void QtCmdPrefSuffix::Uebernehmen() {
    m_m.m_text = kalw::FromQ(m_text->text());
    m_m.m_hexa = Wert(m_hexa);
    m_m.m_bereich = Wert(m_bereich);
}

QtCmdNumer::QtCmdNumer(CCmdNumer& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* gruppe = new QGroupBox(QStringLiteral("Funktion"), this);
    auto* grid = new QGridLayout(gruppe);
    // The buttons get no layout here because the loop below puts them into the grid. The mode is
    // the position in this list, so 1335 stands for 2 and 1334 for 3.
    m_modus = Radios(nullptr,
                     {{1332, u"Sätze &neu numerieren"},
                      {1333, u"Im Datenbereich &laufende Nummern eintragen"},
                      {1335, u"Angaben in Daten auf &aufsteigenden Inhalt prüfen"},
                      {1334, u"Satznummer in &Datenbereich übernehmen"}},
                     m.m_modus);
    m_renstart = Edit(1340, m.m_renstart, static_cast<int>(CCmdNumer::REN_MAX));
    m_renschritt = Edit(1341, m.m_renschritt, static_cast<int>(CCmdNumer::REN_MAX));
    m_seqstart = Edit(1339, m.m_seqstart, static_cast<int>(CCmdNumer::SEQ_MAX));
    m_seqschritt = Edit(1342, m.m_seqschritt, static_cast<int>(CCmdNumer::SEQ_MAX));
    m_seqspalte = Zahl(1345, m.m_seqspalte);
    m_chkspalte = Zahl(1337, m.m_chkspalte);
    m_chklaenge = Zahl(1338, m.m_chklaenge);
    m_linespalte = Zahl(1336, m.m_linespalte);
    // One row per function: its radio button, then its fields with their labels.
    const std::vector<std::vector<std::pair<const char16_t*, QWidget*>>> felder = {
        {{u"Beginn:", m_renstart}, {u"Schrittweite:", m_renschritt}},
        {{u"Spalte:", m_seqspalte}, {u"Beginn:", m_seqstart}, {u"Schrittweite:", m_seqschritt}},
        {{u"Spalte:", m_chkspalte}, {u"Länge:", m_chklaenge}},
        {{u"Spalte:", m_linespalte}}};
    // The row number is also the id of the radio button, so the rows of felder must keep the order
    // of the list given to Radios(). A row too many would fetch a null button.
    for (int z = 0; z < static_cast<int>(felder.size()); ++z) {
        grid->addWidget(m_modus->button(z), z, 0);
        int s = 1;
        // Column 0 holds the radio button; labels and fields alternate after it. In the second row
        // the labels stand in columns 1, 3 and 5 and their fields in 2, 4 and 6.
        for (const auto& [text, feld] : felder[static_cast<size_t>(z)]) {
            // The move into the group box comes before KdoLabel(), which gives the label the
            // parent its field has at that moment.
            feld->setParent(gruppe);
            grid->addWidget(KdoLabel(text, feld), z, s++, Qt::AlignRight);
            grid->addWidget(feld, z, s++);
        }
    }
    layout->addWidget(gruppe);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Bereich", l, true));
    m_bereich = Bereich(l, 1343, 1344, m);
    layout->addWidget(Knoepfe());
    Zeigen();
}

// Stores the chosen function in the model and then asks it, by control number, which of the eight
// fields are free. A new field that depends on the function has to be added to this list as well.
void QtCmdNumer::Zeigen() {
    m_m.m_modus = Wert(m_modus);
    for (QWidget* w : std::initializer_list<QWidget*>{m_renstart, m_renschritt, m_seqstart, m_seqschritt,
                                                      m_seqspalte, m_chkspalte, m_chklaenge, m_linespalte})
        w->setEnabled(m_m.Frei(w->objectName().toInt()));
}

// The fields of all four functions are taken over, not just those of the chosen one. Start and
// step values stay text, while columns and lengths come as numbers from the spin boxes.
void QtCmdNumer::Uebernehmen() {
    m_m.m_modus = Wert(m_modus);
    m_m.m_bereich = Wert(m_bereich);
    m_m.m_renstart = kalw::FromQ(m_renstart->text());
    m_m.m_renschritt = kalw::FromQ(m_renschritt->text());
    m_m.m_seqstart = kalw::FromQ(m_seqstart->text());
    m_m.m_seqschritt = kalw::FromQ(m_seqschritt->text());
    m_m.m_seqspalte = m_seqspalte->value();
    m_m.m_chkspalte = m_chkspalte->value();
    m_m.m_chklaenge = m_chklaenge->value();
    m_m.m_linespalte = m_linespalte->value();
}

// The start column stands above the shared text and range part. As with the prefix form, two
// action buttons replace OK and their numbers tell exchange from insert.
QtCmdSpalten::QtCmdSpalten(CCmdSpalten& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_spalte = Zahl(1346, m.m_spalte);
    form->addRow(KdoLabel(u"&Ab Spalte", m_spalte), m_spalte);
    layout->addLayout(form);
    Text_Bereich(layout, 1347, m, m.m_text, m.m_hexa, m_text, m_hexa, m_bereich);
    layout->addWidget(
        Knoepfe({{CCmdSpalten::ID_AUSTAUSCHEN, u"Aus&tauschen"}, {CCmdSpalten::ID_EINFUEGEN, u"&Einfügen"}}));
}

void QtCmdSpalten::Uebernehmen() {
    m_m.m_spalte = m_spalte->value();
    m_m.m_text = kalw::FromQ(m_text->text());
    m_m.m_hexa = Wert(m_hexa);
    m_m.m_bereich = Wert(m_bereich);
}

// Source and target are two independent choices whose buttons are placed by hand in two grids. The
// id of a button is its position in the list: for the source 0 is the line range, 1 everything and
// 2 the marked part.
QtCmdCopyMove::QtCmdCopyMove(CCmdCopyMove& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* quelle = new QGroupBox(QStringLiteral("Quelle"), this);
    auto* qgrid = new QGridLayout(quelle);
    m_quelle =
        Radios(nullptr, {{1366, u"Angegebener &Zeilenbereich:"}, {1343, u"&Gesamt"}, {1344, u"&Markierung"}},
               m.m_quelle);
    m_bereichtext = Edit(1364, m.m_bereichtext, static_cast<int>(CCmdCopyMove::BEREICH_MAX));
    m_bereichtext->setParent(quelle);
    m_arb = Combo(1348, m.m_arbs, m.m_arb);
    m_arb->setParent(quelle);
    qgrid->addWidget(m_quelle->button(0), 0, 0);
    qgrid->addWidget(m_bereichtext, 0, 1);
    qgrid->addWidget(m_quelle->button(1), 1, 0);
    qgrid->addWidget(m_quelle->button(2), 2, 0);
    qgrid->addWidget(KdoLabel(u"&Arbeitsbereich:", m_arb), 3, 0);
    qgrid->addWidget(m_arb, 3, 1);
    layout->addWidget(quelle);

    auto* ziel = new QGroupBox(QStringLiteral("Ziel"), this);
    auto* zgrid = new QGridLayout(ziel);
    m_ziel = Radios(nullptr,
                    {{1350, u"Ziel-&Bereich"},
                     {1349, u"Beibehalten der Zeilen&nummern der Sendedaten"},
                     {1134, u"&First"},
                     {1135, u"&Last"},
                     {1136, u"Af&ter"},
                     {1137, u"Bef&ore"}},
                    m.m_ziel);
    m_start = Edit(1351, m.m_start, static_cast<int>(CCmdCopyMove::ZIEL_MAX));
    m_schritt = Edit(1352, m.m_schritt, static_cast<int>(CCmdCopyMove::ZIEL_MAX));
    m_ende = Edit(1353, m.m_ende, static_cast<int>(CCmdCopyMove::ZIEL_MAX));
    m_zeile = Edit(1138, m.m_zeile, static_cast<int>(CCmdCopyMove::ZIEL_MAX));
    auto* bereich = new QHBoxLayout;
    // The pairs all deduce to the same type, since the string literals decay to pointers. The loop
    // needs this to run over the braced list.
    for (const auto& [text, feld] : {std::pair{u"Beginn:", m_start}, std::pair{u"Schrittweite:", m_schritt},
                                     std::pair{u"Ende:", m_ende}}) {
        feld->setParent(ziel);
        bereich->addWidget(KdoLabel(text, feld));
        bereich->addWidget(feld);
    }
    m_zeile->setParent(ziel);
    zgrid->addWidget(m_ziel->button(0), 0, 0);
    zgrid->addLayout(bereich, 0, 1, 1, 3);
    zgrid->addWidget(m_ziel->button(1), 1, 0, 1, 4);
    zgrid->addWidget(m_ziel->button(2), 2, 0);
    zgrid->addWidget(m_ziel->button(3), 3, 0);
    zgrid->addWidget(m_ziel->button(4), 4, 0);
    zgrid->addWidget(m_ziel->button(5), 5, 0);
    // Label and number field span rows 4 and 5, so that they stand beside both the After and the
    // Before target.
    zgrid->addWidget(KdoLabel(u"Zeilennumme&r:", m_zeile), 4, 1, 2, 1);
    zgrid->addWidget(m_zeile, 4, 2, 2, 1);
    layout->addWidget(ziel);
    layout->addWidget(Knoepfe(
        {{CCmdCopyMove::ID_KOPIEREN, u"&Kopieren"}, {CCmdCopyMove::ID_VERSCHIEBEN, u"&Verschieben"}}));
    // activated is emitted for a choice by the user, not when the index is set by the program.
    connect(m_arb, &QComboBox::activated, this, [this](int n) {
        m_m.Arb_Waehlen(n);
        // This has to come before Zeigen(), which copies the checked source button into the model.
        // In the other order a source changed by Arb_Waehlen() would be overwritten with the old
        // one.
        Setze(m_quelle, m_m.m_quelle);
        Zeigen();
    });
    Zeigen();
}

// Both choices go into the model before Frei() is asked, so the answers fit what is on the screen.
// The control numbers are again taken from the object names.
void QtCmdCopyMove::Zeigen() {
    m_m.m_quelle = Wert(m_quelle);
    m_m.m_ziel = Wert(m_ziel);
    m_quelle->button(CCmdCopyMove::QUELLE_MARK)->setEnabled(m_m.Frei(1344));
    for (QWidget* w : std::initializer_list<QWidget*>{m_bereichtext, m_start, m_schritt, m_ende, m_zeile})
        w->setEnabled(m_m.Frei(w->objectName().toInt()));
}

void QtCmdCopyMove::Uebernehmen() {
    m_m.m_quelle = Wert(m_quelle);
    m_m.m_bereichtext = kalw::FromQ(m_bereichtext->text());
    m_m.m_arb = std::max(0, m_arb->currentIndex());
    m_m.m_ziel = Wert(m_ziel);
    m_m.m_start = kalw::FromQ(m_start->text());
    m_m.m_schritt = kalw::FromQ(m_schritt->text());
    m_m.m_ende = kalw::FromQ(m_ende->text());
    m_m.m_zeile = kalw::FromQ(m_zeile->text());
}

// m_erhalten is 0 to keep the first record and 1 to keep the last one.
QtCmdDelete::QtCmdDelete(CCmdDelete& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    QBoxLayout* l = nullptr;
    layout->addWidget(Gruppe(u"Erhalten bleiben soll der", l));
    m_erhalten = Radios(l, {{1368, u"&erste Satz"}, {1369, u"&letzte Satz"}}, m.m_erhalten);
    layout->addWidget(Knoepfe());
}

void QtCmdDelete::Uebernehmen() {
    m_m.m_erhalten = Wert(m_erhalten);
}

QtGeheZu::QtGeheZu(CGeheZu& m, QWidget* eltern) : QtKdoForm(m, eltern), m_m(m) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_zeile = Edit(1186, m.m_zeile, static_cast<int>(CGeheZu::ZEILE_MAX));
    form->addRow(KdoLabel(u"&Zeilennummer:", m_zeile), m_zeile);
    layout->addLayout(form);
    layout->addWidget(Knoepfe());
}

// The line number is passed on as the text that was typed; the form neither converts nor checks
// it.
void QtGeheZu::Uebernehmen() {
    m_m.m_zeile = kalw::FromQ(m_zeile->text());
}

namespace {

// Builds the form for one kind of dialog and runs it modally. The cast is unchecked, so Modell
// must be the real class of dlg. Without an active window the form simply has no parent.
template <class Form, class Modell> int KdoForm_Lauf(kalw::DialogModel& dlg) {
    Form form(static_cast<Modell&>(dlg), QApplication::activeWindow());
    const int e = form.exec();
    // Cancel, Escape and closing the window all end in Rejected, which is 0 and is translated to
    // ID_CANCEL. Any other value is the button number that Ende() passed to done().
    return e == QDialog::Rejected ? kalw::ID_CANCEL : e;
}

} // namespace

// Kind() decides which pair of form and model class is used. A new kind needs its own case here,
// with the model class that really reports it, because the cast in KdoForm_Lauf() relies on that
// match.
int KdoDialog_Ausfuehren(kalw::DialogModel& dlg) {
    using K = kalw::DialogKind;
    switch (dlg.Kind()) {
    case K::CmdCodeums:
        return KdoForm_Lauf<QtCmdCodeums, CCmdCodeums>(dlg);
    case K::CmdKleinGross:
        return KdoForm_Lauf<QtCmdKleinGross, CCmdKleinGross>(dlg);
    case K::CmdSortieren:
        return KdoForm_Lauf<QtCmdSortieren, CCmdSortieren>(dlg);
    case K::CmdVergleich:
        return KdoForm_Lauf<QtCmdVergleich, CCmdVergleich>(dlg);
    case K::CmdFormat:
        return KdoForm_Lauf<QtCmdFormat, CCmdFormat>(dlg);
    case K::CmdPrefSuffix:
        return KdoForm_Lauf<QtCmdPrefSuffix, CCmdPrefSuffix>(dlg);
    case K::CmdNumer:
        return KdoForm_Lauf<QtCmdNumer, CCmdNumer>(dlg);
    case K::CmdSpalten:
        return KdoForm_Lauf<QtCmdSpalten, CCmdSpalten>(dlg);
    case K::CmdCopyMove:
        return KdoForm_Lauf<QtCmdCopyMove, CCmdCopyMove>(dlg);
    case K::CmdDelete:
        return KdoForm_Lauf<QtCmdDelete, CCmdDelete>(dlg);
    case K::GeheZu:
        return KdoForm_Lauf<QtGeheZu, CGeheZu>(dlg);
    default:
        // For a kind without a form nothing is shown, and the model's own default answer is
        // returned.
        return dlg.DefaultResult();
    }
}
