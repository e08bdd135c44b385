// Measurements of the window font on Qt. A character's ABC widths are its left
// bearing, the glyph's ink and its right bearing, so that A + B + C is its
// advance; characters the font lacks are measured by the font's own missing
// glyph, as no other font is merged in.
#include "view/qt/qtschrift.h"

#include "platform/qt/uihost_qt.h"
#include "view/canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int DPI_OHNE = 96;

} // namespace

QFont QtSchriftQuelle::Font(const SchriftWahl& s) {
    QFont f(kalw::ToQ(s.name));
    f.setPixelSize(std::max(s.pixelhoehe, 1));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(s.gewicht, 100, 900)));
    f.setItalic(s.kursiv);
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setKerning(false);
    return f;
}

int QtSchriftQuelle::Dpi() {
    const QScreen* schirm = QGuiApplication::primaryScreen();
    return schirm ? static_cast<int>(schirm->logicalDotsPerInch() + 0.5) : DPI_OHNE;
}

bool QtSchriftQuelle::Metrik(const SchriftWahl& s, int* hoehe, int* mittelbreite) {
    const QFont f = Font(s);
    const QFontMetrics fm(f);
    *hoehe = fm.height();
    // A fixed-pitch font's cells are its advance; the average of a proportional
    // one is only the start for its measured widths.
    *mittelbreite =
        QFontInfo(f).fixedPitch() ? fm.horizontalAdvance(QLatin1Char('0')) : fm.averageCharWidth();
    return *hoehe > 0 && *mittelbreite > 0;
}

bool QtSchriftQuelle::AbcBreiten(const SchriftWahl& s, AbcBreite abc[256]) {
    const QFontMetrics fm(Font(s));
    for (int c = 0; c < 256; ++c) {
        const QChar z(static_cast<char16_t>(c));
        const int vorschub = fm.horizontalAdvance(z);
        const int a = fm.leftBearing(z), cc = fm.rightBearing(z);
        abc[c] = {a, vorschub - a - cc, cc};
    }
    return true;
}

bool QtSchriftQuelle::Breiten(const SchriftWahl& s, int32_t breiten[256]) {
    const QFontMetrics fm(Font(s));
    for (int c = 0; c < 256; ++c)
        breiten[c] = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    return true;
}

bool QtSchriftQuelle::Glyphen(const SchriftWahl& s, std::vector<uint8_t>& hat) {
    const QRawFont roh = QRawFont::fromFont(Font(s));
    if (!roh.isValid()) return false;
    hat.assign(65536, 0);
    for (int c = 0; c < 65536; ++c)
        hat[static_cast<size_t>(c)] = roh.supportsCharacter(QChar(static_cast<char16_t>(c))) ? 1 : 0;
    return true;
}

QtSchriftSatz::QtSchriftSatz(const SchriftWahl& s) : m_wahl(s) {
    m_ascent = QFontMetrics(Font(0)).ascent();
}

const QFont& QtSchriftSatz::Font(int stil) {
    stil &= STIL_FETT | STIL_KURSIV | STIL_UNTERSTRICHEN;
    auto it = m_fonts.find(stil);
    if (it != m_fonts.end()) return it->second;
    SchriftWahl w = m_wahl;
    if (stil & STIL_FETT) w.gewicht = 700;
    if (stil & STIL_KURSIV) w.kursiv = true;
    QFont f = QtSchriftQuelle::Font(w);
    f.setUnderline((stil & STIL_UNTERSTRICHEN) != 0);
    return m_fonts.emplace(stil, f).first->second;
}

const QRawFont& QtSchriftSatz::Roh(int stil) {
    stil &= STIL_FETT | STIL_KURSIV | STIL_UNTERSTRICHEN;
    auto it = m_roh.find(stil);
    if (it != m_roh.end()) return it->second;
    return m_roh.emplace(stil, QRawFont::fromFont(Font(stil))).first->second;
}
