// The models of the command dialogs: presets, enable rules, checks and the
// command lines they compose.
#include "dialogs/kdodialoge.h"

#include "commands/fenster.h"
#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/satzliste.h"
#include "dialogs/suchbegriff.h"
#include "fileio/satzformat.h"
#include "platform/format.h"

// The sort dialog's case choice, kept between its runs: CCmdSortieren::Merken stores it,
// Vorbesetzen presets from it, and the module reset returns it to 1. 0 makes the command carry I.
unsigned char sortkleingross = 1;

namespace {

void Reset_KdoDialoge() {
    sortkleingross = 1;
}

constexpr int ARBCOMBO_ANZ = 32; // the areas a combo offers: 0..31

bool Ist_AlnumAscii(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

KALW_MODULRESET(RESET_KDODIALOGE, Reset_KdoDialoge)

char16_t Kdo_BereichZeichen(bool markierung) {
    const char16_t* s = markierung ? markarea : wholearea;
    // Only the first character of the configured text counts. Without one, '|' stands for the
    // marked area and '&' for the whole.
    return s && *s ? *s : (markierung ? u'|' : u'&');
}

// Turns typed text into an operand the command line can take. With ' as quote character, it's
// becomes 'it''s', and the hexadecimal digits 0D0A become X'0D0A'.
std::u16string Kdo_TextLiteral(std::u16string_view text, bool hexa) {
    const char16_t q1 = quotezeichen && *quotezeichen ? *quotezeichen : u'\'';
    std::u16string s;
    if (hexa) {
        // Hexadecimal digits only: nothing inside can end it.
        s += u'X';
        s += q1;
        s += text;
        s += q1;
        return s;
    }
    // While ON reads its operands the second quote character ends a literal too.
    const char16_t q2 = doppelquote && quotezeichen2 && *quotezeichen2 ? *quotezeichen2 : q1;
    s += q1;
    for (const char16_t c : text) {
        s += c;
        // The literal opens and closes with q1, but q2 inside it is doubled too. With ' and " as
        // the two characters, a"b becomes 'a""b'.
        if (c == q1 || c == q2) s += c;
    }
    s += q1;
    return s;
}

// Returns 0 with the character in ziel, or 1 with ziel untouched. Empty text gives a blank, a
// single character gives itself (so "7" is the digit), and three digits are a decimal code: "065"
// gives 'A'. "000", two characters and more than three are refused.
int Get_SondZeichen(char16_t* ziel, std::u16string_view text) {
    if (text.empty()) {
        *ziel = u' ';
        return 0;
    }
    if (text.size() == 1) {
        *ziel = text[0];
        return 0;
    }
    if (text.size() == 3) {
        int wert = 0;
        for (const char16_t c : text) {
            if (c < u'0' || c > u'9') return 1;
            wert = wert * 10 + (c - u'0');
        }
        if (wert == 0) return 1;
        *ziel = static_cast<char16_t>(wert & 0xFF);
        return 0;
    }
    return 1;
}

std::u16string CKdoDialog::Meld_Zahl() {
    return kalw::Str_Format(Get_ResString(MELD_3650), ZAHL_MIN, ZAHL_MAX);
}

std::u16string CKdoDialog::Meld_Laenge(size_t hoechst) {
    return kalw::Str_Format(Get_ResString(MELD_3651), static_cast<int>(hoechst));
}

void CKdoBereichDialog::Bereich_Vorbesetzen(bool sele, bool sperren) {
    m_bereich = sele ? 1 : 0;
    // The marked area is locked only when the caller wants it so and nothing is selected.
    m_markfrei = !sperren || sele;
}

void CCmdCodeums::Vorbesetzen(int code) {
    m_codes = Get_CodeComboZeilen(false);
    m_quelle = m_ziel = code;
}

std::u16string CCmdCodeums::Kommando() const {
    const std::u16string quelle = Get_CodeName(m_quelle);
    const std::u16string ziel = Get_CodeName(m_ziel);
    return u"CODE " + quelle + u" TO " + ziel;
}

std::u16string CCmdKleinGross::Kommando() const {
    return kalw::Str_Format(u"%s %c", m_richtung == 0 ? u"UPPER" : u"LOWER", Bereich_Zeichen());
}

void CCmdSortieren::Vorbesetzen(bool sele) {
    Bereich_Vorbesetzen(sele, true);
    m_kleingross = sortkleingross;
}

// Reverse order works on the whole area only. This method and Bereich_Waehlen keep the two choices
// apart: choosing reverse gives up the marked area, and choosing the marked area turns reverse
// into ascending. Setting the fields directly would bypass that.
void CCmdSortieren::Folge_Waehlen(int folge) {
    m_folge = folge;
    if (folge == 2) m_bereich = 0;
}

void CCmdSortieren::Bereich_Waehlen(int bereich) {
    m_bereich = bereich;
    if (bereich == 1 && m_folge == 2) m_folge = 0;
}

void CCmdSortieren::Merken() const {
    sortkleingross = m_kleingross ? 1 : 0;
}

std::u16string CCmdSortieren::Kommando() const {
    // Reverse takes no area, columns or case operand.
    if (m_folge == 2) return u"SORT reverse";
    const char16_t folge = m_folge == 1 ? u'D' : u'A';
    // A respected case leaves a blank in place of the I. With '|' for the marked area, columns
    // 1-8, descending order and case ignored the line is "SORT | :1-8: D I".
    const char16_t gross = m_kleingross ? u' ' : u'I';
    if (m_spalten.empty()) return kalw::Str_Format(u"SORT %c %c %c", Bereich_Zeichen(), folge, gross);
    return kalw::Str_Format(u"SORT %c :%s: %c %c", Bereich_Zeichen(), m_spalten, folge, gross);
}

std::u16string CCmdSortieren::Pruefen() const {
    return m_spalten.size() > SPALTEN_MAX ? Meld_Laenge(SPALTEN_MAX) : std::u16string();
}

void CCmdVergleich::Vorbesetzen(CKalDoc* doc) {
    m_arbs = Fill_ArbCombo(-1, nullptr, -1);
    m_erst = doc ? doc->m_doknum : 0;
    m_zweit = m_erst;
    // The next area after it, passing over the result area and the areas the
    // combo does not offer (the output protocol).
    CKalDoc* n = doc;
    // The search ends when it comes round to doc again; the count bounds it should that not
    // happen. If no area qualifies, the second area stays equal to the first.
    for (int i = 0; doc && i <= DOKTAB_SLOTS; ++i) {
        n = Get_NextArb(1, n);
        if (!n || n == doc) break;
        if (n->m_doknum != ERGEBNIS_ARB && n->m_doknum >= 0 && n->m_doknum < ARBCOMBO_ANZ) {
            m_zweit = n->m_doknum;
            break;
        }
    }
    m_ergebnis = ERGEBNIS_ARB;
    m_trans = 0;
}

std::u16string CCmdVergleich::Kommando() const {
    // Areas 3 and 5 with result area 9 and m_trans 1 give "COMPARE 3 WITH 5 LIST 9 TRANSON";
    // m_trans 0 adds no word.
    std::u16string s = kalw::Str_Format(u"COMPARE %d WITH %d LIST %d", m_erst, m_zweit, m_ergebnis);
    if (m_trans == 1) s += u" TRANSON";
    if (m_trans == 2) s += u" TRANSOFF";
    return s;
}

// Presets the format from the document: formats with a length field or fixed length are told by
// satzformat, the rest by their separator. Without a document the fields keep their values.
void CCmdFormat::Vorbesetzen(const CKalDoc* doc) {
    if (!doc) return;
    switch (doc->m_format.satzformat) {
    case SATZFORM_FIX:
        m_format = FMT_RS;
        m_satzlaenge = kalw::Str_Format(u"%d", doc->m_festlen);
        return;
    case SATZFORM_LF2:
        m_format = FMT_LF;
        return;
    case SATZFORM_BS2:
        m_format = FMT_LF2PLUS;
        // The two filler bytes become four hexadecimal digits: 0x00 and 0x0A give "000A".
        m_fueller = kalw::Str_Format(u"%02X%02X", doc->m_rdwfueller[0], doc->m_rdwfueller[1]);
        return;
    case SATZFORM_LF4:
        m_format = FMT_LF4;
        return;
    default:
        break;
    }
    // The separator is taken by its stored length, not up to a null character, and the length is
    // held to 0 to 40 before it is used.
    const std::u16string_view t(doc->m_format.satztrenner,
                                static_cast<size_t>(std::clamp<short>(doc->m_format.satztrennerlen, 0, 40)));
    if (t == u"\n") {
        m_format = FMT_UNIX;
    } else if (t == u"\x15") {
        m_format = FMT_BS2;
    } else if (t == u"\r\n") {
        m_format = FMT_DOS;
    } else {
        m_format = FMT_ST;
        m_trenner.clear();
        // One character outside the ASCII letters and digits turns the whole separator to
        // hexadecimal: "AB" stays text, ";" becomes 3B and "A;" becomes 413B. An empty separator
        // counts as text.
        m_trennhexa = std::all_of(t.begin(), t.end(), Ist_AlnumAscii) ? 0 : 1;
        for (const char16_t c : t)
            m_trenner += m_trennhexa ? kalw::Str_Format(u"%02X", c & 0xFF) : std::u16string(1, c);
    }
}

std::u16string CCmdFormat::Kommando() const {
    static constexpr const char16_t* WORT[FMT_ANZ] = {u"RS",  u"ST",   u"LF",  u"LF2+",
                                                      u"LF4", u"UNIX", u"DOS", u"BS2"};
    // The clamp keeps the index inside WORT, whose words must stand in the order of the FMT_
    // constants.
    const int f = std::clamp(m_format, 0, FMT_ANZ - 1);
    std::u16string param;
    // Three formats have an operand; for the others it stays empty. Examples are "REFORMAT RS 80"
    // and, for a hexadecimal separator 3B with the quote ', "UNFORMAT ST X'3B'".
    if (f == FMT_RS) param = m_satzlaenge;
    if (f == FMT_LF2PLUS) param = m_fueller;
    if (f == FMT_ST) param = Kdo_TextLiteral(m_trenner, m_trennhexa != 0);
    return kalw::Str_Format(u"%s %s %s", m_richtung == 0 ? u"REFORMAT" : u"UNFORMAT", WORT[f], param);
}

// Only the lengths are checked, and of each field whatever format is chosen; the contents go into
// the command as typed.
std::u16string CCmdFormat::Pruefen() const {
    if (m_satzlaenge.size() > LAENGE_MAX) return Meld_Laenge(LAENGE_MAX);
    if (m_trenner.size() > TRENNER_MAX) return Meld_Laenge(TRENNER_MAX);
    if (m_fueller.size() > FUELLER_MAX) return Meld_Laenge(FUELLER_MAX);
    return {};
}

std::u16string CCmdPrefSuffix::Kommando(int knopf) const {
    // Another button composes no command, which the empty text tells the caller.
    if (knopf != ID_PREFIX && knopf != ID_SUFFIX) return {};
    return kalw::Str_Format(u"%s %c WITH %s", knopf == ID_PREFIX ? u"PREFIX" : u"SUFFIX", Bereich_Zeichen(),
                            Kdo_TextLiteral(m_text, m_hexa != 0));
}

// Each group of fields belongs to one numbering mode and is enabled in that mode alone; an id not
// listed is free in all of them.
bool CCmdNumer::Frei(int id) const {
    switch (id) {
    case 1340:
    case 1341:
        return m_modus == MODUS_RENUMBER;
    case 1339:
    case 1342:
    case 1345:
        return m_modus == MODUS_SEQUENCE;
    case 1337:
    case 1338:
        return m_modus == MODUS_CHECK;
    case 1336:
        return m_modus == MODUS_LINE;
    default:
        return true;
    }
}

std::u16string CCmdNumer::Kommando() const {
    const char16_t c = Bereich_Zeichen();
    switch (m_modus) {
    case MODUS_SEQUENCE:
        // With '&' for the whole area, column 73, start 100 and step 10 this gives "SEQUENCE & :
        // 73 : 100 ( 10 )".
        return kalw::Str_Format(u"%s %c : %d : %s ( %s )", u"SEQUENCE", c, m_seqspalte, m_seqstart,
                                m_seqschritt);
    case MODUS_CHECK:
        return kalw::Str_Format(u"%s %c : %d : CHECK %d", u"SEQUENCE", c, m_chkspalte, m_chklaenge);
    case MODUS_LINE:
        return kalw::Str_Format(u"%s %c : %d : LINE", u"SEQUENCE", c, m_linespalte);
    default:
        // RENUMBER names no area; it also serves any mode value without a case above.
        return kalw::Str_Format(u"%s %s ( %s )", u"RENUMBER", m_renstart, m_renschritt);
    }
}

std::u16string CCmdNumer::Pruefen() const {
    // The numbers of all modes are checked, not just those of the chosen one, so a field that is
    // disabled at the moment must hold a valid value too.
    for (const int z : {m_seqspalte, m_chkspalte, m_chklaenge, m_linespalte})
        if (!Zahl_Gilt(z)) return Meld_Zahl();
    if (m_renstart.size() > REN_MAX || m_renschritt.size() > REN_MAX) return Meld_Laenge(REN_MAX);
    if (m_seqstart.size() > SEQ_MAX || m_seqschritt.size() > SEQ_MAX) return Meld_Laenge(SEQ_MAX);
    return {};
}

std::u16string CCmdSpalten::Kommando(int knopf) const {
    if (knopf != ID_AUSTAUSCHEN && knopf != ID_EINFUEGEN) return {};
    return kalw::Str_Format(u"COLUMN %d ON %c %c %s", m_spalte, Bereich_Zeichen(),
                            knopf == ID_AUSTAUSCHEN ? u'C' : u'I', Kdo_TextLiteral(m_text, m_hexa != 0));
}

std::u16string CCmdSpalten::Pruefen() const {
    return Zahl_Gilt(m_spalte) ? std::u16string() : Meld_Zahl();
}

void CCmdCopyMove::Vorbesetzen(int viewarb) {
    m_arbs = Fill_ArbCombo(-1, nullptr, -1);
    m_viewarb = viewarb;
    Arb_Waehlen(viewarb);
}

// Changing the area resets the source: its marked part if it has a selection, otherwise the whole
// area. A line range chosen before is thus given up and must be chosen again.
void CCmdCopyMove::Arb_Waehlen(int arb) {
    m_arb = arb;
    m_markfrei = Check_ArbSele(arb) != 0;
    m_quelle = m_markfrei ? QUELLE_MARK : QUELLE_GESAMT;
}

bool CCmdCopyMove::Frei(int id) const {
    switch (id) {
    case 1364:
        return m_quelle == QUELLE_ZEILEN;
    case 1351:
    case 1352:
    case 1353:
        return m_ziel == ZIEL_BEREICH;
    case 1138:
        return m_ziel == ZIEL_AFTER || m_ziel == ZIEL_BEFORE;
    case 1344:
        return m_markfrei;
    default:
        return true;
    }
}

std::u16string CCmdCopyMove::Kommando(int knopf) {
    if (knopf != ID_KOPIEREN && knopf != ID_VERSCHIEBEN) return {};
    const char16_t* wort = knopf == ID_KOPIEREN ? u"COPY" : u"MOVE";
    // For the marked or whole area the typed line range is overwritten by the area character,
    // which is why this method is not const. Only QUELLE_ZEILEN keeps the text as entered.
    if (m_quelle != QUELLE_ZEILEN) m_bereichtext.assign(1, Kdo_BereichZeichen(m_quelle == QUELLE_MARK));
    std::u16string arb;
    // The number is given only for an area other than the view's own; otherwise the operand stays
    // empty. m_arb serves as the index into m_arbs and is checked against its size first.
    if (m_arb != m_viewarb && m_arb >= 0 && m_arb < static_cast<int>(m_arbs.size()))
        arb = ArbCombo_Nummer(m_arbs[static_cast<size_t>(m_arb)]);
    switch (m_ziel) {
    case ZIEL_BEREICH: {
        // Copying the marked area '|' within the view's area to start 100, step 10 and end 200
        // gives "COPY |  TO 100 (10) :200 ". The two blanks surround the empty area operand; an
        // empty step or end drops its part.
        std::u16string s = kalw::Str_Format(u"%s %s %s TO %s ", wort, m_bereichtext, arb, m_start);
        if (!m_schritt.empty()) s += kalw::Str_Format(u"(%s) ", m_schritt);
        if (!m_ende.empty()) s += kalw::Str_Format(u":%s ", m_ende);
        return s;
    }
    case ZIEL_FIRST:
    case ZIEL_LAST:
    case ZIEL_AFTER:
    case ZIEL_BEFORE: {
        // The index counts from ZIEL_FIRST, so the four target constants must follow one another
        // in the order of these words.
        static constexpr const char16_t* WORT[] = {u"FIRST", u"LAST", u"AFTER", u"BEFORE"};
        std::u16string s =
            kalw::Str_Format(u"%s %s %s %s ", wort, m_bereichtext, arb, WORT[m_ziel - ZIEL_FIRST]);
        // FIRST and LAST need no line; a line left in the field is ignored for them.
        if (m_ziel == ZIEL_AFTER || m_ziel == ZIEL_BEFORE) s += m_zeile;
        return s;
    }
    default:
        return kalw::Str_Format(u"%s %s %s ", wort, m_bereichtext, arb);
    }
}

std::u16string CCmdCopyMove::Pruefen() const {
    // The area text is checked as it stands, be it a typed range or the single character Kommando
    // put there.
    if (m_bereichtext.size() > BEREICH_MAX) return Meld_Laenge(BEREICH_MAX);
    for (const std::u16string* f : {&m_start, &m_schritt, &m_ende, &m_zeile})
        if (f->size() > ZIEL_MAX) return Meld_Laenge(ZIEL_MAX);
    return {};
}

std::u16string CCmdDelete::Kommando() const {
    // The area follows from m_sele alone: with a selection, '|' as its character and m_erhalten 0
    // the line is "DELETE | MULTIPLE LAST".
    return kalw::Str_Format(u"DELETE %c MULTIPLE %s", Kdo_BereichZeichen(m_sele),
                            m_erhalten == 0 ? u"LAST" : u"FIRST");
}

std::u16string CGeheZu::Pruefen() const {
    // An empty line passes, since only the length is limited here.
    return m_zeile.size() > ZEILE_MAX ? Meld_Laenge(ZEILE_MAX) : std::u16string();
}
