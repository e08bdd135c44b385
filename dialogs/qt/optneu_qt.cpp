// The options sheet's form and the generic form of a page. The generic form keeps
// the page's bindings for its own life: their field pointers and actions belong
// to the page, which outlives every form of it (the sheet owns both).
#include "dialogs/qt/optneu_qt.h"

#include "core/meldung.h"
#include "dialogs/qt/zeichentabelle_qt.h"
#include "dialogs/zeichentabelle.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// Builds the options sheet as a title list beside a stack of page widgets, and generates the
// widgets of a page without a form of its own from that page's bindings. A change of row goes
// through Auswahl to the model's Seite_Waehlen, and only if that agrees does Form_Zeigen build or
// reuse the page's widget and raise it. Page and generic form meet in two callbacks: m_nehmen
// copies the controls into the bound fields, m_zeigen copies the fields back. A user's edit takes
// a shorter way, storing the one field and then running the binding's action.
constexpr int ID_HILFE = 57670;

// ---- the generic page form ----

class OptBindungsForm : public QWidget {
  public:
    OptBindungsForm(OptSeite& seite, QWidget* eltern);
    ~OptBindungsForm() override {
        // Both callbacks capture this, so they have to go with the form, or the page would call
        // into a destroyed widget.
        m_seite.m_nehmen = nullptr;
        m_seite.m_zeigen = nullptr;
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct Steuer {
        OptBindung b;
        std::vector<QWidget*> widgets; // the control (a radio group: its buttons), then its label
    };
    void Bauen(Steuer& s, QGridLayout* raster);
    void Nehmen();
    void Zeigen();
    // The user changed a control: its field takes the value, then the binding's action.
    void Geaendert(Steuer& s);
    static void Nehmen(Steuer& s);

    OptSeite& m_seite;
    // The lambdas connected in Bauen hold references to these elements, so the vector must not
    // grow, shrink or be reordered once the first control is built.
    std::vector<Steuer> m_steuer;
};

// Counterpart of the number case in Nehmen: OPT_KEINEZAHL shows as an empty field, and an empty
// field is read back as OPT_KEINEZAHL.
QString Zahltext(int wert) {
    return wert == OPT_KEINEZAHL ? QString() : QString::number(wert);
}

// Works in two passes: first all bindings move into m_steuer, then the controls are built, because
// Bauen needs the elements at their final addresses.
OptBindungsForm::OptBindungsForm(OptSeite& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
    for (OptBindung& b : seite.Bindungen())
        m_steuer.push_back({std::move(b), {}});
    auto* haupt = new QVBoxLayout(this);
    QGridLayout* raster = nullptr;
    std::u16string gruppe = u"\x01"; // no caption matches it
    for (Steuer& s : m_steuer) {
        // Only neighbouring bindings share a box. The groups A, A, B, A give three boxes, so the
        // order of the bindings decides the layout.
        if (!raster || s.b.gruppe != gruppe) {
            gruppe = s.b.gruppe;
            raster = new QGridLayout;
            if (gruppe.empty()) {
                haupt->addLayout(raster);
            } else {
                // Bauen creates the controls as children of the form; adding them to a grid that
                // already sits on the box makes the box their parent.
                auto* box = new QGroupBox(kalw::ToQ(gruppe), this);
                box->setLayout(raster);
                haupt->addWidget(box);
            }
        }
        Bauen(s, raster);
    }
    haupt->addStretch(1);
    // The callbacks are set before the first Zeigen, which fills the new controls from the fields
    // as they stand now.
    seite.m_nehmen = [this] { Nehmen(); };
    seite.m_zeigen = [this] { Zeigen(); };
    Zeigen();
}

void OptBindungsForm::Bauen(Steuer& s, QGridLayout* raster) {
    // A fresh QGridLayout already counts one row, so the first control lands in row 1. A radio
    // group of three then takes rows 1 to 3, and the next binding starts in row 4.
    const int zeile = raster->rowCount();
    const QString text = kalw::ToQ(s.b.text);
    const QString name = QString::number(s.b.id);
    // Puts the label in front of the control. The buddy link lets a mnemonic in the label move the
    // focus to the control, and keeping both in widgets lets Zeigen enable or disable them
    // together.
    auto beschriftet = [&](QWidget* w) {
        auto* label = new QLabel(text, this);
        label->setBuddy(w);
        raster->addWidget(label, zeile, 0);
        raster->addWidget(w, zeile, 1);
        s.widgets = {w, label};
    };
    switch (s.b.art) {
    case OptFeldArt::Check: {
        auto* c = new QCheckBox(text, this);
        raster->addWidget(c, zeile, 0, 1, 2);
        // clicked comes from the user's action and not from setChecked, so filling the box in
        // Zeigen does not count as a change.
        connect(c, &QCheckBox::clicked, this, [this, &s] { Geaendert(s); });
        s.widgets = {c};
        break;
    }
    case OptFeldArt::Radio: {
        // The group makes these buttons exclusive among themselves. Without it, radio buttons with
        // the same parent form one set, and two radio bindings in one box would switch each other
        // off.
        auto* g = new QButtonGroup(this);
        for (size_t i = 0; i < s.b.ids.size(); ++i) {
            auto* r = new QRadioButton(i < s.b.texte.size() ? kalw::ToQ(s.b.texte[i]) : QString(), this);
            r->setObjectName(QString::number(s.b.ids[i]));
            r->installEventFilter(this);
            // The button's id in the group, its place in widgets and the value stored in the field
            // are the same number, counted from 0.
            g->addButton(r, static_cast<int>(i));
            raster->addWidget(r, zeile + static_cast<int>(i), 0, 1, 2);
            s.widgets.push_back(r);
        }
        connect(g, &QButtonGroup::idClicked, this, [this, &s](int) { Geaendert(s); });
        // Leaving here also skips the two lines after the switch, which would overwrite the first
        // button's own id and call front() on an empty vector if the binding had no ids.
        return; // the buttons carry their own ids
    }
    case OptFeldArt::Zahl:
    case OptFeldArt::Text: {
        auto* e = new QLineEdit(this);
        if (s.b.art == OptFeldArt::Text && s.b.max > 0) e->setMaxLength(s.b.max);
        // The field is taken when Enter is pressed or the focus leaves, not at each key, so the
        // action does not see a half-typed entry. Nehmen can still fetch unfinished text at any
        // time.
        connect(e, &QLineEdit::editingFinished, this, [this, &s] { Geaendert(s); });
        beschriftet(e);
        break;
    }
    case OptFeldArt::Auswahl: {
        auto* c = new QComboBox(this);
        // The box starts empty, since Zeigen fills in its lines. activated reports a user's choice
        // only, so that filling stays silent.
        connect(c, &QComboBox::activated, this, [this, &s](int) { Geaendert(s); });
        beschriftet(c);
        break;
    }
    case OptFeldArt::Knopf: {
        auto* k = new QPushButton(text, this);
        k->setAutoDefault(false); // Enter in a page belongs to the sheet
        // A button has no value to store, so its action runs directly instead of through
        // Geaendert.
        connect(k, &QPushButton::clicked, this, [&s] {
            if (s.b.aktion) s.b.aktion();
        });
        raster->addWidget(k, zeile, 0, 1, 2);
        s.widgets = {k};
        break;
    }
    case OptFeldArt::Hinweis: {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        raster->addWidget(l, zeile, 0, 1, 2);
        s.widgets = {l};
        break;
    }
    }
    s.widgets.front()->setObjectName(name);
    s.widgets.front()->installEventFilter(this);
}

// Reads one control into its field; a binding without a field pointer is skipped. The casts rely
// on Bauen having made the widget type that belongs to art and having put the control first in
// widgets.
void OptBindungsForm::Nehmen(Steuer& s) {
    const OptBindung& b = s.b;
    switch (b.art) {
    case OptFeldArt::Check:
        if (b.wert) *b.wert = static_cast<QCheckBox*>(s.widgets[0])->isChecked() ? 1 : 0;
        break;
    case OptFeldArt::Radio:
        // The field starts at -1, which remains if no button is checked. With the second of three
        // buttons checked it ends as 1.
        if (b.wert) {
            *b.wert = -1;
            for (size_t i = 0; i < s.widgets.size(); ++i)
                if (static_cast<QRadioButton*>(s.widgets[i])->isChecked()) *b.wert = static_cast<int>(i);
        }
        break;
    case OptFeldArt::Zahl:
        // Blanks around the number are ignored, so " 12 " gives 12. Empty text, letters or a
        // number too large for int give OPT_KEINEZAHL.
        if (b.wert) {
            bool ok = false;
            const int v = static_cast<QLineEdit*>(s.widgets[0])->text().trimmed().toInt(&ok);
            *b.wert = ok ? v : OPT_KEINEZAHL;
        }
        break;
    case OptFeldArt::Text:
        if (b.textwert) *b.textwert = kalw::FromQ(static_cast<QLineEdit*>(s.widgets[0])->text());
        break;
    case OptFeldArt::Auswahl:
        if (b.wert) *b.wert = static_cast<QComboBox*>(s.widgets[0])->currentIndex();
        break;
    case OptFeldArt::Knopf:
    case OptFeldArt::Hinweis:
        break;
    }
}

// Takes all fields without running an action, unlike Geaendert.
void OptBindungsForm::Nehmen() {
    for (Steuer& s : m_steuer)
        Nehmen(s);
}

void OptBindungsForm::Zeigen() {
    for (Steuer& s : m_steuer) {
        const OptBindung& b = s.b;
        QWidget* w = s.widgets[0];
        // Covers the first widget only. That is enough, because the signals connected in Bauen
        // answer to the user and not to the setters called below.
        const QSignalBlocker sperre(w);
        switch (b.art) {
        case OptFeldArt::Check:
            if (b.wert) static_cast<QCheckBox*>(w)->setChecked(*b.wert != 0);
            break;
        case OptFeldArt::Radio:
            for (size_t i = 0; i < s.widgets.size(); ++i)
                static_cast<QRadioButton*>(s.widgets[i])
                    ->setChecked(b.wert && *b.wert == static_cast<int>(i));
            break;
        case OptFeldArt::Zahl:
            if (b.wert) static_cast<QLineEdit*>(w)->setText(Zahltext(*b.wert));
            break;
        case OptFeldArt::Text:
            if (b.textwert) static_cast<QLineEdit*>(w)->setText(kalw::ToQ(*b.textwert));
            break;
        case OptFeldArt::Auswahl: {
            auto* c = static_cast<QComboBox*>(w);
            // The page fills its lines when it is prepared, which may be after the form was built.
            QStringList zeilen;
            if (b.eintraege)
                for (const std::u16string& z : *b.eintraege)
                    zeilen << kalw::ToQ(z);
            QStringList alt;
            for (int i = 0; i < c->count(); ++i)
                alt << c->itemText(i);
            // Unchanged lines are left alone; only a real difference rebuilds the box. A binding
            // without eintraege counts as having no lines.
            if (alt != zeilen) {
                c->clear();
                c->addItems(zeilen);
            }
            c->setCurrentIndex(b.wert ? *b.wert : -1);
            break;
        }
        case OptFeldArt::Knopf:
        case OptFeldArt::Hinweis:
            break;
        }
        // Without an aktiv pointer the controls keep their state. The flag is read only here, so a
        // change to it becomes visible at the next Zeigen.
        if (b.aktiv)
            for (QWidget* x : s.widgets)
                x->setEnabled(*b.aktiv);
    }
}

// The field is stored first so that the action sees the new value. Other controls are not
// refreshed here: if the action changes further fields, they show only after m_zeigen is called.
void OptBindungsForm::Geaendert(Steuer& s) {
    Nehmen(s);
    if (s.b.aktion) s.b.aktion();
}

// Each button of a radio group is listed in widgets, so focus on any of them runs the binding's
// fokus. The event is only observed and still reaches the control.
bool OptBindungsForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (Steuer& s : m_steuer)
            for (QWidget* w : s.widgets)
                if (w == o && s.b.fokus) s.b.fokus();
    return QWidget::eventFilter(o, e);
}

} // namespace

QWidget* OptForm_Bindungen(OptSeite& seite, QWidget* eltern) {
    return new OptBindungsForm(seite, eltern);
}

// The font, colour and filter pages show their bindings here until their own
// forms (declared above) are added to this choice.
QWidget* OptSeite_Form(OptSeite& seite, QWidget* eltern) {
    switch (seite.m_nummer) {
    case OPTS_SCHRIFTFENSTER:
        return OptForm_SchriftFenster(seite, eltern);
    case OPTS_FARBEN:
        return OptForm_Farben(seite, eltern);
    case OPTS_SCHRIFTDRUCKEN:
        return OptForm_SchriftDrucken(seite, eltern);
    case OPTS_FILTER:
        return OptForm_Filter(seite, eltern);
    default:
        return OptForm_Bindungen(seite, eltern);
    }
}

// ---- the sheet ----

QtOptNeu::QtOptNeu(COptNeu& blatt, QWidget* eltern) : QDialog(eltern), m_blatt(blatt) {
    setWindowTitle(QStringLiteral("Optionen - Einstellungen"));
    setObjectName(QString::number(OPT_DIALOG));
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("1013"));
    // Row, stack index and table index are all the page number minus one: page 13 is row 12.
    // Auswahl and Form_Zeigen depend on this.
    for (const OptSeitenZeile& z : Opt_SeitenTab)
        m_liste->addItem(kalw::ToQ(Get_ResString(z.titelid)));
    // The titles stay readable however wide a page makes the sheet.
    m_liste->setFixedWidth(m_liste->sizeHintForColumn(0) + 2 * m_liste->frameWidth() + 8);
    m_stapel = new QStackedWidget(this);
    for (int i = 0; i < OPT_SEITEN; ++i)
        m_stapel->addWidget(new QWidget(m_stapel)); // stands in until the page is first shown
    oben->addWidget(m_liste);
    oben->addWidget(m_stapel, 1);
    haupt->addLayout(oben, 1);

    auto* knoepfe = new QDialogButtonBox(this);
    m_knoepfe[0] = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_knoepfe[1] = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_knoepfe[2] = knoepfe->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::ApplyRole);
    m_knoepfe[3] = knoepfe->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    // The order has to match the places in m_knoepfe, which Knopf maps back from the ids.
    const int ids[] = {kalw::ID_OK, kalw::ID_CANCEL, ID_UEBERNEHMEN, ID_HILFE};
    for (int i = 0; i < 4; ++i)
        m_knoepfe[i]->setObjectName(QString::number(ids[i]));
    m_knoepfe[0]->setDefault(true);
    haupt->addWidget(knoepfe);
    connect(m_knoepfe[0], &QPushButton::clicked, this, [this] {
        // Any other result of the model's OK keeps the sheet open.
        if (m_blatt.OK() == kalw::ID_OK) done(kalw::ID_OK);
    });
    connect(m_knoepfe[1], &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    // Applying leaves the sheet open. The character table, if it has a form, is repainted only
    // after the model has applied its values.
    connect(m_knoepfe[2], &QPushButton::clicked, this, [this] {
        m_blatt.Uebernehmen();
        if (zeichnsadlg)
            if (QWidget* tabelle = Modeless_Form(*zeichnsadlg)) tabelle->update();
    });
    connect(m_knoepfe[3], &QPushButton::clicked, this, [this] { m_blatt.Hilfe(); });

    // Has to come before the first form is built, because a form shows the page's fields while it
    // is being constructed.
    m_blatt.Oeffnen();
    Form_Zeigen(1);
    {
        const QSignalBlocker sperre(m_liste);
        m_liste->setCurrentRow(0);
    }
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) { Auswahl(zeile); });
}

QPushButton* QtOptNeu::Knopf(int id) const {
    switch (id) {
    case kalw::ID_OK:
        return m_knoepfe[0];
    case kalw::ID_CANCEL:
        return m_knoepfe[1];
    case ID_UEBERNEHMEN:
        return m_knoepfe[2];
    case ID_HILFE:
        return m_knoepfe[3];
    default:
        return nullptr;
    }
}

void QtOptNeu::Auswahl(int zeile) {
    // The list reports -1 when it has no current row.
    if (zeile < 0) return;
    // If page 3 is shown and row 6 is chosen, page 7 is asked for. On refusal the list returns to
    // row 2, and the blocker keeps that step from running Auswahl again.
    if (!m_blatt.Seite_Waehlen(zeile + 1)) {
        const QSignalBlocker sperre(m_liste);
        m_liste->setCurrentRow(m_blatt.m_aktseite - 1);
        // A key moves the selection only after the current row changed: the
        // page shown is selected again once that is done.
        QTimer::singleShot(0, this, [this] {
            const QSignalBlocker sperre(m_liste);
            m_liste->setCurrentRow(m_blatt.m_aktseite - 1, QItemSelectionModel::ClearAndSelect);
        });
        return;
    }
    Form_Zeigen(zeile + 1);
}

namespace {

// A control of the page itself, not a part of a composite one (the edit field
// of a combo box or spin box, the popup list of a combo box, a list's viewport).
bool Eigenes_Steuerelement(const QWidget* w, const QWidget* form) {
    if (w->isWindow()) return false;
    // The climb starts at the parent, so a combo box itself passes while the edit field inside it
    // does not. A check box in a group box passes too.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p) || p->isWindow())
            return false;
    return true;
}

} // namespace

void QtOptNeu::Form_Zeigen(int nummer) {
    // A reference to the slot, so the widget built below is kept and found again at the next
    // visit.
    QWidget*& form = m_formen[nummer - 1];
    if (!form) {
        QWidget* platzhalter = m_stapel->widget(nummer - 1);
        form = OptSeite_Form(m_blatt.Seite(nummer), m_stapel);
        form->setObjectName(QString::number(Opt_SeitenTab[nummer - 1].dialogid));
        // For page 13 the form goes in at index 12 and pushes the placeholder to 13; removing that
        // restores the numbering. removeWidget does not destroy the widget, hence the delete.
        m_stapel->insertWidget(nummer - 1, form);
        m_stapel->removeWidget(platzhalter);
        delete platzhalter;
    }
    // The page shown joins the Tab chain between the title list and the buttons,
    // in the order of its controls (pages are built after the buttons, and each
    // page shown before it put its own controls there).
    QWidget* vorher = m_liste;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !Eigenes_Steuerelement(w, form))
            continue;
        // Puts w directly behind vorher. With controls a and b the chain becomes list, a, b, OK;
        // without any control the list leads straight to OK.
        QWidget::setTabOrder(vorher, w);
        vorher = w;
    }
    QWidget::setTabOrder(vorher, m_knoepfe[0]);
    m_stapel->setCurrentWidget(form);
}

void QtOptNeu::keyPressEvent(QKeyEvent* e) {
    if (kalw::Qt_F1Hilfe(*this, *e)) return;
    QDialog::keyPressEvent(e);
}

// The help of the sheet; the help handler turns it into the help of the page shown.
void COptNeu::Hilfe() {
    theApp.Help_Kontext(HILFE_OPTIONEN, HILFE_SEITE);
}

int OptNeu_Ausfuehren(COptNeu& blatt) {
    QtOptNeu form(blatt, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Escape or closing the window ends the dialog with Qt's own rejected code, so everything but
    // ID_OK is turned into ID_CANCEL.
    return ergebnis == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
