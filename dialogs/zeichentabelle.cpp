// The character table's model: the font's ranges, the blocks they fall in, the
// grid's scroll and selection rules and where the chosen character goes.
#include "dialogs/zeichentabelle.h"

#include "core/meldung.h"
#include "core/schriftmass.h"
#include "interp/kdoziel.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>
#include <memory>

// Maps a font's characters onto a scrollable grid and passes the chosen one to a view or an
// options field. Laden has to run first: it builds the ranges, the code-to-block map and the list
// of blocks that the other methods read. A grid cell plus the scroll offset m_versatz gives a
// glyph index, which counts through the ranges one after the other, and Glyph_Code turns that
// index into a character code. Scrolling, clicking and choosing a block change the offset, the
// selected cell and the current block together. zeichnsadlg points to the one open table, set by
// Zeich_Oeffnen and cleared by Geschlossen.
CZeichNsa* zeichnsadlg = nullptr;

// The rows ascend and do not overlap; their order is also the order of the block list. Gaps are
// allowed, such as 0x0870 to 0x089F, and codes in them belong to no block. Both bounds are
// inclusive. An empty German name makes Laden show the English one. The row number is the block
// number used in m_block, m_blockkarte and m_comboblock, so inserting a row shifts the numbers
// after it.
const std::array<ZeichBlock, ZEICH_BLOECKE> zeichbloecke = {{
    {0x0000, 0x007F, u"Basic Latin", u"Standard Lateinisch"},
    {0x0080, 0x00FF, u"Latin-1 Supplement", u"Lateinisch-1"},
    {0x0100, 0x017F, u"Latin Extended-A", u"Erweitertes Lateinisch-A"},
    {0x0180, 0x024F, u"Latin Extended-B", u"Erweitertes Lateinisch-B"},
    {0x0250, 0x02AF, u"IPA Extensions", u"IPA-Erweiterungen"},
    {0x02B0, 0x02FF, u"Spacing Modifier Letters", u"Buchstaben zur Abstandsdefinition"},
    {0x0300, 0x036F, u"Combining Diacritical Marks", u"Diakritische Markierungen (kombiniert)"},
    {0x0370, 0x03FF, u"Greek and Coptic", u"Griechisch und Koptisch"},
    {0x0400, 0x04FF, u"Cyrillic", u"Kyrillisch"},
    {0x0500, 0x052F, u"Cyrillic Supplement", u"Kyrillische Erweiterungen"},
    {0x0530, 0x058F, u"Armenian", u"Armenisch"},
    {0x0590, 0x05FF, u"Hebrew", u"Hebräisch"},
    {0x0600, 0x06FF, u"Arabic", u"Arabisch"},
    {0x0700, 0x074F, u"Syriac", u"Syrisch"},
    {0x0750, 0x077F, u"Arabic Supplement", u"Arabisch (erweitert)"},
    {0x0780, 0x07BF, u"Thaana", u""},
    {0x07C0, 0x07FF, u"NKo", u""},
    {0x0800, 0x083F, u"Samaritan", u""},
    {0x0840, 0x085F, u"Mandaic", u""},
    {0x0860, 0x086F, u"Syriac Supplement", u""},
    {0x08A0, 0x08FF, u"Arabic Extended-A", u""},
    {0x0900, 0x097F, u"Devanagari", u""},
    {0x0980, 0x09FF, u"Bengali", u""},
    {0x0A00, 0x0A7F, u"Gurmukhi", u""},
    {0x0A80, 0x0AFF, u"Gujarati", u""},
    {0x0B00, 0x0B7F, u"Oriya", u""},
    {0x0B80, 0x0BFF, u"Tamil", u""},
    {0x0C00, 0x0C7F, u"Telugu", u""},
    {0x0C80, 0x0CFF, u"Kannada", u""},
    {0x0D00, 0x0D7F, u"Malayalam", u""},
    {0x0D80, 0x0DFF, u"Sinhala", u""},
    {0x0E00, 0x0E7F, u"Thai", u""},
    {0x0E80, 0x0EFF, u"Lao", u""},
    {0x0F00, 0x0FFF, u"Tibetan", u""},
    {0x1000, 0x109F, u"Myanmar", u""},
    {0x10A0, 0x10FF, u"Georgian", u""},
    {0x1100, 0x11FF, u"Hangul Jamo", u""},
    {0x1200, 0x137F, u"Ethiopic", u"Äthiopisch"},
    {0x1380, 0x139F, u"Ethiopic Supplement", u"Äthiopische Erweiterungen"},
    {0x13A0, 0x13FF, u"Cherokee", u""},
    {0x1400, 0x167F, u"Unified Canadian Aboriginal Syllabics", u""},
    {0x1680, 0x169F, u"Ogham", u""},
    {0x16A0, 0x16FF, u"Runic", u""},
    {0x1700, 0x171F, u"Tagalog", u""},
    {0x1720, 0x173F, u"Hanunoo", u""},
    {0x1740, 0x175F, u"Buhid", u""},
    {0x1760, 0x177F, u"Tagbanwa", u""},
    {0x1780, 0x17FF, u"Khmer", u""},
    {0x1800, 0x18AF, u"Mongolian", u""},
    {0x18B0, 0x18FF, u"Unified Canadian Aboriginal Syllabics Extended", u""},
    {0x1900, 0x194F, u"Limbu", u""},
    {0x1950, 0x197F, u"Tai Le", u""},
    {0x1980, 0x19DF, u"New Tai Lue", u""},
    {0x19E0, 0x19FF, u"Khmer Symbols", u""},
    {0x1A00, 0x1A1F, u"Buginese", u""},
    {0x1A20, 0x1AAF, u"Tai Tham", u""},
    {0x1B00, 0x1B7F, u"Balinese", u""},
    {0x1B80, 0x1BBF, u"Sundanese", u""},
    {0x1BC0, 0x1BFF, u"Batak", u""},
    {0x1C00, 0x1C4F, u"Lepcha", u""},
    {0x1C50, 0x1C7F, u"Ol Chiki", u""},
    {0x1C80, 0x1C8F, u"Cyrillic Extended C", u""},
    {0x1C90, 0x1CBF, u"Georgian Extended", u""},
    {0x1CC0, 0x1CCF, u"Sudanese Supplement", u""},
    {0x1CD0, 0x1CFF, u"Vedic Extensions", u""},
    {0x1D00, 0x1D7F, u"Phonetic Extensions", u""},
    {0x1D80, 0x1DBF, u"Phonetic Extensions Supplement", u""},
    {0x1DC0, 0x1DFF, u"Combining Diacritical Marks Supplement", u""},
    {0x1E00, 0x1EFF, u"Latin Extended Additional", u"Lateinisch zusätzliche Erweiterungen"},
    {0x1F00, 0x1FFF, u"Greek Extended", u"Griechische Erweiterungen"},
    {0x2000, 0x206F, u"General Punctuation", u"Generelle Satzzeichen"},
    {0x2070, 0x209F, u"Superscripts and Subscripts", u"Hochgestellte und tiefgestellte Zeichen"},
    {0x20A0, 0x20CF, u"Currency Symbols", u"Währungssymbole"},
    {0x20D0, 0x20FF, u"Combining Diacritical Marks for Symbols", u""},
    {0x2100, 0x214F, u"Letterlike Symbols", u""},
    {0x2150, 0x218F, u"Number Forms", u"Zahlenformen"},
    {0x2190, 0x21FF, u"Arrows", u"Pfeile"},
    {0x2200, 0x22FF, u"Mathematical Operators", u"Mathematische Operanden"},
    {0x2300, 0x23FF, u"Miscellaneous Technical", u"Verschiedene technische Sonderzeichen"},
    {0x2400, 0x243F, u"Control Pictures", u"Steuerungssymbole"},
    {0x2440, 0x245F, u"Optical Character Recognition", u"Optische Zeichenerkennung"},
    {0x2460, 0x24FF, u"Enclosed Alphanumerics", u"Eingebettete alphanumerische Zeichen"},
    {0x2500, 0x257F, u"Box Drawing", u"Linienzeichen"},
    {0x2580, 0x259F, u"Block Elements", u"Blockelemente"},
    {0x25A0, 0x25FF, u"Geometric Shapes", u"Geometrische Formen"},
    {0x2600, 0x26FF, u"Miscellaneous Symbols", u"Verschiedene graphische Symbole"},
    {0x2700, 0x27BF, u"Dingbats", u"Graphische Symbole"},
    {0x27C0, 0x27EF, u"Miscellaneous Mathematical Symbols-A", u""},
    {0x27F0, 0x27FF, u"Supplemental Arrows-A", u"Zusätzliche Pfeile A"},
    {0x2800, 0x28FF, u"Braille Patterns", u"Blindenschrift-Zeichen"},
    {0x2900, 0x297F, u"Supplemental Arrows-B", u"Zusätzliche Pfeile B"},
    {0x2980, 0x29FF, u"Miscellaneous Mathematical Symbols-B", u"Verschiedene mathematische Symbole  B"},
    {0x2A00, 0x2AFF, u"Supplemental Mathematical Operators", u"Zusätzliche mathematische Operanden"},
    {0x2B00, 0x2BFF, u"Miscellaneous Symbols and Arrows", u"Verschiedene Symbole und Pfeile"},
    {0x2C00, 0x2C5F, u"Glagolitic", u""},
    {0x2C60, 0x2C7F, u"Latin Extended-C", u""},
    {0x2C80, 0x2CFF, u"Coptic", u""},
    {0x2D00, 0x2D2F, u"Georgian Supplement", u""},
    {0x2D30, 0x2D7F, u"Tifinagh", u""},
    {0x2D80, 0x2DDF, u"Ethiopic Extended", u""},
    {0x2DE0, 0x2DFF, u"Cyrillic Extended-A", u""},
    {0x2E00, 0x2E7F, u"Supplemental Punctuation", u""},
    {0x2E80, 0x2EFF, u"CJK Radicals Supplement", u""},
    {0x2F00, 0x2FDF, u"Kangxi Radicals", u""},
    {0x2FF0, 0x2FFF, u"Ideographic Description Characters", u""},
    {0x3000, 0x303F, u"CJK Symbols and Punctuation", u"CJK Symbole und Satzzeichen"},
    {0x3040, 0x309F, u"Hiragana", u""},
    {0x30A0, 0x30FF, u"Katakana", u""},
    {0x3100, 0x312F, u"Bopomofo", u""},
    {0x3130, 0x318F, u"Hangul Compatibility Jamo", u"Hangul Jamo (kompatibel)"},
    {0x3190, 0x319F, u"Kanbun", u""},
    {0x31A0, 0x31BF, u"Bopomofo Extended", u""},
    {0x31C0, 0x31EF, u"CJK Strokes", u""},
    {0x31F0, 0x31FF, u"Katakana Phonetic Extensions", u""},
    {0x3200, 0x32FF, u"Enclosed CJK Letters and Months", u"Eingeschlossene CJK Buchstaben"},
    {0x3300, 0x33FF, u"CJK Compatibility", u"CJK (kompatibel)"},
    {0x3400, 0x4DBF, u"CJK Unified Ideographs Extension A", u""},
    {0x4DC0, 0x4DFF, u"Yijing Hexagram Symbols", u""},
    {0x4E00, 0x9FFF, u"CJK Unified Ideographs", u""},
    {0xA000, 0xA48F, u"Yi Syllables", u""},
    {0xA490, 0xA4CF, u"Yi Radicals", u""},
    {0xA4D0, 0xA4FF, u"Lisu", u""},
    {0xA500, 0xA63F, u"Vai", u""},
    {0xA640, 0xA69F, u"Cyrillic Extended-B", u""},
    {0xA6A0, 0xA6FF, u"Bamum", u""},
    {0xA700, 0xA71F, u"Modifier Tone Letters", u""},
    {0xA720, 0xA7FF, u"Latin Extended-D", u""},
    {0xA800, 0xA82F, u"Syloti Nagri", u""},
    {0xA830, 0xA83F, u"Common Indic Number Forms", u""},
    {0xA840, 0xA87F, u"Phags-pa", u""},
    {0xA880, 0xA8DF, u"Saurashtra", u""},
    {0xA8E0, 0xA8FF, u"Devanagari Extended", u""},
    {0xA900, 0xA92F, u"Kayah Li", u""},
    {0xA930, 0xA95F, u"Rejang", u""},
    {0xA960, 0xA97F, u"Hangul Jamo Extended-A", u""},
    {0xA980, 0xA9DF, u"Javanese", u""},
    {0xA9E0, 0xA9FF, u"Myanmar Extended-B", u""},
    {0xAA00, 0xAA5F, u"Cham", u""},
    {0xAA60, 0xAA7F, u"Myanmar Extended-A", u""},
    {0xAA80, 0xAADF, u"Tai Viet", u""},
    {0xAB00, 0xAB2F, u"Ethiopic Extended-A", u""},
    {0xAB30, 0xAB6F, u"Latin Extended-E", u""},
    {0xAB70, 0xABBF, u"Cherokee Supplement", u""},
    {0xABC0, 0xABFF, u"Meetei Mayek", u""},
    {0xAC00, 0xD7AF, u"Hangul Syllables", u""},
    {0xD7B0, 0xD7FF, u"Hangul Jamo Extended-B", u""},
    {0xD800, 0xDB7F, u"High Surrogates", u""},
    {0xDB80, 0xDBFF, u"High Private Use Surrogates", u""},
    {0xDC00, 0xDFFF, u"Low Surrogates", u""},
    {0xE000, 0xF8FF, u"Private Use Area", u"Bereich für privaten Gebrauch"},
    {0xF900, 0xFAFF, u"CJK Compatibility Ideographs", u"CJK Ideogramme (kompatibel)"},
    {0xFB00, 0xFB4F, u"Alphabetic Presentation Forms", u"Zeichen zur alphabetischen Darstellung"},
    {0xFB50, 0xFDFF, u"Arabic Presentation Forms-A", u"Arabische Präsentationsformen-A"},
    {0xFE00, 0xFE0F, u"Variation Selectors", u""},
    {0xFE10, 0xFE1F, u"Vertical Forms", u""},
    {0xFE20, 0xFE2F, u"Combining Half Marks", u"Halbierungsmarkierungen (kombiniert)"},
    {0xFE30, 0xFE4F, u"CJK Compatibility Forms", u"CJK Formen (kompatibel)"},
    {0xFE50, 0xFE6F, u"Small Form Variants", u"Kleine Formen (Varianten)"},
    {0xFE70, 0xFEFF, u"Arabic Presentation Forms-B", u"Arabische Präsentationsformen-B"},
    {0xFF00, 0xFFEF, u"Halfwidth and Fullwidth Forms", u"Halbbreite und vollbreite Formen"},
    {0xFFF0, 0xFFFF, u"Specials", u"Besondere Zeichen"},
}};

namespace {

void Zeich_Piep() {
    kalw::Ui().Beep(kalw::BeepKind::Default);
}

} // namespace

// Ranges shown when the font's own cannot be found out, as first code and count: {0x0380, 384}
// covers 0x0380 to 0x04FF. Together they hold 2304 characters, whether or not the font has a glyph
// for each.
std::vector<ZeichBereich> Zeich_Ersatzbereiche() {
    return {{0x0000, 384}, {0x0380, 384}, {0x1E00, 512}, {0x2000, 768}, {0x2500, 256}};
}

// Joins neighbouring codes that have a glyph into ranges: 0x41, 0x42, 0x43 and 0x61 give {0x41, 3}
// and {0x61, 1}. Returns 1 with m_bereiche empty when there is no source, the source fails or it
// reports on fewer than 65536 codes; Laden then takes the substitute ranges.
int CZeichNsa::LoadFontRanges(SchriftQuelle* quelle, const SchriftWahl& schrift) {
    m_bereiche.clear();
    std::vector<uint8_t> hat;
    if (!quelle || !quelle->Glyphen(schrift, hat) || hat.size() < 65536) return 1;
    for (int c = 0; c < 65536; ++c) {
        if (!hat[static_cast<size_t>(c)]) continue;
        if (!m_bereiche.empty()) {
            ZeichBereich& b = m_bereiche.back();
            // The sum is computed as int, so it cannot wrap at 0xFFFF. The second test keeps the
            // count within 16 bits: a font with all 65536 codes gets a range of 65535 and a second
            // one holding just 0xFFFF.
            if (b.erstes + b.anzahl == c && b.anzahl < UINT16_MAX) {
                ++b.anzahl;
                continue;
            }
        }
        m_bereiche.push_back({static_cast<uint16_t>(c), 1});
    }
    return 0;
}

// Rebuilds everything derived from the font in a fixed order: the ranges, their total, the block
// map, the presence of each block, and last the block list, which takes in only blocks found
// present.
void CZeichNsa::Laden(SchriftQuelle* quelle, const SchriftWahl& schrift) {
    m_ersatz = LoadFontRanges(quelle, schrift) != 0;
    if (m_ersatz) m_bereiche = Zeich_Ersatzbereiche();
    m_glyphen = 0;
    for (const ZeichBereich& b : m_bereiche)
        m_glyphen += b.anzahl;

    // Codes that no row of zeichbloecke covers keep -1, which Block_Von hands on as "no block".
    m_blockkarte.assign(BLOCKKARTE, -1);
    for (size_t i = 0; i < ZEICH_BLOECKE; ++i) {
        const ZeichBlock& b = zeichbloecke[i];
        // fill excludes its end, hence the + 1 to include letztes.
        std::fill(m_blockkarte.begin() + b.erstes, m_blockkarte.begin() + b.letztes + 1,
                  static_cast<int16_t>(i));
        m_blockda[i] = false;
        m_blockerst[i] = -1;
        m_blockcombo[i] = -1;
    }
    // index numbers the glyphs across all ranges exactly as Glyph_Code counts them. It advances in
    // the loop header, so a code without a block is skipped but still counted; otherwise every
    // later m_blockerst would be too low.
    int index = 0;
    for (const ZeichBereich& b : m_bereiche)
        for (int k = 0; k < b.anzahl; ++k, ++index) {
            const int block = m_blockkarte[static_cast<size_t>(b.erstes + k)];
            if (block < 0) continue;
            // Tested before the flag is set, so only the block's first glyph is recorded. With the
            // substitute ranges the Greek block starts at index 384, the code 0x0380, although the
            // block itself begins at 0x0370.
            if (!m_blockda[static_cast<size_t>(block)]) m_blockerst[static_cast<size_t>(block)] = index;
            m_blockda[static_cast<size_t>(block)] = true;
        }

    const bool englisch = Get_ResSprache() == SPRACHE_ENG;
    m_combo.clear();
    m_comboblock.clear();
    for (size_t i = 0; i < ZEICH_BLOECKE; ++i) {
        if (!m_blockda[i]) continue;
        const ZeichBlock& b = zeichbloecke[i];
        const char16_t* name = englisch || !*b.deutsch ? b.englisch : b.deutsch;
        // m_blockcombo leads from block to list position and m_comboblock back again; Klick uses
        // the first, Block_Waehlen the second. Both must be filled in step with m_combo.
        m_blockcombo[i] = static_cast<int>(m_combo.size());
        m_combo.push_back(kalw::Str_Format(u"%s  -  (X'%.4X' - X'%.4X')", name, static_cast<int>(b.erstes),
                                           static_cast<int>(b.letztes)));
        m_comboblock.push_back(static_cast<int>(i));
    }
    m_comboindex = m_combo.empty() ? -1 : 0;
    m_block = m_combo.empty() ? -1 : m_comboblock[0];
}

// Walks the ranges and takes each one's count off the index until the rest falls inside one. With
// the substitute ranges index 400 leaves 16 after the first range, which gives 0x0380 + 16 =
// 0x0390. A negative index or one past the last glyph gives -1.
int CZeichNsa::Glyph_Code(int index) const {
    if (index < 0) return -1;
    for (const ZeichBereich& b : m_bereiche) {
        if (index < b.anzahl) return b.erstes + index;
        index -= b.anzahl;
    }
    return -1;
}

// The grid is square, so SPALTEN also serves as the number of rows. A cell outside it, an empty
// cell behind the last glyph and the "none selected" value -1 all give -1; Code_Text and Einfuegen
// rely on this instead of testing m_wahl themselves.
int CZeichNsa::Zell_Code(int zelle) const {
    if (zelle < 0 || zelle >= SPALTEN * SPALTEN) return -1;
    return Glyph_Code(m_versatz + zelle);
}

int CZeichNsa::Block_Von(int code) const {
    if (code < 0 || code >= static_cast<int>(m_blockkarte.size())) return -1;
    return m_blockkarte[static_cast<size_t>(code)];
}

// Computes the wanted offset without regard to the limits and clamps it once at the end, so the
// single cases need no checks of their own. pos matters only for DAUMEN, where it counts rows.
void CZeichNsa::Scrollen(Scrollart art, int pos) {
    int neu = m_versatz;
    switch (art) {
    case ZEILE_HOCH:
        neu -= ZEILE;
        break;
    case ZEILE_RUNTER:
        neu += ZEILE;
        break;
    case SEITE_HOCH:
        neu -= SEITE;
        break;
    case SEITE_RUNTER:
        neu += SEITE;
        break;
    case ANFANG:
        neu = 0;
        break;
    case ENDE:
        // Simply a value beyond any font; the clamp below pulls it back to the last row.
        neu = INT32_MAX / 2;
        break;
    case DAUMEN:
        neu = pos * ZEILE;
        break;
    }
    // The last row that holds a glyph stays in the grid: a font of exactly 16 x n
    // glyphs would otherwise scroll to an empty grid.
    const int letzte = m_glyphen > 0 ? (m_glyphen - 1) / ZEILE * ZEILE : 0;
    // With rows of 16 and 40 glyphs, letzte is 39 / 16 * 16 = 32; with exactly 32 glyphs it is 16.
    m_versatz = std::clamp(neu, 0, letzte);
    // The selection is a cell number, not a character. Kept after scrolling, it would silently
    // stand for whatever character moved into that cell.
    m_wahl = m_altwahl = -1;
}

// x and y count from the grid's corner, breite and hoehe are the size of one cell. KLICK_NICHTS
// leaves the selection unchanged, KLICK_ZELLE means a cell was selected, and KLICK_BLOCK that the
// current block and its list position changed as well.
CZeichNsa::Klickfolge CZeichNsa::Klick(int x, int y, int breite, int hoehe) {
    // Negative positions must be refused before dividing: integer division rounds towards zero, so
    // -3 / 20 would count as column 0.
    if (breite <= 0 || hoehe <= 0 || x < 0 || y < 0) return KLICK_NICHTS;
    const int spalte = x / breite, zeile = y / hoehe;
    if (spalte >= SPALTEN || zeile >= SPALTEN) return KLICK_NICHTS;
    const int zelle = zeile * SPALTEN + spalte;
    const int code = Zell_Code(zelle);
    if (code < 0) return KLICK_NICHTS;
    // The previous cell stays known in m_altwahl, -1 if there was none.
    m_altwahl = m_wahl;
    m_wahl = zelle;
    const int block = Block_Von(code);
    if (block < 0 || block == m_block) return KLICK_ZELLE;
    m_block = block;
    // A valid position: the clicked code comes from m_bereiche, so Laden has marked its block
    // present and listed it.
    m_comboindex = m_blockcombo[static_cast<size_t>(block)];
    return KLICK_BLOCK;
}

// Takes a position in the block list, not a block number; a position outside the list changes
// nothing.
void CZeichNsa::Block_Waehlen(int i) {
    if (i < 0 || i >= static_cast<int>(m_comboblock.size())) return;
    m_comboindex = i;
    m_block = m_comboblock[static_cast<size_t>(i)];
    m_wahl = m_altwahl = -1;
    // The block's first row becomes the second one in the grid, with one row of context above: a
    // first glyph at 384 gives 384 / 16 * 16 - 16 = 368. max catches a block that starts in the
    // very first row. No upper limit is needed, since the offset lies before the row of an
    // existing glyph. With fewer than SEITE glyphs the offset stays as it is.
    if (m_glyphen >= SEITE)
        m_versatz = std::max(0, m_blockerst[static_cast<size_t>(m_block)] / ZEILE * ZEILE - ZEILE);
}

// For the letter A the text is "X'0041' (65)"; without a selected character it is empty.
std::u16string CZeichNsa::Code_Text() const {
    const int code = Zell_Code(m_wahl);
    if (code < 0) return {};
    return kalw::Str_Format(u"X'%.4X' (%ld)", code, code);
}

// Returns 0 when the character was delivered, else 1 after a beep. Each break in the switch leads
// to that beep: no view with the focus, no field callback set, or an unknown m_art.
int CZeichNsa::Einfuegen() {
    const int code = Zell_Code(m_wahl);
    if (code < 0) {
        Zeich_Piep();
        return 1;
    }
    const char16_t zeichen = static_cast<char16_t>(code);
    switch (m_art) {
    case ZEICH_MENUE:
    case ZEICH_KONTEXT: {
        // The view is looked up at the moment of insertion, so the character goes where the focus
        // target is now, which need not be the m_ziel the table was opened with.
        KdoZiel* view = Fokus_Ziel();
        if (!view) break;
        view->Zeichen_Tippen(zeichen);
        return 0;
    }
    case ZEICH_OPTSONDER1:
    case ZEICH_OPTSONDER2:
    case ZEICH_OPTTABS:
        if (!m_feldsetzen) break;
        m_feldsetzen(zeichen);
        return 0;
    default:
        break;
    }
    Zeich_Piep();
    return 1;
}

std::u16string CZeichNsa::Question() const {
    return u"Zeichensatz-Auswahl";
}

void CZeichNsa::Geschlossen() {
    // The pages that took the table over hear it whatever page it serves at
    // the moment: they turned their buttons off when they opened it.
    if (m_seitezu) m_seitezu();
    // The comparison keeps a table that is not the registered one from clearing the pointer to
    // another.
    if (zeichnsadlg == this) zeichnsadlg = nullptr;
}

// At most one table is registered. If one is open it is given the new purpose and view and brought
// up again, keeping its font, offset and selection; without a view nothing happens.
void Zeich_Oeffnen(KdoZiel* view, int art) {
    if (!view) return;
    if (zeichnsadlg) {
        zeichnsadlg->m_art = art;
        zeichnsadlg->m_ziel = view;
        zeichnsadlg->Aktivieren();
        return;
    }
    auto dlg = std::make_unique<CZeichNsa>();
    dlg->m_art = art;
    dlg->m_ziel = view;
    // Must be set before ShowModeless, which takes ownership. Set afterwards, it would point to a
    // destroyed object if the host had already closed the table.
    zeichnsadlg = dlg.get();
    // A host without the form closes it at once, which clears zeichnsadlg again.
    kalw::Dialogs().ShowModeless(std::move(dlg));
}

// For a view that is going away: the table stays open but drops its pointer if it was opened for
// this view. Other views leave it unchanged.
void Zeich_ViewWeg(const KdoZiel* view) {
    if (zeichnsadlg && zeichnsadlg->m_ziel == view) zeichnsadlg->m_ziel = nullptr;
}
