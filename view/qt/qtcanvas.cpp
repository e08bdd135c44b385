// The edit view's drawing with QPainter.
#include "view/qt/qtcanvas.h"

#include "view/qt/qtschrift.h"

#include <QGlyphRun>
#include <QPolygon>
#include <QRawFont>

#include <vector>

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

void QtCanvas::Text(int x, int y, std::u16string_view text, Farbe farbe, int stil, bool zentriert) {
    if (text.empty()) return;
    const QRawFont& roh = m_schrift.Roh(stil);
    if (!roh.isValid()) return;
    QList<quint32> glyphen(static_cast<qsizetype>(text.size()), 0);
    QList<QPointF> orte(static_cast<qsizetype>(text.size()));
    const qreal grund = y + m_schrift.Oberlaenge();
    for (size_t i = 0; i < text.size(); ++i) {
        const QChar c(text[i]);
        quint32 g = 0;
        int n = 1;
        if (!roh.glyphIndexesForChars(&c, 1, &g, &n)) g = 0;
        glyphen[static_cast<qsizetype>(i)] = g;
    }
    std::vector<qreal> versatz(text.size(), 0);
    if (zentriert) {
        const QList<QPointF> vorschub = roh.advancesForGlyphIndexes(glyphen);
        for (size_t i = 0; i < text.size() && i < static_cast<size_t>(vorschub.size()); ++i)
            versatz[i] = (m_zb - vorschub[static_cast<qsizetype>(i)].x()) / 2;
    }
    for (size_t i = 0; i < text.size(); ++i)
        orte[static_cast<qsizetype>(i)] = QPointF(x + static_cast<qreal>(i) * m_zb + versatz[i], grund);
    QGlyphRun lauf;
    lauf.setRawFont(roh);
    lauf.setGlyphIndexes(glyphen);
    lauf.setPositions(orte);
    lauf.setUnderline((stil & STIL_UNTERSTRICHEN) != 0);
    m_p.setPen(Q(farbe));
    m_p.drawGlyphRun(QPointF(0, 0), lauf);
}

void QtCanvas::Pixel(int x, int y, Farbe farbe) {
    m_p.setPen(Q(farbe));
    m_p.drawPoint(x, y);
}

void QtCanvas::Linie(int x1, int y1, int x2, int y2, Farbe farbe) {
    m_p.setPen(Q(farbe));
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
