// The modeless forms and the character table's form. The grid and the preview
// are painted here; every rule (which cell, which block, where the grid starts,
// what Einfügen does) is the model's.
#include "dialogs/qt/zeichentabelle_qt.h"

#include "dialogs/qt/eigdial_qt.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "platform/qt/uihost_qt.h"
#include "shell/hilfe.h"
#include "shell/qt/hilfe_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Gives modeless dialogs a window and paints the character table. A QtModelessForm owns its model,
// deletes itself when closed and reports the end to the model by Zu_Melden(). In QtZeichNsa mouse,
// wheel, scroll bar and block list change the CZeichNsa model, and Zeigen() then brings the
// controls in line with it. The grid and the preview keep no state and paint from the model, with
// the fonts the form holds. Modeless_FormZeigen() creates the form that fits the model's kind.
constexpr int STEUER_CODE = 1198;
constexpr int STEUER_GITTER = 1267;
constexpr int STEUER_VORSCHAU = 1270;
constexpr int STEUER_LEISTE = 1511;
constexpr int STEUER_BLOECKE = 1521;
constexpr int GITTER_HOEHE = 16;   // pixel height of the grid's font
constexpr int VORSCHAU_HOEHE = 80; // and of the preview's
constexpr int ZELLE_MIN = 26;      // smallest cell edge in pixels
constexpr QRgb FARBE_BLOCK = 0xE0E0E0;
constexpr QRgb FARBE_WAHLBLOCK = 0xC0C0C0; // text of a selected cell of the current block

// The scroll bar's actions as the model's.
struct ZeichLeistenAktion {
    int aktion;
    CZeichNsa::Scrollart art;
};
// An action of the slider that is not listed here changes nothing in the model.
constexpr ZeichLeistenAktion LEISTEN_AKTIONEN[] = {
    {QAbstractSlider::SliderSingleStepSub, CZeichNsa::ZEILE_HOCH},
    {QAbstractSlider::SliderSingleStepAdd, CZeichNsa::ZEILE_RUNTER},
    {QAbstractSlider::SliderPageStepSub, CZeichNsa::SEITE_HOCH},
    {QAbstractSlider::SliderPageStepAdd, CZeichNsa::SEITE_RUNTER},
    {QAbstractSlider::SliderToMinimum, CZeichNsa::ANFANG},
    {QAbstractSlider::SliderToMaximum, CZeichNsa::ENDE},
    {QAbstractSlider::SliderMove, CZeichNsa::DAUMEN},
};

// Makes a text of a single UTF-16 unit. A negative code stands for no character and gives an empty
// text.
QString Zeich_Text(int code) {
    return code < 0 ? QString() : QString(QChar(static_cast<char16_t>(code)));
}

// A control of the form that paints itself, at a fixed size.
class ZeichFlaeche : public QWidget {
  public:
    // The id becomes the object name, from which the form later derives the help context, so it
    // must be a number.
    ZeichFlaeche(QtZeichNsa& form, int id, int breite, int hoehe) : QWidget(&form), m_form(form) {
        setObjectName(QString::number(id));
        setMinimumSize(breite, hoehe);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // With a fixed size policy the layout uses the size hint as the size, so the hint has to be
    // the minimum set above.
    QSize sizeHint() const override { return minimumSize(); }

  protected:
    QtZeichNsa& m_form;
};

// The font must be set in the form before. A font height of 17 gives max(26, 25) = 26 and an edge
// of 26 * 16 + 1 = 417 pixels; a height of 20 gives cells of 28 and an edge of 449.
int Zeich_GitterKante(const QtZeichNsa& form) {
    const int zelle = std::max(ZELLE_MIN, QFontMetrics(form.GitterSchrift()).height() + 8);
    return zelle * CZeichNsa::SPALTEN + 1;
}

// The grid of 16 x 16 cells.
class ZeichGitter : public ZeichFlaeche {
  public:
    explicit ZeichGitter(QtZeichNsa& form)
        : ZeichFlaeche(form, STEUER_GITTER, Zeich_GitterKante(form), Zeich_GitterKante(form)) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setFont(m_form.GitterSchrift());
        const CZeichNsa& m = m_form.Zeich();
        for (int zelle = 0; zelle < CZeichNsa::SPALTEN * CZeichNsa::SPALTEN; ++zelle) {
            const int code = m.Zell_Code(zelle);
            // A negative code means that there are no further characters; the remaining cells stay
            // white.
            if (code < 0) break;
            // The second condition keeps a negative m_block from marking characters whose block
            // number is the same negative value.
            const bool imblock = m.Block_Von(code) == m.m_block && m.m_block >= 0;
            const QRect r = m_form.Zelle(zelle);
            QColor grund = imblock ? QColor(FARBE_BLOCK) : QColor(Qt::white);
            QColor text = Qt::black;
            // Checked after the block colours, so the selection wins over them; the text colour
            // still tells whether the cell lies in the current block.
            if (zelle == m.m_wahl) {
                grund = Qt::black;
                text = imblock ? QColor(FARBE_WAHLBLOCK) : QColor(Qt::white);
            }
            p.fillRect(r, grund);
            p.setPen(text);
            p.drawText(r, Qt::AlignCenter, Zeich_Text(code));
        }
        p.setPen(Qt::black);
        // The frame follows the cells rather than the widget, so it fits even if a division in
        // Zelle() leaves pixels over.
        const QRect ganz = m_form.Zelle(0).united(m_form.Zelle(CZeichNsa::SPALTEN * CZeichNsa::SPALTEN - 1));
        p.drawRect(ganz.adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        Klicken(e->position().toPoint());
    }
    // Qt delivers the second press of a double click here and not to mousePressEvent(), so the
    // cell is selected again before the character is inserted. Nothing is inserted while no cell
    // is chosen.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        Klicken(e->position().toPoint());
        if (m_form.Zeich().m_wahl >= 0) m_form.Zeich().Einfuegen();
    }
    void wheelEvent(QWheelEvent* e) override {
        // One notch of a usual wheel is 120. A delta of 240 scrolls two lines up and -120 one line
        // down; a delta of 60 gives 0 and does nothing.
        const int schritte = e->angleDelta().y() / 120;
        for (int i = 0; i < std::abs(schritte); ++i)
            m_form.Zeich().Scrollen(schritte > 0 ? CZeichNsa::ZEILE_HOCH : CZeichNsa::ZEILE_RUNTER);
        if (schritte) m_form.Zeigen();
    }

  private:
    void Klicken(QPoint pos) {
        const QRect z = m_form.Zelle(0);
        // The model finds the cell from the position and the cell size. The whole form is
        // refreshed, as the code text and the preview depend on the selection too.
        if (m_form.Zeich().Klick(pos.x(), pos.y(), z.width(), z.height()) != CZeichNsa::KLICK_NICHTS)
            m_form.Zeigen();
    }
};

// The chosen character, large.
class ZeichVorschau : public ZeichFlaeche {
  public:
    explicit ZeichVorschau(QtZeichNsa& form)
        : ZeichFlaeche(form, STEUER_VORSCHAU, Kante(form), Kante(form)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const CZeichNsa& m = m_form.Zeich();
        p.setPen(Qt::black);
        p.setFont(m_form.VorschauSchrift());
        p.drawText(rect(), Qt::AlignCenter, Zeich_Text(m.Zell_Code(m.m_wahl)));
    }

  private:
    // Leaves 8 pixels above and below the line. It is static because its result is needed before
    // the object itself is constructed.
    static int Kante(const QtZeichNsa& form) { return QFontMetrics(form.VorschauSchrift()).height() + 16; }
};

// The main window the modeless forms stay above; the active window without one.
QWidget* Modeless_Eltern() {
    // Under a modal dialog (the options sheet) only its own windows take input.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Takes the first visible main window found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<QMainWindow*>(w) && w->isVisible()) return w;
    // May be null; the form then has no parent.
    return QApplication::activeWindow();
}

} // namespace

QtModelessForm::QtModelessForm(std::unique_ptr<kalw::ModelessModel> modell, QWidget* eltern)
    : QDialog(eltern), m_modell(std::move(modell)) {
    // Closing deletes the form and with it the model, so a form must be created with new and no
    // pointer to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

QtModelessForm::~QtModelessForm() {
    // Destroyed without a close (its parent went): the model hears it all the same.
    m_modell->Zu_Melden();
}

// The destructor calls Zu_Melden() again after this, so the model must accept a second call.
// QDialog::closeEvent() is not called: it would call reject(), which leads back to close().
void QtModelessForm::closeEvent(QCloseEvent* e) {
    m_modell->Zu_Melden();
    e->accept();
}

// Escape arrives here. Sending it through close() gives it the same report and the same deletion
// as the close button.
void QtModelessForm::reject() {
    close();
}

void Modeless_Vorholen(QtModelessForm& form) {
    // A modal dialog opened since would block it: it moves under that dialog.
    QWidget* modal = QApplication::activeModalWidget();
    // No move is needed without a modal dialog, or when the form is that dialog or already sits
    // below it; the loop looks for it among the parents.
    bool darunter = !modal || modal == &form;
    for (QWidget* w = form.parentWidget(); w && !darunter; w = w->parentWidget())
        darunter = w == modal;
    // The window flags must be passed along, or the form would become a child area inside the
    // dialog. setParent() also hides it, so show() has to follow. From now on the form is
    // destroyed together with that dialog.
    if (!darunter) form.setParent(modal, form.windowFlags());
    form.show();
    form.raise();
    form.activateWindow();
}

// Compares addresses, so it finds the form of this very model and not one of the same kind.
// Without such a form the result is null.
QtModelessForm* Modeless_Form(const kalw::ModelessModel& modell) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<QtModelessForm*>(w); form && &form->Modell() == &modell) return form;
    return nullptr;
}

QtZeichNsa::QtZeichNsa(std::unique_ptr<CZeichNsa> modell, QWidget* eltern)
    : QtModelessForm(std::move(modell), eltern) {
    setWindowTitle(QStringLiteral("Zeichensatz-Auswahl"));
    // The window font at the grid's and the preview's sizes.
    SchriftWahl wahl = Get_BildSchriftWahl();
    // The same choice is used twice: the model is loaded with the grid's height, and only
    // afterwards is the height changed for the preview's font.
    wahl.pixelhoehe = GITTER_HOEHE;
    m_gitterschrift = QtSchriftQuelle::Font(wahl);
    QtSchriftQuelle quelle;
    Zeich().Laden(&quelle, wahl);
    wahl.pixelhoehe = VORSCHAU_HOEHE;
    m_vorschauschrift = QtSchriftQuelle::Font(wahl);

    // Both widgets work out their size from the form's fonts in their constructors, so the fonts
    // have to be set before this.
    m_gitter = new ZeichGitter(*this);
    m_vorschau = new ZeichVorschau(*this);
    m_leiste = new QScrollBar(Qt::Vertical, this);
    m_leiste->setObjectName(QString::number(STEUER_LEISTE));
    m_code = new QLabel(this);
    m_code->setObjectName(QString::number(STEUER_CODE));
    m_code->setAlignment(Qt::AlignCenter);
    // Reserves room for a long code text. The layout fixes the form to its contents, so a label
    // growing with the selection would resize the window.
    m_code->setMinimumWidth(
        QFontMetrics(m_code->font()).horizontalAdvance(QStringLiteral("X'WWWW' (99999)")));
    m_bloecke = new QComboBox(this);
    m_bloecke->setObjectName(QString::number(STEUER_BLOECKE));
    m_bloecke->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Added in the order of m_combo, so the index of an entry can go to Block_Waehlen() and come
    // back as m_comboindex.
    for (const std::u16string& eintrag : Zeich().m_combo)
        m_bloecke->addItem(kalw::ToQ(eintrag));
    m_einfuegen = new QPushButton(QStringLiteral("Einfügen"), this);
    m_einfuegen->setObjectName(QString::number(kalw::ID_OK));
    m_einfuegen->setDefault(true);
    m_schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    m_schliessen->setObjectName(QString::number(kalw::ID_CANCEL));

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(m_vorschau, 0, Qt::AlignHCenter);
    rechts->addWidget(m_code);
    rechts->addStretch(1);
    rechts->addWidget(m_einfuegen);
    rechts->addWidget(m_schliessen);
    auto* raster = new QGridLayout(this);
    raster->addWidget(m_gitter, 0, 0);
    raster->addWidget(m_leiste, 0, 1);
    raster->addLayout(rechts, 0, 2);
    raster->addWidget(m_bloecke, 1, 0, 1, 3);
    raster->setSizeConstraint(QLayout::SetFixedSize);

    // The help number is HILFE_STEUER plus the control's id, read back from its object name. Each
    // control in this list therefore needs its numeric name before this loop; a name that is no
    // number would count as 0.
    for (QWidget* w : {m_gitter, m_vorschau, static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_leiste),
                       static_cast<QWidget*>(m_bloecke), static_cast<QWidget*>(m_einfuegen),
                       static_cast<QWidget*>(m_schliessen)})
        Hilfe_KontextSetzen(w, HILFE_STEUER + w->objectName().toUInt());

    connect(m_leiste, &QScrollBar::actionTriggered, this, [this](int aktion) {
        for (const ZeichLeistenAktion& a : LEISTEN_AKTIONEN)
            if (a.aktion == aktion) {
                // When this signal arrives the slider position has already moved but the value has
                // not, so the position is the one to pass on.
                Zeich().Scrollen(a.art, m_leiste->sliderPosition());
                Zeigen();
                return;
            }
    });
    // activated reports only choices made by the user, not the setCurrentIndex() in Zeigen(), so
    // no guard flag is needed.
    connect(m_bloecke, &QComboBox::activated, this, [this](int i) {
        Zeich().Block_Waehlen(i);
        Zeigen();
    });
    connect(m_einfuegen, &QPushButton::clicked, this, [this] { Zeich().Einfuegen(); });
    connect(m_schliessen, &QPushButton::clicked, this, [this] { close(); });
    Zeigen();
}

// Takes off the extra pixel that Zeich_GitterKante() added: (417 - 1) / 16 = 26. Cell 35 is then
// in column 3 and row 2, at x = 78 and y = 52. Painting and clicking both use this, so they agree
// on the cells.
QRect QtZeichNsa::Zelle(int zelle) const {
    const int breite = (m_gitter->width() - 1) / CZeichNsa::SPALTEN;
    const int hoehe = (m_gitter->height() - 1) / CZeichNsa::SPALTEN;
    return {zelle % CZeichNsa::SPALTEN * breite, zelle / CZeichNsa::SPALTEN * hoehe, breite, hoehe};
}

void QtZeichNsa::Zeigen() {
    const CZeichNsa& m = Zeich();
    m_bloecke->setCurrentIndex(m.m_comboindex);
    m_leiste->setEnabled(m.Scroll_An());
    // Must come before the position, which the bar limits to its range.
    m_leiste->setRange(0, m.Scroll_An() ? m.Scroll_Max() : 0);
    m_leiste->setPageStep(CZeichNsa::SEITE / CZeichNsa::ZEILE);
    // The bar counts rows, so the model's offset is divided by ZEILE, like the page step.
    m_leiste->setSliderPosition(m.m_versatz / CZeichNsa::ZEILE);
    m_code->setText(kalw::ToQ(m.Code_Text()));
    m_gitter->update();
    m_vorschau->update();
}

// F1 is tried first; the other keys go on to the dialog, which handles Enter and Escape.
void QtZeichNsa::keyPressEvent(QKeyEvent* e) {
    if (kalw::Qt_F1Hilfe(*this, *e)) return;
    QtModelessForm::keyPressEvent(e);
}

bool Modeless_FormZeigen(std::unique_ptr<kalw::ModelessModel>& modell) {
    switch (modell->Kind()) {
    case kalw::DialogKind::ZeichNsa: {
        // The kind justifies the cast. release() empties the caller's pointer, and from here the
        // form owns the model.
        auto* form = new QtZeichNsa(std::unique_ptr<CZeichNsa>(static_cast<CZeichNsa*>(modell.release())),
                                    Modeless_Eltern());
        form->show();
        form->raise();
        form->activateWindow();
        return true;
    }
    case kalw::DialogKind::EigDial:
        EigDial_FormZeigen(modell, Modeless_Eltern());
        return true;
    // For an unknown kind the model is left untouched with the caller.
    default:
        return false;
    }
}
