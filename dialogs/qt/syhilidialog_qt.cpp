// The form of the highlighting settings dialog.
#include "dialogs/qt/syhilidialog_qt.h"

#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits the highlighting settings held in a CWSyhili3 through one form, with the languages on the
// left and the classes on the right. The form keeps only a reference to the model, so the model
// must outlive it. Holen() copies the controls into the model's fields and Zeigen() copies them
// back. A handler that changes the selection, adds an entry or applies the settings calls Holen()
// first, then the model, then Zeigen(). The m_zeigt flag marks the time in which Zeigen() fills
// the controls, so that their signals are not taken for user input.
QColor Qt_Farbe(uint32_t f) {
    return QColor(static_cast<int>(f & 0xFF), static_cast<int>((f >> 8) & 0xFF),
                  static_cast<int>((f >> 16) & 0xFF));
}

// The preview: the class's background, a black frame and the sample text in its
// foreground colour and style.
class SyhiliVorschau : public QWidget {
  public:
    // Keeps a reference, not a copy: each paint reads the model's current colours and style, so
    // after a change of the model an update() is enough.
    SyhiliVorschau(const CWSyhili3& modell, QWidget* eltern) : QWidget(eltern), m_modell(modell) {
        setMinimumSize(200, 28);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt_Farbe(m_modell.Vorschau_Hintergrund()));
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle's size.
        // At 200 x 28 the reduced rectangle puts them at x = 199 and y = 27, still inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont f = font();
        // The style is a set of bits, so bold and italic are tested separately and can both apply.
        f.setBold(m_modell.Vorschau_Stil() & SHL_FETT);
        f.setItalic(m_modell.Vorschau_Stil() & SHL_KURSIV);
        p.setFont(f);
        p.setPen(Qt_Farbe(m_modell.Vorschau_Vordergrund()));
        // drawText() takes the baseline as y. Adding the ascent to 3 puts the top of the text
        // about 3 pixels below the upper edge, whatever the font.
        p.drawText(3, 3 + QFontMetrics(f).ascent(), kalw::ToQ(CWSyhili3::VORSCHAUTEXT));
    }

  private:
    const CWSyhili3& m_modell;
};

// Returns the pointer it was given, with its own type, so that a control can be created, named and
// stored in one expression.
template <class W> W* Mit_Id(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

// Fills the box in the order of the table. Holen() and Zeigen() exchange the text of the box, not
// its index, so the order matters only for display.
QComboBox* Auswahl(QWidget* eltern, int id, const char16_t* const* texte, size_t n) {
    auto* c = Mit_Id(new QComboBox(eltern), id);
    for (size_t i = 0; i < n; ++i)
        c->addItem(kalw::ToQ(texte[i]));
    c->setEditable(true); // a text read from the settings may be none of the items
    return c;
}

// Both clear() and setCurrentRow() can emit currentRowChanged, so the caller must have set m_zeigt
// before. A wahl of -1 leaves the list without a current row.
void Liste_Fuellen(QListWidget* l, const std::vector<std::u16string>& texte, int wahl) {
    l->clear();
    for (const std::u16string& t : texte)
        l->addItem(kalw::ToQ(t));
    l->setCurrentRow(wahl);
}

} // namespace

// Builds the controls, connects them and only then fills them by Zeigen(). The signals of that
// first filling already reach the handlers and are held off by m_zeigt.
QtSyhiliDialog::QtSyhiliDialog(CWSyhili3& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(QStringLiteral("Syntax-Highlighting"));
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben);

    auto* links = new QGroupBox(QStringLiteral("Sprachen"), this);
    auto* ll = new QVBoxLayout(links);
    m_sprachen = Mit_Id(new QListWidget(links), SHLDLG_SPRACHEN);
    ll->addWidget(m_sprachen);
    auto* lf = new QFormLayout;
    m_typ = Auswahl(links, SHLDLG_TYP, CWSyhili3::TYPEN, std::size(CWSyhili3::TYPEN));
    lf->addRow(QStringLiteral("Typ"), m_typ);
    m_name = Mit_Id(new QLineEdit(links), SHLDLG_NAME);
    lf->addRow(QStringLiteral("Name"), m_name);
    m_beschreibung = Mit_Id(new QLineEdit(links), SHLDLG_BESCHREIBUNG);
    lf->addRow(QStringLiteral("Beschreibung"), m_beschreibung);
    m_endungen = Mit_Id(new QLineEdit(links), SHLDLG_ENDUNGEN);
    lf->addRow(QStringLiteral("Datei Endungen"), m_endungen);
    m_trenner = Mit_Id(new QLineEdit(links), SHLDLG_TRENNER);
    lf->addRow(QStringLiteral("Trennzeichen"), m_trenner);
    m_zeilkomm = Mit_Id(new QLineEdit(links), SHLDLG_ZEILKOMM);
    lf->addRow(QStringLiteral("Zeilen Kommentar"), m_zeilkomm);
    m_stringz = Mit_Id(new QLineEdit(links), SHLDLG_STRINGZ);
    lf->addRow(QStringLiteral("String-Zeichen"), m_stringz);
    m_gross = Mit_Id(new QCheckBox(QStringLiteral("Klein/Groß"), links), SHLDLG_GROSS);
    lf->addRow(m_gross);
    ll->addLayout(lf);
    auto* lk = new QHBoxLayout;
    auto* neusprache = Mit_Id(new QPushButton(QStringLiteral("Neu"), links), SHLDLG_NEUSPRACHE);
    lk->addWidget(neusprache);
    // Delete and move have no action yet; they are part of the dialog.
    lk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Löschen"), links), SHLDLG_LOESCHSPRACHE));
    lk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Nach Oben"), links), SHLDLG_SPRACHEOBEN));
    lk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Nach Unten"), links), SHLDLG_SPRACHEUNTEN));
    ll->addLayout(lk);
    oben->addWidget(links);

    auto* rechts = new QGroupBox(QStringLiteral("Klassen"), this);
    auto* rl = new QVBoxLayout(rechts);
    m_klassen = Mit_Id(new QListWidget(rechts), SHLDLG_KLASSEN);
    rl->addWidget(m_klassen);
    auto* rf = new QFormLayout;
    m_kname = Mit_Id(new QLineEdit(rechts), SHLDLG_KNAME);
    rf->addRow(QStringLiteral("Name"), m_kname);
    m_ktyp = Auswahl(rechts, SHLDLG_KTYP, CWSyhili3::KLASSENTYPEN, std::size(CWSyhili3::KLASSENTYPEN));
    rf->addRow(QStringLiteral("Typ"), m_ktyp);
    m_incdatei = Mit_Id(new QLineEdit(rechts), SHLDLG_INCDATEI);
    rf->addRow(QStringLiteral("Include-Datei"), m_incdatei);
    m_spalte = Auswahl(rechts, SHLDLG_SPALTE, CWSyhili3::SPALTEN, std::size(CWSyhili3::SPALTEN));
    rf->addRow(QStringLiteral("Spalte"), m_spalte);
    rl->addLayout(rf);
    auto* stil = new QHBoxLayout;
    m_kursiv = Mit_Id(new QCheckBox(QStringLiteral("Kursiv"), rechts), SHLDLG_KURSIV);
    m_fett = Mit_Id(new QCheckBox(QStringLiteral("Fett"), rechts), SHLDLG_FETT);
    auto* vg = Mit_Id(new QPushButton(QStringLiteral("Vordergrund"), rechts), SHLDLG_VORDERGRUND);
    auto* hg = Mit_Id(new QPushButton(QStringLiteral("Hintergrund"), rechts), SHLDLG_HINTERGRUND);
    stil->addWidget(m_kursiv);
    stil->addWidget(m_fett);
    stil->addWidget(vg);
    stil->addWidget(hg);
    rl->addLayout(stil);
    // The preview gets the same model object that the form edits, so it needs no data of its own
    // passed on later.
    m_vorschau = Mit_Id(new SyhiliVorschau(m_modell, rechts), SHLDLG_VORSCHAU);
    rl->addWidget(m_vorschau);
    auto* rk = new QHBoxLayout;
    auto* neuklasse = Mit_Id(new QPushButton(QStringLiteral("Neu"), rechts), SHLDLG_NEUKLASSE);
    rk->addWidget(neuklasse);
    rk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Löschen"), rechts), SHLDLG_LOESCHKLASSE));
    rk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Nach Oben"), rechts), SHLDLG_KLASSEOBEN));
    rk->addWidget(Mit_Id(new QPushButton(QStringLiteral("Nach Unten"), rechts), SHLDLG_KLASSEUNTEN));
    rl->addLayout(rk);
    oben->addWidget(rechts);

    auto* schalter = new QHBoxLayout;
    m_tsos = Mit_Id(new QCheckBox(QStringLiteral("TSOS aktivieren"), this), SHLDLG_TSOS);
    m_auto = Mit_Id(new QCheckBox(QStringLiteral("Auto-Detect"), this), SHLDLG_AUTO);
    m_sdftest = Mit_Id(new QCheckBox(QStringLiteral("@SDFTEST //stmt"), this), SHLDLG_SDFTEST);
    schalter->addWidget(m_tsos);
    schalter->addWidget(m_auto);
    schalter->addWidget(m_sdftest);
    haupt->addLayout(schalter);

    auto* knoepfe = new QDialogButtonBox(this);
    auto* anwenden =
        Mit_Id(knoepfe->addButton(QStringLiteral("Anwenden"), QDialogButtonBox::ApplyRole), SHLDLG_ANWENDEN);
    auto* ok = Mit_Id(knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), kalw::ID_OK);
    auto* abbrechen = Mit_Id(knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole),
                             kalw::ID_CANCEL);
    // Enter in one of the line edits triggers the default button, here OK.
    ok->setDefault(true);
    haupt->addWidget(knoepfe);

    // Holen() must run before Sprache_Waehlen(): the controls still show the language being left,
    // and its edits would be lost once Zeigen() refills them. The early return stops the row
    // changes that Zeigen() itself causes.
    connect(m_sprachen, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (m_zeigt) return;
        Holen();
        m_modell.Sprache_Waehlen(zeile);
        Zeigen();
    });
    // Same order as for the languages: first the fields of the class being left, then the new
    // choice, then the refill.
    connect(m_klassen, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (m_zeigt) return;
        Holen();
        m_modell.Klasse_Waehlen(zeile);
        Zeigen();
    });
    // What was typed for the current language is stored before Neu_Sprache() changes the model, as
    // the following Zeigen() overwrites every field.
    connect(neusprache, &QPushButton::clicked, this, [this] {
        Holen();
        m_modell.Neu_Sprache();
        Zeigen();
    });
    connect(neuklasse, &QPushButton::clicked, this, [this] {
        Holen();
        m_modell.Neu_Klasse();
        Zeigen();
    });
    // toggled is also emitted by setChecked(). Without the check of m_zeigt, Zeigen() setting
    // "Kursiv" would run Holen() while "Fett" still shows the old state, and that old state would
    // overwrite the model's m_fett before it is shown.
    for (QCheckBox* c : {m_kursiv, m_fett})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (m_zeigt) return;
            Holen();
            // The paint reads the style from the model, so the repaint is useful only after
            // Holen() has stored the new state.
            m_vorschau->update();
        });
    connect(vg, &QPushButton::clicked, this, [this] { Farbe_Waehlen(true); });
    connect(hg, &QPushButton::clicked, this, [this] { Farbe_Waehlen(false); });
    // Zeigen() follows because the lists and fields are to show the model as it stands after
    // Anwenden(). The form stays open.
    connect(anwenden, &QPushButton::clicked, this, [this] {
        Holen();
        m_modell.Anwenden();
        Zeigen();
    });
    // Stores the fields and ends the form; it does not call Anwenden() itself.
    connect(ok, &QPushButton::clicked, this, [this] {
        Holen();
        done(kalw::ID_OK);
    });
    // Ends without Holen(), so what was typed since the last transfer does not reach the model.
    connect(abbrechen, &QPushButton::clicked, this, [this] { done(kalw::ID_CANCEL); });
    Zeigen();
}

// Fetches the texts and switches only. The colours have no control that holds them and enter the
// model through Farbe_Setzen(); the selected rows enter through Sprache_Waehlen() and
// Klasse_Waehlen().
void QtSyhiliDialog::Holen() {
    CWSyhili3& m = m_modell;
    m.m_name = m_name->text().toStdU16String();
    m.m_beschreibung = m_beschreibung->text().toStdU16String();
    m.m_endungen = m_endungen->text().toStdU16String();
    m.m_trenner = m_trenner->text().toStdU16String();
    // The text is taken rather than the index, so an entry that is none of the items survives the
    // way through the form.
    m.m_typ = m_typ->currentText().toStdU16String();
    m.m_zeilkomm = m_zeilkomm->text().toStdU16String();
    m.m_stringz = m_stringz->text().toStdU16String();
    m.m_gross = m_gross->isChecked();
    m.m_kname = m_kname->text().toStdU16String();
    m.m_ktyp = m_ktyp->currentText().toStdU16String();
    m.m_incdatei = m_incdatei->text().toStdU16String();
    m.m_spalte = m_spalte->currentText().toStdU16String();
    m.m_kursiv = m_kursiv->isChecked();
    m.m_fett = m_fett->isChecked();
    m.m_tsos = m_tsos->isChecked();
    m.m_auto = m_auto->isChecked();
    m.m_sdftest = m_sdftest->isChecked();
}

void QtSyhiliDialog::Zeigen() {
    const CWSyhili3& m = m_modell;
    // Must be set before the lists are filled. m refers to the model itself, so a handler running
    // Holen() halfway would replace fields not yet shown with the old contents of the controls.
    m_zeigt = true;
    Liste_Fuellen(m_sprachen, m.Sprachen(), m.m_sprachwahl);
    Liste_Fuellen(m_klassen, m.Klassen(), m.m_klassenwahl);
    m_name->setText(kalw::ToQ(m.m_name));
    m_beschreibung->setText(kalw::ToQ(m.m_beschreibung));
    m_endungen->setText(kalw::ToQ(m.m_endungen));
    m_trenner->setText(kalw::ToQ(m.m_trenner));
    // On an editable box this shows any text. On a box that is not editable, a text missing from
    // the items would change nothing.
    m_typ->setCurrentText(kalw::ToQ(m.m_typ));
    m_zeilkomm->setText(kalw::ToQ(m.m_zeilkomm));
    m_stringz->setText(kalw::ToQ(m.m_stringz));
    m_gross->setChecked(m.m_gross);
    m_kname->setText(kalw::ToQ(m.m_kname));
    m_ktyp->setCurrentText(kalw::ToQ(m.m_ktyp));
    m_incdatei->setText(kalw::ToQ(m.m_incdatei));
    m_spalte->setCurrentText(kalw::ToQ(m.m_spalte));
    m_kursiv->setChecked(m.m_kursiv);
    m_fett->setChecked(m.m_fett);
    m_tsos->setChecked(m.m_tsos);
    m_auto->setChecked(m.m_auto);
    m_sdftest->setChecked(m.m_sdftest);
    m_vorschau->update();
    // Cleared last, after the final setter; from here on the signals count as choices of the user
    // again.
    m_zeigt = false;
}

// Serves both colour buttons. Holen() comes first so that the model has the current fields when
// the colour is set.
void QtSyhiliDialog::Farbe_Waehlen(bool vordergrund) {
    Holen();
    const uint32_t alt = vordergrund ? m_modell.m_fc : m_modell.m_bc;
    const QColor c = QColorDialog::getColor(Qt_Farbe(alt), this);
    // The colour dialog returns an invalid colour when it is cancelled; the old colour then stays.
    if (!c.isValid()) return;
    // Packs the colour with red in the lowest byte, the reverse of Qt_Farbe(). Red 255, green 128,
    // blue 0 gives 255 + 128 * 256 = 33023, or 0x0080FF. QColor's own QRgb value has red and blue
    // the other way round and would swap them.
    m_modell.Farbe_Setzen(vordergrund, static_cast<uint32_t>(c.red()) |
                                           (static_cast<uint32_t>(c.green()) << 8) |
                                           (static_cast<uint32_t>(c.blue()) << 16));
    // Only the preview shows the colours, so the fields need no Zeigen().
    m_vorschau->update();
}

// The form lives on the stack and is gone on return; the results are in the model. Escape or the
// close button ends exec() with 0, which is returned as ID_CANCEL like every other value but
// ID_OK.
int Syhili_DialogAusfuehren(CWSyhili3& modell) {
    QtSyhiliDialog form(modell, QApplication::activeWindow());
    return form.exec() == kalw::ID_OK ? kalw::ID_OK : kalw::ID_CANCEL;
}
