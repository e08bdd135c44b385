// The font pages' and the colour page's forms. The controls forward each change
// to the page model at once, which edits the working display record; the
// preview then draws the record's font, cell by cell as the edit views do, so
// the cell width and the added width of a proportional font show as they will.
#include "dialogs/qt/optseiten_schrift_qt.h"

#include "core/optionen.h"
#include "dialogs/optseiten_schrift.h"
#include "platform/qt/uihost_qt.h"
#include "view/qt/qtschrift.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using kalw::FromQ;
using kalw::ToQ;

// Gives the two font pages and the colour page their widgets. In the font form a change goes to
// the page model first, and then the preview is measured again and the added width enabled or
// disabled from the model's new state. In the other direction Zeigen rewrites the controls from
// the model with their signals blocked, so that filling them does not look like input. The colour
// form revolves around the model's m_zeile, the row that the list sets and that the preview and
// the colour dialog use as an index. Both forms hang their callbacks on the page and take them off
// when destroyed.
constexpr int VORSCHAU_HOEHE = 60; // pixels of the preview box
constexpr int VORSCHAU_RAND = 1;   // the font preview's text starts inside the frame
constexpr int FARB_RAND = 3;       // the colour preview's text starts here

// Red sits in the lowest byte, then green, then blue. 0x00FF8000 gives red 0, green 128 and blue
// 255; the bits above are ignored.
QColor Q_Farbe(uint32_t f) {
    return QColor(static_cast<int>(f & 0xFF), static_cast<int>(f >> 8 & 0xFF),
                  static_cast<int>(f >> 16 & 0xFF));
}
// Inverse of Q_Farbe: red 255, green 128 and blue 0 give 0x000080FF. The top byte stays 0, so
// transparency is not carried over.
uint32_t Farbe_Von(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

QString Id(int id) {
    return QString::number(id);
}

// Asks Qt's font database anew at each call; nothing is cached. The page reaches it through
// m_familien while a font form exists.
std::vector<SchriftFamilie> Familien() {
    std::vector<SchriftFamilie> liste;
    for (const QString& f : QFontDatabase::families())
        liste.push_back({FromQ(f), QFontDatabase::isFixedPitch(f), QFontDatabase::isSmoothlyScalable(f)});
    return liste;
}

// Draws with the font and cell width kept from the last Messen. A change in the model therefore
// needs Messen; update alone would paint the old font again.
class SchriftVorschau : public QWidget {
  public:
    explicit SchriftVorschau(COptSchrift& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
        setObjectName(Id(IDC_OPT_VORSCHAU));
        setMinimumHeight(VORSCHAU_HOEHE);
    }
    // Measures the page's font; the cell width and whether it is proportional.
    void Messen() {
        QtSchriftQuelle quelle;
        // The same resolution goes into the choice and the measuring, so the font drawn and the
        // cell width belong together.
        m_wahl = m_seite.Vorschau_Wahl(quelle.Dpi());
        m_zelle = m_seite.Vorschau_Messen(&quelle, quelle.Dpi());
        update();
    }
    const SchriftWahl& Wahl() const { return m_wahl; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const QFont f = QtSchriftQuelle::Font(m_wahl);
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetrics fm(f);
        const std::u16string_view text = OPT_VORSCHAUTEXT;
        for (size_t i = 0; i < text.size(); ++i) {
            // The place depends on the cell width and not on the character's own width. With a
            // cell of 9 the third character starts at 1 + 2 * 9 = 19.
            const int x = VORSCHAU_RAND + static_cast<int>(i) * m_zelle;
            // drawText expects the baseline, so the ascent is added to bring the top of the line
            // to the margin.
            p.drawText(x, VORSCHAU_RAND + fm.ascent(), QString(QChar(text[i])));
        }
        // A one pixel pen draws the outline one pixel beyond the rectangle's width and height;
        // without the -1 the right and bottom edges would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    COptSchrift& m_seite;
    SchriftWahl m_wahl;
    int m_zelle = 1;
};

// Serves both font pages; what differs between them comes from the COptSchrift it is given. The
// page must outlive the form, since the destructor still writes to it.
class SchriftForm : public QWidget {
  public:
    SchriftForm(COptSchrift& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
        auto* art = new QGroupBox(QStringLiteral("Schriftart"), this);
        m_liste = new QListWidget(art);
        m_liste->setObjectName(Id(IDC_OPT_SCHRIFTLISTE));
        (new QVBoxLayout(art))->addWidget(m_liste);

        auto* groesse = new QGroupBox(QStringLiteral("Schriftgröße"), this);
        m_groesse = new QComboBox(groesse);
        m_groesse->setObjectName(Id(IDC_OPT_GROESSE));
        m_groesse->setEditable(true);
        // A typed size stays in the edit field and is not added to the lines when Enter is
        // pressed.
        m_groesse->setInsertPolicy(QComboBox::NoInsert);
        // The line edit exists only once the box is editable, so this has to follow setEditable.
        m_groesse->lineEdit()->setMaxLength(OPT_GROESSE_MAXTEXT);
        (new QVBoxLayout(groesse))->addWidget(m_groesse);

        m_fett = Check(IDC_OPT_FETT, QStringLiteral("Fett"));
        m_kursiv = Check(IDC_OPT_KURSIV, QStringLiteral("Kursiv"));
        m_nurfix = Check(IDC_OPT_NURFIX, QStringLiteral("Nur Fix-Fonts"));
        m_nurtt = Check(IDC_OPT_NURTRUETYPE, QStringLiteral("Nur TrueType"));

        m_zusatz = new QLineEdit(this);
        m_zusatz->setObjectName(Id(IDC_OPT_ZUSATZ));
        m_zusatz->setMaxLength(5);
        m_spin = new QScrollBar(Qt::Vertical, this);
        m_spin->setObjectName(Id(IDC_OPT_ZUSATZSPIN));
        m_spin->setRange(OPT_ZUSATZ_MIN, OPT_ZUSATZ_MAX);
        m_spin->setInvertedAppearance(true); // the upper arrow makes it wider
        m_spin->setFixedHeight(m_zusatz->sizeHint().height());
        auto* breite = new QHBoxLayout;
        breite->addWidget(new QLabel(QStringLiteral("Zeichenbreite Proportionalfont"), this));
        breite->addWidget(m_zusatz);
        breite->addWidget(m_spin);
        breite->addWidget(new QLabel(QStringLiteral("%"), this));
        breite->addStretch();

        auto* vorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
        m_vorschau = new SchriftVorschau(seite, vorschau);
        (new QVBoxLayout(vorschau))->addWidget(m_vorschau);

        auto* rechts = new QVBoxLayout;
        rechts->addWidget(groesse);
        rechts->addWidget(m_fett);
        rechts->addWidget(m_kursiv);
        rechts->addSpacing(8);
        rechts->addWidget(m_nurfix);
        rechts->addWidget(m_nurtt);
        rechts->addStretch();
        auto* oben = new QHBoxLayout;
        oben->addWidget(art, 2);
        oben->addLayout(rechts, 1);
        auto* aussen = new QVBoxLayout(this);
        aussen->addLayout(oben, 1);
        aussen->addLayout(breite);
        aussen->addWidget(vorschau);

        // The model comes first, because Messen and Zusatz_Aktiv both read the state it leaves
        // behind. The handlers for size, bold and italic keep the same order.
        connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
            m_seite.Schrift_Gewaehlt(zeile);
            m_vorschau->Messen();
            Zusatz_Aktiv();
        });
        connect(m_groesse, &QComboBox::activated, this, [this](int zeile) {
            m_seite.Groesse_Gewaehlt(zeile);
            m_vorschau->Messen();
            Zusatz_Aktiv();
        });
        // Picking a line changes the text in the edit field as well, so this handler can run in
        // addition to the one for activated.
        connect(m_groesse, &QComboBox::editTextChanged, this, [this](const QString& text) {
            m_seite.Groesse_Getippt(FromQ(text));
            m_vorschau->Messen();
            Zusatz_Aktiv();
        });
        // toggled also fires when the program sets the check, which is why Zeigen has to block it.
        connect(m_fett, &QCheckBox::toggled, this, [this](bool an) {
            m_seite.Fett_Geaendert(an);
            m_vorschau->Messen();
            Zusatz_Aktiv();
        });
        connect(m_kursiv, &QCheckBox::toggled, this, [this](bool an) {
            m_seite.Kursiv_Geaendert(an);
            m_vorschau->Messen();
            Zusatz_Aktiv();
        });
        // Either check hands over the state of both. The handler draws nothing itself: a changed
        // font list reaches the controls only through Zeigen.
        auto filter = [this] { m_seite.Filter_Geaendert(m_nurfix->isChecked(), m_nurtt->isChecked()); };
        connect(m_nurfix, &QCheckBox::toggled, this, filter);
        connect(m_nurtt, &QCheckBox::toggled, this, filter);
        // textEdited reports typing only, so the setText in the scroll bar's handler does not lead
        // back here.
        connect(m_zusatz, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Empty text or a lone minus sign counts as 0 while the user is still typing.
            const int wert = text.toInt();
            m_seite.Zusatz_Geaendert(wert);
            // Without the blocker the bar would write its value back into the field. A typed "-"
            // would turn into "0" at once, and a number beyond the range would be replaced by the
            // limit.
            const QSignalBlocker sperre(m_spin);
            m_spin->setValue(wert);
            m_vorschau->Messen();
        });
        connect(m_spin, &QScrollBar::valueChanged, this, [this](int wert) {
            m_zusatz->setText(QString::number(wert));
            m_seite.Zusatz_Geaendert(wert);
            m_vorschau->Messen();
        });

        // Must be set before Vorbereiten is called below.
        m_seite.m_familien = Familien;
        m_seite.m_nehmen = [this] { Nehmen(); };
        // The constructor does not call Zeigen itself; the controls are filled when the page calls
        // this.
        m_seite.m_zeigen = [this] { Zeigen(); };
        // The list needs the families, which the page had none of before.
        m_seite.Vorbereiten();
    }
    ~SchriftForm() override {
        // Familien is a free function and would survive, but the other two capture this and must
        // not be left behind.
        m_seite.m_familien = nullptr;
        m_seite.m_nehmen = nullptr;
        m_seite.m_zeigen = nullptr;
    }

  private:
    COptSchrift& m_seite;
    QListWidget* m_liste;
    QComboBox* m_groesse;
    QCheckBox *m_fett, *m_kursiv, *m_nurfix, *m_nurtt;
    QLineEdit* m_zusatz;
    QScrollBar* m_spin;
    SchriftVorschau* m_vorschau;

    QCheckBox* Check(int id, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(Id(id));
        return c;
    }
    // Follows a flag that the model keeps, so it has to be called after the model has taken the
    // change.
    void Zusatz_Aktiv() {
        m_zusatz->setEnabled(m_seite.m_zusatzaktiv);
        m_spin->setEnabled(m_seite.m_zusatzaktiv);
    }
    // The controls hand each change over at once; only the checks and the added
    // width are taken again, as they stand.
    void Nehmen() {
        m_seite.m_fett = m_fett->isChecked() ? 1 : 0;
        m_seite.m_kursiv = m_kursiv->isChecked() ? 1 : 0;
        m_seite.m_nurfix = m_nurfix->isChecked() ? 1 : 0;
        m_seite.m_nurtruetype = m_nurtt->isChecked() ? 1 : 0;
        // Read from the text and not from the bar, so a number outside the bar's range arrives as
        // typed. Text that is no number gives 0.
        m_seite.m_zusatz = m_zusatz->text().toInt();
    }
    void Zeigen() {
        {
            // Without these, clear would report a lost row and each setter would send a
            // half-filled form back to the model. The added width's field needs no blocker, since
            // only its textEdited is connected.
            const QSignalBlocker s1(m_liste), s2(m_groesse), s3(m_fett), s4(m_kursiv), s5(m_nurfix),
                s6(m_nurtt), s7(m_spin);
            m_liste->clear();
            for (const std::u16string& name : m_seite.m_liste)
                m_liste->addItem(ToQ(name));
            m_liste->setCurrentRow(m_seite.m_listenzeile);
            m_groesse->clear();
            for (const std::u16string& z : m_seite.m_reihe)
                m_groesse->addItem(ToQ(z));
            m_groesse->setCurrentIndex(m_seite.m_groessezeile);
            // Has to come after setCurrentIndex, which writes the chosen line into the edit field.
            // This way a size that is not among the lines still shows.
            m_groesse->setEditText(ToQ(Opt_GroessenText(m_seite.m_groesse)));
            m_fett->setChecked(m_seite.m_fett != 0);
            m_kursiv->setChecked(m_seite.m_kursiv != 0);
            m_nurfix->setChecked(m_seite.m_nurfix != 0);
            m_nurtt->setChecked(m_seite.m_nurtruetype != 0);
            m_zusatz->setText(QString::number(m_seite.m_zusatz));
            m_spin->setValue(m_seite.m_zusatz);
        }
        // Measured once, after all controls are set, instead of after each setter.
        m_vorschau->Messen();
        Zusatz_Aktiv();
    }
};

// Reads row and colours from the model at each paint and keeps no copy, so update is enough after
// a change, unlike in SchriftVorschau.
class FarbVorschau : public QWidget {
  public:
    explicit FarbVorschau(COptFarben& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
        setObjectName(Id(IDC_OPT_VORSCHAU));
        setMinimumHeight(VORSCHAU_HOEHE);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The row is used as an index without a check, so m_zeile must not be negative. The list
        // handler drops -1, and m_nehmen raises it to 0.
        const auto z = static_cast<size_t>(m_seite.m_zeile);
        const QColor hinter = Q_Farbe(m_seite.m_hinter[z]);
        p.fillRect(rect(), hinter);
        // A field type without a foreground shows only its background colour and the frame.
        if (m_seite.Hat_Vordergrund()) {
            const QFont f = QtSchriftQuelle::Font(Get_BildSchriftWahl());
            p.setFont(f);
            p.setPen(Q_Farbe(m_seite.m_vorder[z]));
            p.setBackground(hinter);
            p.setBackgroundMode(Qt::OpaqueMode);
            // Drawn in one piece with the font's own spacing, not cell by cell as in the font
            // preview.
            p.drawText(FARB_RAND, FARB_RAND + QFontMetrics(f).ascent(), ToQ(OPT_VORSCHAUTEXT));
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    COptFarben& m_seite;
};

class FarbForm : public QWidget {
  public:
    FarbForm(COptFarben& seite, QWidget* eltern) : QWidget(eltern), m_seite(seite) {
        auto* typ = new QGroupBox(QStringLiteral("Feld-Typ"), this);
        m_liste = new QListWidget(typ);
        m_liste->setObjectName(Id(IDC_OPT_FARBLISTE));
        // The row number later serves as the index into m_vorder and m_hinter, so the names have
        // to stay in the order of those colours.
        for (const std::u16string& name : COptFarben::Namen())
            m_liste->addItem(ToQ(name));
        (new QVBoxLayout(typ))->addWidget(m_liste);

        auto* vorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
        m_vorschau = new FarbVorschau(seite, vorschau);
        (new QVBoxLayout(vorschau))->addWidget(m_vorschau);

        auto* aendern = new QGroupBox(QStringLiteral("Ändern Farbe für"), this);
        auto* vorder = new QPushButton(QStringLiteral("&Vordergrund"), aendern);
        vorder->setObjectName(Id(IDC_OPT_VORDERGRUND));
        auto* hinter = new QPushButton(QStringLiteral("&Hintergrund"), aendern);
        hinter->setObjectName(Id(IDC_OPT_HINTERGRUND));
        auto* knoepfe = new QHBoxLayout(aendern);
        knoepfe->addWidget(vorder);
        knoepfe->addWidget(hinter);
        knoepfe->addStretch();

        auto* aussen = new QVBoxLayout(this);
        aussen->addWidget(typ, 1);
        aussen->addWidget(vorschau);
        aussen->addWidget(aendern);

        connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
            if (zeile < 0) return;
            m_seite.m_zeile = zeile;
            m_vorschau->update();
        });
        connect(vorder, &QPushButton::clicked, this, [this] { Waehlen(true); });
        connect(hinter, &QPushButton::clicked, this, [this] { Waehlen(false); });

        m_seite.m_zeigen = [this] { Zeigen(); };
        // With no current row the list gives -1, which becomes row 0.
        m_seite.m_nehmen = [this] { m_seite.m_zeile = std::max(0, m_liste->currentRow()); };
        Zeigen();
    }
    ~FarbForm() override {
        m_seite.m_nehmen = nullptr;
        m_seite.m_zeigen = nullptr;
    }

  private:
    COptFarben& m_seite;
    QListWidget* m_liste;
    FarbVorschau* m_vorschau;

    void Zeigen() {
        const QSignalBlocker sperre(m_liste);
        // Blocked because the row comes from the model and need not be stored there again; the
        // repaint follows on the next line.
        m_liste->setCurrentRow(m_seite.m_zeile);
        m_vorschau->update();
    }
    // The standard colour dialog, started with the row's working colour.
    void Waehlen(bool vordergrund) {
        const auto z = static_cast<size_t>(m_seite.m_zeile);
        QColorDialog dlg(Q_Farbe(vordergrund ? m_seite.m_vorder[z] : m_seite.m_hinter[z]), this);
        dlg.setObjectName(QString::fromLatin1(OPT_FARBDIALOG));
        // Cancelling leaves the working colour and the preview as they were.
        if (dlg.exec() != QDialog::Accepted) return;
        // Only the side and the colour are handed over; the row is the m_zeile the model already
        // holds.
        m_seite.Farbe_Gewaehlt(vordergrund, Farbe_Von(dlg.selectedColor()));
        m_vorschau->update();
    }
};

} // namespace

// The cast is not checked at run time, so the page must really be a COptSchrift. OptSeite_Form
// sees to that by choosing on the page number.
QWidget* OptForm_SchriftFenster(OptSeite& seite, QWidget* eltern) {
    return new SchriftForm(static_cast<COptSchrift&>(seite), eltern);
}

QWidget* OptForm_SchriftDrucken(OptSeite& seite, QWidget* eltern) {
    return new SchriftForm(static_cast<COptSchrift&>(seite), eltern);
}

// Here the page must be a COptFarben, under the same condition. The parent eltern owns the new
// widget.
QWidget* OptForm_Farben(OptSeite& seite, QWidget* eltern) {
    return new FarbForm(static_cast<COptFarben&>(seite), eltern);
}
