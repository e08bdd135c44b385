// The window font on Qt: the measurements the edit views ask for
// (view/schrift.h), taken from QFont, QFontMetrics and QRawFont with font
// merging off, so that every character is measured and drawn in the one font and
// the cell grid holds.
#pragma once

#include "view/schrift.h"

#include <QFont>
#include <QRawFont>

#include <map>

class QtSchriftQuelle : public SchriftQuelle {
  public:
    int Dpi() override;
    bool Metrik(const SchriftWahl& s, int* hoehe, int* mittelbreite) override;
    bool AbcBreiten(const SchriftWahl& s, AbcBreite abc[256]) override;
    bool Breiten(const SchriftWahl& s, int32_t breiten[256]) override;
    bool Glyphen(const SchriftWahl& s, std::vector<uint8_t>& hat) override;

    // The QFont of a font choice: pixel size, weight, slant, no font merging.
    static QFont Font(const SchriftWahl& s);
};

// The fonts one paint draws with: the window font in its style variants (bold,
// italic, underline), each as a raw font for placing glyphs cell by cell.
class QtSchriftSatz {
  public:
    explicit QtSchriftSatz(const SchriftWahl& s);
    const SchriftWahl& Wahl() const { return m_wahl; }
    // The variant of the style bits (STIL_FETT, STIL_KURSIV, STIL_UNTERSTRICHEN).
    const QFont& Font(int stil);
    const QRawFont& Roh(int stil);
    int Oberlaenge() const { return m_ascent; } // pixels from the cell's top to the baseline

  private:
    SchriftWahl m_wahl;
    int m_ascent = 0;
    std::map<int, QFont> m_fonts;
    std::map<int, QRawFont> m_roh;
};
