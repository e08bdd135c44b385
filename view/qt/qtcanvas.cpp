// The edit view's drawing with QPainter.
#include "view/qt/qtcanvas.h"

#include "view/qt/qtschrift.h"

#include <QGlyphRun>
#include <QPolygon>
#include <QRawFont>

namespace {

constexpr int SYMBOL_GEWICHT = 900; // the '?' of a breakpoint symbol: a black face
constexpr char SYMBOL_SCHRIFT[] = "DejaVu Sans";

} // namespace

QtCanvas::QtCanvas(QPainter& painter, QtSchriftSatz& schrift, int zellbreite, int zellhoehe)
    : m_p(painter), m_schrift(schrift), m_zb(zellbreite), m_zh(zellhoehe) {}

QColor QtCanvas::Q(Farbe f) {
    return QColor(static_cast<int>(Farbe_Rot(f)), static_cast<int>(Farbe_Gruen(f)),
                  static_cast<int>(Farbe_Blau(f)));
}

void QtCanvas::Fuellen(const Rechteck& r, Farbe farbe) {
    if (!r.Leer()) m_p.fillRect(QRect(r.x, r.y, r.breite, r.hoehe), Q(farbe));
}

void QtCanvas::Stift(Farbe farbe) {
    // Setting a pen builds a QPen (an allocation) even when nothing changes; a
    // coloured row sets one per run. The painter's pen still sharing ours shows
    // that nobody changed it since.
    if (m_stiftgesetzt && m_stiftfarbe == farbe && m_p.pen() == m_stift) return;
    m_stift = QPen(Q(farbe));
    m_stiftfarbe = farbe;
    m_stiftgesetzt = true;
    m_p.setPen(m_stift);
}

quint32 QtCanvas::Glyphe(const QRawFont& roh, char16_t c) {
    const QChar z(c);
    quint32 g = 0;
    int n = 1;
    if (c >= 256) return roh.glyphIndexesForChars(&z, 1, &g, &n) ? g : 0;
    GlyphenTab* tab = nullptr;
    for (GlyphenTab& t : m_glyphen)
        if (t.schrift == &roh) tab = &t;
    if (!tab) {
        tab = &m_glyphen.emplace_back();
        tab->schrift = &roh;
        tab->glyphe.fill(UNBEKANNT);
    }
    quint32& eintrag = tab->glyphe[c];
    if (eintrag == UNBEKANNT) eintrag = roh.glyphIndexesForChars(&z, 1, &g, &n) ? g : 0;
    return eintrag;
}

void QtCanvas::Text(int x, int y, std::u16string_view text, Farbe farbe, int stil, bool zentriert) {
    // Blanks at either end draw nothing unless underlined: a run of blanks between
    // two coloured words costs no glyph run at all.
    size_t von = 0, bis = text.size();
    if (!(stil & STIL_UNTERSTRICHEN)) {
        while (von < bis && text[von] == u' ')
            ++von;
        while (bis > von && text[bis - 1] == u' ')
            --bis;
    }
    if (von == bis) return;
    x += static_cast<int>(von) * m_zb;
    text = text.substr(von, bis - von);
    const QRawFont& roh = m_schrift.Roh(stil);
    if (!roh.isValid()) return;
    const auto anzahl = static_cast<qsizetype>(text.size());
    m_glyphliste.resize(anzahl);
    m_orte.resize(anzahl);
    const qreal grund = y + m_schrift.Oberlaenge();
    for (qsizetype i = 0; i < anzahl; ++i)
        m_glyphliste[i] = Glyphe(roh, text[static_cast<size_t>(i)]);
    QList<QPointF> vorschub;
    if (zentriert) vorschub = roh.advancesForGlyphIndexes(m_glyphliste);
    for (qsizetype i = 0; i < anzahl; ++i) {
        const qreal versatz = i < vorschub.size() ? (m_zb - vorschub[i].x()) / 2 : 0;
        m_orte[i] = QPointF(x + static_cast<qreal>(i) * m_zb + versatz, grund);
    }
    {
        // The run shares the lists only while it lives, so the next call fills them without a copy.
        QGlyphRun lauf;
        lauf.setRawFont(roh);
        lauf.setGlyphIndexes(m_glyphliste);
        lauf.setPositions(m_orte);
        lauf.setUnderline((stil & STIL_UNTERSTRICHEN) != 0);
        Stift(farbe);
        m_p.drawGlyphRun(QPointF(0, 0), lauf);
    }
}

void QtCanvas::Pixel(int x, int y, Farbe farbe) {
    Stift(farbe);
    m_p.drawPoint(x, y);
}

void QtCanvas::Linie(int x1, int y1, int x2, int y2, Farbe farbe) {
    Stift(farbe);
    m_p.drawLine(x1, y1, x2, y2);
}

void QtCanvas::Ellipse(const Rechteck& r, Farbe stift, Farbe fuellung, bool hohl) {
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setPen(Q(stift));
    m_p.setBrush(hohl ? QBrush(Qt::NoBrush) : QBrush(Q(fuellung)));
    m_p.drawEllipse(QRect(r.x, r.y, r.breite - 1, r.hoehe - 1));
    m_p.restore();
}

void QtCanvas::Vieleck(const Punkt* punkte, int n, Farbe stift, Farbe fuellung, bool hohl) {
    QPolygon vieleck;
    for (int i = 0; i < n; ++i)
        vieleck << QPoint(punkte[i].x, punkte[i].y);
    m_p.save();
    m_p.setPen(Q(stift));
    m_p.setBrush(hohl ? QBrush(Qt::NoBrush) : QBrush(Q(fuellung)));
    m_p.drawPolygon(vieleck);
    m_p.restore();
}

void QtCanvas::Zeichen(const Rechteck& r, char16_t c, int hoehe, Farbe farbe) {
    QFont f(QString::fromLatin1(SYMBOL_SCHRIFT));
    f.setPixelSize(std::max(hoehe, 1));
    f.setWeight(static_cast<QFont::Weight>(SYMBOL_GEWICHT));
    m_p.save();
    m_p.setFont(f);
    m_p.setPen(Q(farbe));
    m_p.drawText(QRect(r.x, r.y, r.breite, r.hoehe), Qt::AlignCenter, QString(QChar(c)));
    m_p.restore();
}
