// The work buffers and small helpers that the line colouring and the SDF engine
// share: kept between lines, grown to the longest line met.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Syhili_Sprache;

struct Syhili_Arbeit {
    std::vector<char16_t> w1, w2, kopie; // the two work lines and the converted copy of the text
    void Bereit(int n);
    // W1 = text, one blank, a zero, the rest blank; W2 the same with the
    // delimiters and zeros of the first laenge + 1 positions blank.
    void Zeilen(const char16_t* text, int laenge, const std::u16string& trenner);

  private:
    // Positions of W1 and W2 the last line may have left other than blank: a
    // line blanks only those, not the whole buffer grown by the longest line.
    size_t benutzt = 0;
    // Which characters below 256 are delimiters of trennerfuer (zero is).
    std::u16string trennerfuer;
    bool trennerbau = false;
    bool trenntab[256] = {};
};
Syhili_Arbeit& Syhili_Puffer();

// Sets the positions von..bis-1 still 0 to klasse (nothing for class 0).
void Syhili_Faerben(uint16_t* klassen, int von, int bis, uint16_t klasse);
// The ClassWord of class number klasse of sp; 0 for none.
uint16_t Syhili_KlassenWort(const Syhili_Sprache& sp, int klasse);
