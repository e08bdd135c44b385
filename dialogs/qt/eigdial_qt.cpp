// The form of a run-time dialog. The widgets only mirror the model: the user's
// changes go to it at once, and what it changes it asks to be shown again.
#include "dialogs/qt/eigdial_qt.h"

#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Turns a CEigDial's list of controls into Qt widgets and keeps the two in step. EigDialInhalt
// builds the widgets, registers itself with the model as its display and then fills them from the
// model's state. User input runs from widget signals to the model; the model answers through
// Steuer_Zeigen, Timer and Beenden, and the flag m_zeigt stops values being shown from returning
// as input. QtEigDial runs it modally on a borrowed model, QtEigDialModeless shows it
// asynchronously and owns the model. In both, OK, Cancel, Enter and Escape only ask the model,
// which decides whether the dialog ends.
QColor EigDial_Farbe(uint32_t rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// The inverse of EigDial_Farbe: red sits in the lowest byte, blue in the third. 0x00FF8000 is red
// 0, green 128, blue 255 and comes back as the same number. Alpha is dropped.
uint32_t EigDial_Rgb(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

// A font slot's description as a Qt font; the escapement (rotated text) is not
// taken: Qt widgets draw their texts upright.
QFont EigDial_Schrift(const EigLogFont& lf, const QFont& basis) {
    // An empty name, a height of 0 or a weight of 0 leaves the dialog font's own value in place;
    // italic, underline and strike-out are always taken from the slot.
    QFont f = basis;
    if (!lf.name.empty()) f.setFamily(kalw::ToQ(lf.name));
    // The sign of the height is dropped: -13 and 13 both give 13 pixels.
    if (lf.hoehe != 0) f.setPixelSize(std::abs(lf.hoehe));
    // QFont accepts weights from 1 to 1000, so larger values are cut to 1000.
    if (lf.gewicht > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.gewicht, 1, 1000)));
    f.setItalic(lf.kursiv != 0);
    f.setUnderline(lf.unterstrichen != 0);
    f.setStrikeOut(lf.durchgestrichen != 0);
    return f;
}

// The owner-drawn button: face and text in the slots' colours, a raised edge,
// sunken while pressed, the text on one line in the middle.
class EigKnopf : public QPushButton {
  public:
    EigKnopf(CEigDial& modell, uint16_t id, QWidget* eltern)
        : QPushButton(eltern), m_modell(modell), m_id(id) {
        // An auto-default button would take Enter as its own click. Switched off, Enter reaches
        // the dialog's keyPressEvent and so the model's OnOK, whichever button has the focus.
        setAutoDefault(false);
        setDefault(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colours are asked for at each paint, so a change in the model needs only an update()
        // to become visible.
        const EigDialFarben f = m_modell.KnopfFarben(m_id);
        const QColor grund = f.grund ? EigDial_Farbe(*f.grund) : palette().color(QPalette::Button);
        QColor text = f.text ? EigDial_Farbe(*f.text) : palette().color(QPalette::ButtonText);
        // The disabled colour comes last because it overrides a text colour from the slot.
        if (!isEnabled()) text = palette().color(QPalette::Disabled, QPalette::ButtonText);
        QRect r = rect();
        const EigSteuer* s = m_modell.Steuer(m_id);
        // The default button carries a black frame.
        p.setPen(s && s->standard ? Qt::black : Qt::white);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced by 1 to keep the right and bottom lines inside the widget.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
        p.fillRect(r, grund);
        const bool gedrueckt = isDown();
        // Light edges at top and left with dark ones at bottom and right look raised; swapping the
        // two pens makes the same lines look sunken.
        p.setPen(gedrueckt ? palette().color(QPalette::Dark) : palette().color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(gedrueckt ? palette().color(QPalette::Light) : palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(text);
        p.setFont(font());
        // The text is cut to 1030 characters first, then every ampersand is removed, so no
        // mnemonic is underlined. While pressed the text moves one pixel right and down with the
        // face.
        p.drawText(r.translated(gedrueckt ? 1 : 0, gedrueckt ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine,
                   this->text().left(1030).remove(QLatin1Char('&')));
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = r.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }

  private:
    CEigDial& m_modell;
    uint16_t m_id;
};

// The average character width and the height of the dialog font.
EigDialEinheit EigDial_Einheit(const QFont& f) {
    const QFontMetrics fm(f);
    EigDialEinheit e;
    // The width of 52 letters divided by 26 is twice the average width; adding 1 before halving
    // rounds it. 390 pixels give 15, then 16 / 2 = 8; 364 give 14, then 15 / 2 = 7. The lower
    // limit of 1 keeps dialog units from collapsing to nothing.
    const int breite =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    e.zeichenbreite = std::max(1, (breite / 26 + 1) / 2);
    e.zeichenhoehe = std::max(1, fm.height());
    return e;
}

// Only Ctrl and Alt rule Enter out. Testing for no modifiers at all would lose the keypad's Enter,
// which carries the keypad modifier, and Shift+Enter.
bool EigDial_Enter(QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Enter acts as the model's OK unless a multi-line edit takes it.
bool EigDial_Taste(QDialog& d, CEigDial& modell, QKeyEvent* e) {
    if (EigDial_Enter(e)) {
        // Returning false leaves the key to the base class, so OnOK is not called while a
        // multi-line edit has the focus.
        if (qobject_cast<QPlainTextEdit*>(d.focusWidget())) return false;
        modell.OnOK();
        return true;
    }
    // True means the key is used up, even when the model declines to end the dialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        modell.OnCancel();
        return true;
    }
    return false;
}

} // namespace

// The order matters: Bauen needs the units, and the model gets its display only once the widgets
// exist. Alles_Zeigen comes last and gives the still empty widgets their contents.
EigDialInhalt::EigDialInhalt(QDialog& dialog, CEigDial& modell, std::function<void(int)> beenden)
    : m_dialog(dialog), m_modell(modell), m_beenden(std::move(beenden)) {
    m_einheit = EigDial_Einheit(dialog.font());
    dialog.setWindowTitle(kalw::ToQ(modell.Titel()));
    dialog.setSizeGripEnabled(false);
    Bauen();
    dialog.resize(m_einheit.X(modell.m_breite), m_einheit.Y(modell.m_hoehe));
    m_modell.Anzeige_Setzen(this);
    Alles_Zeigen();
}

// The model of a modal run outlives the form, so it must not keep a pointer to this display. The
// widgets are children of the dialog and are deleted with it, not here.
EigDialInhalt::~EigDialInhalt() {
    m_modell.Anzeige_Setzen(nullptr);
}

QWidget* EigDialInhalt::Widget(uint16_t id) const {
    const auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

// Creates one widget per control in the order of m_steuer and connects its signals, leaving texts,
// values and states to Steuer_Zeigen. A spin relies on that order: its edit, with the id one
// lower, has to be built before it.
void EigDialInhalt::Bauen() {
    CEigDial& m = m_modell;
    for (size_t i = 0; i < m.m_steuer.size(); ++i) {
        const EigSteuer& s = m.m_steuer[i];
        const EigDialCtrl* e = m.Eintrag(s);
        // A control without an entry gets no widget; Steuer_Zeigen later finds none for its id and
        // returns.
        if (!e) continue;
        QRect r(m_einheit.X(e->x), m_einheit.Y(e->y), m_einheit.X(e->width), m_einheit.Y(e->height));
        const uint16_t id = s.id;
        QWidget* w = nullptr;
        switch (s.kind) {
        case EIGART_KNOPF: {
            auto* k = new EigKnopf(m, id, &m_dialog);
            connect(k, &QPushButton::clicked, this, [this, id] { m_modell.Knopf(id); });
            w = k;
            break;
        }
        case EIGART_SLIDERH:
        case EIGART_SLIDERV: {
            auto* sl = new QSlider(s.kind == EIGART_SLIDERH ? Qt::Horizontal : Qt::Vertical, &m_dialog);
            // Setting the range and value from the model also emits valueChanged. Without the
            // m_zeigt test, a new slider given the range 10 to 100 would report 10 to the model
            // before the model's own position had been set. The other guarded signals follow the
            // same rule.
            connect(sl, &QSlider::valueChanged, this, [this, id](int v) {
                if (!m_zeigt) m_modell.Pos_Setzen(id, v);
            });
            w = sl;
            break;
        }
        case EIGART_LISTBOX: {
            auto* l = new QListWidget(&m_dialog);
            l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // The row is -1 when no row is current, as after the list is cleared.
            connect(l, &QListWidget::currentRowChanged, this, [this, id](int z) {
                if (!m_zeigt) m_modell.Wahl_Setzen(id, z);
            });
            connect(l, &QListWidget::itemDoubleClicked, this, [this, id] { m_modell.Doppelklick(id); });
            w = l;
            break;
        }
        case EIGART_COMBOBOX: {
            auto* c = new QComboBox(&m_dialog);
            connect(c, &QComboBox::currentIndexChanged, this, [this, id](int z) {
                if (!m_zeigt) m_modell.Wahl_Setzen(id, z);
            });
            // The list drops down below: the control itself is one line high.
            r.setHeight(c->sizeHint().height());
            w = c;
            break;
        }
        case EIGART_RADIO: {
            auto* rb = new QRadioButton(&m_dialog);
            rb->setAutoExclusive(false); // the model unchecks the group's others
            connect(rb, &QRadioButton::toggled, this, [this, id](bool an) {
                if (!m_zeigt) m_modell.An_Setzen(id, an);
            });
            w = rb;
            break;
        }
        case EIGART_TOGGLE: {
            auto* cb = new QCheckBox(&m_dialog);
            connect(cb, &QCheckBox::toggled, this, [this, id](bool an) {
                if (!m_zeigt) m_modell.An_Setzen(id, an);
            });
            w = cb;
            break;
        }
        case EIGART_BOX:
            w = new QGroupBox(&m_dialog);
            break;
        case EIGART_STATIC:
            w = new QLabel(&m_dialog);
            break;
        case EIGART_LINIE: {
            auto* f = new QFrame(&m_dialog);
            // The entry's shape decides the direction: at least as wide as high is a horizontal
            // line, otherwise a vertical one.
            f->setFrameShape(e->width >= e->height ? QFrame::HLine : QFrame::VLine);
            f->setFrameShadow(QFrame::Sunken);
            w = f;
            break;
        }
        case EIGART_SPIN: {
            auto* sp = new QSpinBox(&m_dialog);
            connect(sp, &QSpinBox::valueChanged, this, [this, id](int v) {
                if (!m_zeigt) m_modell.Pos_Setzen(id, v);
            });
            // The spin takes the place of its edit too.
            if (QWidget* edit = Widget(static_cast<uint16_t>(id - 1));
                edit && qobject_cast<QLineEdit*>(edit)) {
                // The spin covers both areas: an edit over x 10 to 49 and a spin over 50 to 59
                // give one widget over 10 to 59.
                r = r.united(edit->geometry());
                // The map entry goes before the widget is deleted, so no dangling pointer is left.
                // The edit's id is then mapped to the spin, and Widget gives the same spin for
                // both ids.
                m_widgets.erase(static_cast<uint16_t>(id - 1));
                delete edit;
                m_widgets[static_cast<uint16_t>(id - 1)] = sp;
            }
            w = sp;
            break;
        }
        case EIGART_TABELLE: {
            auto* t = new QTableWidget(&m_dialog);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setSelectionMode(QAbstractItemView::ExtendedSelection);
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->setShowGrid(true);
            t->verticalHeader()->hide();
            // Rows as high as a line of text, as a report list shows them.
            t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
            connect(t, &QTableWidget::itemSelectionChanged, this, [this, id, t] {
                // The model receives the complete selection each time, not the difference; an
                // empty list means that no row is selected.
                if (m_zeigt) return;
                std::vector<int> zeilen;
                for (const QModelIndex& x : t->selectionModel()->selectedRows())
                    zeilen.push_back(x.row());
                m_modell.Zeilen_Waehlen(id, zeilen);
            });
            connect(t, &QTableWidget::cellDoubleClicked, this, [this, id] { m_modell.Doppelklick(id); });
            w = t;
            break;
        }
        case EIGART_EDIT:
        case EIGART_PASSWORT: {
            auto* le = new QLineEdit(&m_dialog);
            if (s.kind == EIGART_PASSWORT) le->setEchoMode(QLineEdit::Password);
            connect(le, &QLineEdit::textChanged, this, [this, id](const QString& t) {
                if (!m_zeigt) m_modell.Text_Setzen(id, kalw::FromQ(t));
            });
            w = le;
            break;
        }
        case EIGART_EDITMULTI: {
            auto* pe = new QPlainTextEdit(&m_dialog);
            connect(pe, &QPlainTextEdit::textChanged, this, [this, id, pe] {
                if (!m_zeigt) m_modell.Text_Setzen(id, kalw::FromQ(pe->toPlainText()));
            });
            w = pe;
            break;
        }
        case EIGART_FORTSCHRITT: {
            auto* pb = new QProgressBar(&m_dialog);
            pb->setTextVisible(false);
            w = pb;
            break;
        }
        default:
            // Leaves this control and goes on with the next one; a break would reach the lines
            // below the switch with w still null.
            continue;
        }
        // The id is stored as a decimal number, the form in which Qt_F1Hilfe reads it back from
        // the focused widget.
        w->setObjectName(QString::number(id));
        w->setGeometry(r);
        // A widget that accepts a mouse press does not pass it on to the dialog, so the filter
        // sits on the controls as well as on the dialog itself.
        w->installEventFilter(this);
        m_widgets[id] = w;
    }
    // Frames stay behind the controls they hold.
    for (const EigSteuer& s : m.m_steuer)
        if (s.kind == EIGART_BOX)
            if (QWidget* w = Widget(s.id)) w->lower();
    // Runs after the loop because it moves labels that must already exist with their final size,
    // wherever they stand in m_steuer.
    for (const EigSteuer& s : m.m_steuer)
        if (s.kind == EIGART_SLIDERH || s.kind == EIGART_SLIDERV) Buddies_Legen(s);
    m_dialog.installEventFilter(this);
}

// Places the labels with the ids two and one below the slider's at its two ends: for slider 102,
// label 100 goes left or above and 101 right or below. With a horizontal slider over x 50 to 149,
// a first label 30 wide starts at x 20 and the second at 150. Sizes stay as they are.
void EigDialInhalt::Buddies_Legen(const EigSteuer& slider) {
    QWidget* sl = Widget(slider.id);
    if (!sl) return;
    const QRect r = sl->geometry();
    const bool waag = slider.kind == EIGART_SLIDERH;
    for (int i = 0; i < 2; ++i) {
        QWidget* l = Widget(static_cast<uint16_t>(slider.id - 2 + i));
        // The cast also yields null for a missing widget, so an id that is absent or not a label
        // is passed over.
        if (!qobject_cast<QLabel*>(l)) continue;
        const QSize g = l->size();
        QPoint p;
        if (waag)
            p = QPoint(i == 0 ? r.left() - g.width() : r.right() + 1, r.center().y() - g.height() / 2);
        else
            p = QPoint(r.center().x() - g.width() / 2, i == 0 ? r.top() - g.height() : r.bottom() + 1);
        l->move(p);
    }
}

// Without a parent the dialog is centred on its screen's available area, whatever m_mitte says.
// Otherwise it is centred over the parent's window, or m_x and m_y count in dialog units from that
// window's top left corner.
void EigDialInhalt::Platzieren() {
    QWidget* eltern = m_dialog.parentWidget();
    const QRect bezug = eltern ? eltern->window()->geometry() : QRect();
    if (m_modell.m_mitte || !eltern) {
        // The frame geometry includes the title bar, and move() positions the frame too, so the
        // whole window is centred and not just its contents.
        QRect rahmen = m_dialog.frameGeometry();
        const QRect mitte = eltern ? bezug : m_dialog.screen()->availableGeometry();
        rahmen.moveCenter(mitte.center());
        m_dialog.move(rahmen.topLeft());
    } else {
        m_dialog.move(bezug.topLeft() + QPoint(m_einheit.X(m_modell.m_x), m_einheit.Y(m_modell.m_y)));
    }
}

void EigDialInhalt::Alles_Zeigen() {
    for (const EigSteuer& s : m_modell.m_steuer)
        Steuer_Zeigen(s.id);
}

// Copies one control's state from the model into its widget: first what all kinds share, then the
// part for its kind. An id without a control or a widget is ignored.
void EigDialInhalt::Steuer_Zeigen(uint16_t id) {
    const EigSteuer* s = m_modell.Steuer(id);
    QWidget* w = Widget(id);
    if (!s || !w) return;
    // The edit beside a spin has the spin's widget: the spin shows it.
    if (s->kind != EIGART_SPIN && qobject_cast<QSpinBox*>(w)) return;
    // A plain flag, not a counter: code between here and its reset must neither return early nor
    // show another control, or user input would be swallowed or shown values echoed to the model.
    m_zeigt = true;
    const QString text = kalw::ToQ(s->text);
    w->setEnabled(s->enabled);
    w->setVisible(s->visible);
    if (const EigDialFont* f = m_modell.Schrift(id)) w->setFont(EigDial_Schrift(f->logfont, m_dialog.font()));
    // Colours: text and a background in place of the transparent one.
    QPalette pal = m_dialog.palette();
    // The model gets the dialog's normal text colour to work from. The palette starts from the
    // dialog's at every call, so a colour the model no longer gives disappears again.
    const EigDialFarben farben = m_modell.Farben(id, EigDial_Rgb(pal.color(QPalette::WindowText)));
    if (farben.text)
        for (QPalette::ColorRole rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(rolle, EigDial_Farbe(*farben.text));
    if (farben.grund)
        for (QPalette::ColorRole rolle : {QPalette::Window, QPalette::Base})
            pal.setColor(rolle, EigDial_Farbe(*farben.grund));
    w->setPalette(pal);
    // Buttons are left out because EigKnopf paints its own face.
    w->setAutoFillBackground(farben.grund.has_value() && s->kind != EIGART_KNOPF);
    switch (s->kind) {
    case EIGART_KNOPF:
        static_cast<QPushButton*>(w)->setText(text);
        // Repaints even when the text is unchanged, since the colours or the default frame may
        // have changed.
        w->update();
        break;
    case EIGART_SLIDERH:
    case EIGART_SLIDERV: {
        auto* sl = static_cast<QSlider*>(w);
        // The range comes before the value, which is clamped to the range in force: on a new
        // slider, with Qt's range of 0 to 99, a position of 150 would end as 99.
        sl->setRange(s->low, s->high);
        sl->setValue(s->pos);
        break;
    }
    case EIGART_LISTBOX: {
        auto* l = static_cast<QListWidget*>(w);
        // The lines are rebuilt completely, which loses the current row, so the model's choice is
        // set again afterwards.
        l->clear();
        for (const std::u16string& z : s->zeilen)
            l->addItem(kalw::ToQ(z));
        l->setCurrentRow(s->wahl);
        break;
    }
    case EIGART_COMBOBOX: {
        auto* c = static_cast<QComboBox*>(w);
        c->clear();
        for (const std::u16string& z : s->zeilen)
            c->addItem(kalw::ToQ(z));
        c->setCurrentIndex(s->wahl);
        break;
    }
    case EIGART_RADIO:
        static_cast<QRadioButton*>(w)->setText(text);
        static_cast<QRadioButton*>(w)->setChecked(s->an);
        break;
    case EIGART_TOGGLE:
        static_cast<QCheckBox*>(w)->setText(text);
        static_cast<QCheckBox*>(w)->setChecked(s->an);
        break;
    case EIGART_BOX:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case EIGART_STATIC: {
        auto* l = static_cast<QLabel*>(w);
        l->setText(text);
        const Qt::Alignment wo[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // 0, 1 and 2 select left, centred and right; the limit keeps larger values inside the
        // array, so 5 is also right.
        l->setAlignment(wo[std::min<int>(s->ausrichtung, 2)] | Qt::AlignTop);
        l->setWordWrap(s->ausrichtung == EIGRECHTS_LINKS);
        break;
    }
    case EIGART_SPIN: {
        auto* sp = static_cast<QSpinBox*>(w);
        // Low and high may come in either order: 100 and 0 give 0 to 100. QSpinBox given a maximum
        // below its minimum would allow only the minimum.
        sp->setRange(std::min(s->low, s->high), std::max(s->low, s->high));
        sp->setValue(s->pos);
        break;
    }
    case EIGART_TABELLE: {
        auto* t = static_cast<QTableWidget*>(w);
        // Removes the headings as well as the cells but keeps the table's size, so columns,
        // headings and rows are all set again below.
        t->clear();
        t->setColumnCount(static_cast<int>(s->spalten.size()));
        QStringList titel;
        for (const auto& [name, breite] : s->spalten)
            titel << kalw::ToQ(name);
        t->setHorizontalHeaderLabels(titel);
        for (int i = 0; i < static_cast<int>(s->spalten.size()); ++i)
            t->setColumnWidth(i, s->spalten[static_cast<size_t>(i)].second);
        t->setRowCount(static_cast<int>(s->zellen.size()));
        for (int z = 0; z < static_cast<int>(s->zellen.size()); ++z) {
            const auto& zellen = s->zellen[static_cast<size_t>(z)];
            // Rows may be uneven: missing cells stay empty, and cells beyond the last column are
            // not shown.
            for (int sp = 0; sp < t->columnCount() && sp < static_cast<int>(zellen.size()); ++sp)
                t->setItem(z, sp, new QTableWidgetItem(kalw::ToQ(zellen[static_cast<size_t>(sp)])));
        }
        for (int z = 0; z < static_cast<int>(s->gewaehlt.size()); ++z)
            if (s->gewaehlt[static_cast<size_t>(z)]) t->selectRow(z);
        break;
    }
    case EIGART_EDIT:
    case EIGART_PASSWORT:
        // Setting the text moves the cursor to the end, so it is skipped when nothing differs;
        // otherwise a refresh while the user types would make the cursor jump.
        if (static_cast<QLineEdit*>(w)->text() != text) static_cast<QLineEdit*>(w)->setText(text);
        break;
    case EIGART_EDITMULTI:
        // The comparison also protects the undo history, which setPlainText discards.
        if (static_cast<QPlainTextEdit*>(w)->toPlainText() != text)
            static_cast<QPlainTextEdit*>(w)->setPlainText(text);
        break;
    case EIGART_FORTSCHRITT: {
        auto* pb = static_cast<QProgressBar*>(w);
        // As with the spin, the limits may be swapped. If both are 0, QProgressBar shows a busy
        // indicator instead of a position.
        pb->setRange(std::min(s->low, s->high), std::max(s->low, s->high));
        pb->setValue(s->pos);
        break;
    }
    default:
        break;
    }
    m_zeigt = false;
}

// Ends the run through the function given to the constructor: the modal form passes the value to
// done(), the modeless one ignores it and closes.
void EigDialInhalt::Beenden(int ergebnis) {
    m_beenden(ergebnis);
}

void EigDialInhalt::Timer(int id, int ms) {
    // A reference into the map, so the new timer is stored under its id. The signal is connected
    // only on creation; a later call with the same id restarts the timer with the new interval and
    // does not double OnTimer. The timer repeats until Timer_Aus.
    QTimer*& t = m_timer[id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id] { m_modell.OnTimer(id); });
    }
    t->start(ms);
}

void EigDialInhalt::Timer_Aus(int id) {
    // The timer is only stopped and stays in the map for the next start; an unknown id does
    // nothing.
    if (QTimer* t = m_timer[id]) t->stop();
}

bool EigDialInhalt::eventFilter(QObject* objekt, QEvent* ereignis) {
    // A click anywhere into the dialog stops the wait countdown.
    if (ereignis->type() == QEvent::MouseButtonPress) m_modell.Klick();
    // The base class returns false, so the press still reaches the widget it was meant for.
    return QObject::eventFilter(objekt, ereignis);
}

QtEigDial::QtEigDial(CEigDial& modell, QWidget* eltern) : QDialog(eltern) {
    // Uses done() because accept() and reject() are overridden to ask the model and would not end
    // the run.
    m_inhalt = std::make_unique<EigDialInhalt>(*this, modell, [this](int ergebnis) { done(ergebnis); });
}

// The base class is deliberately not called: the dialog stays open until the model calls Beenden.
void QtEigDial::accept() {
    m_inhalt->Modell().OnOK();
}

void QtEigDial::reject() {
    m_inhalt->Modell().OnCancel();
}

void QtEigDial::keyPressEvent(QKeyEvent* e) {
    if (!EigDial_Taste(*this, m_inhalt->Modell(), e)) QDialog::keyPressEvent(e);
}

void QtEigDial::closeEvent(QCloseEvent* e) {
    // The window's close button is Escape: it closes only when that ends the dialog.
    if (!m_inhalt->Modell().Beendet()) m_inhalt->Modell().OnCancel();
    // Asked again because OnCancel may have ended the dialog just now or refused to.
    if (m_inhalt->Modell().Beendet())
        e->accept();
    else
        e->ignore();
}

void QtEigDial::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Comes after the base class, whose own show handling may position the dialog and would
    // otherwise override this placement.
    m_inhalt->Platzieren();
}

QtEigDialModeless::QtEigDialModeless(std::unique_ptr<CEigDial> modell, QWidget* eltern)
    : QtModelessForm(std::move(modell), eltern) {
    // The parameter has already been moved into the base class and is empty, so the model is
    // fetched through Modell(). The cast holds because the constructor accepts only a CEigDial.
    m_inhalt =
        std::make_unique<EigDialInhalt>(*this, static_cast<CEigDial&>(Modell()), [this](int) { close(); });
}

QtEigDialModeless::~QtEigDialModeless() {
    // The model hears the end before the form's parts go.
    Modell().Zu_Melden();
    // The content's destructor still calls the model, which the base class holds, so it has to go
    // while the base is intact.
    m_inhalt.reset();
}

void QtEigDialModeless::accept() {
    m_inhalt->Modell().OnOK();
}

void QtEigDialModeless::reject() {
    m_inhalt->Modell().OnCancel();
}

void QtEigDialModeless::keyPressEvent(QKeyEvent* e) {
    if (!EigDial_Taste(*this, m_inhalt->Modell(), e)) QtModelessForm::keyPressEvent(e);
}

void QtEigDialModeless::showEvent(QShowEvent* e) {
    QtModelessForm::showEvent(e);
    m_inhalt->Platzieren();
}

int EigDial_Ausfuehren(CEigDial& modell) {
    // The active window becomes the parent; if there is none, Platzieren centres the form on the
    // screen. The form lives only for this call and leaves the model to the caller.
    QtEigDial form(modell, QApplication::activeWindow());
    return form.exec();
}

void EigDial_FormZeigen(std::unique_ptr<kalw::ModelessModel>& modell, QWidget* eltern) {
    // release() empties the caller's pointer, so the model has one owner throughout. The model
    // must really be a CEigDial, as the static cast does not check it.
    auto* form =
        new QtEigDialModeless(std::unique_ptr<CEigDial>(static_cast<CEigDial*>(modell.release())), eltern);
    form->show();
    form->raise();
    form->activateWindow();
}
