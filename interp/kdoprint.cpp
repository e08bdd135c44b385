// PRINT writes a text, string variables or record texts to the output protocol
// (output pane 0). PRINT 'text' | PRINT range[N] (range as the range operands,
// N anywhere drops the line-number prefix; #S ranges print string variables).
//
// Work area 32 is the protocol itself, so its records are refused: printing
// them would append to the range being printed.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

// The argument takes one of two paths: a quoted text is evaluated and written as a single line,
// while anything else is a range that Ausw_Bereich leaves in the shared bereichtab, bereichanz and
// svbereich. One of two loops then walks variables or records in ascending order, asks
// Vergl_SatzBereich about each number and hands the hits to Schreib_Zeile. A range must therefore
// be evaluated before either loop runs. Around the writing, ausgfensternr names the pane and goes
// back to -1 afterwards.
constexpr int AUSGFENSTER_SUCHE = 0; // pane of search and print output
constexpr int ZEILNUM_KURZ = 1;      // line numbers with two decimals
// Inclusive end of the variable loop, unsigned like the range bounds it is compared with.
constexpr uint32_t SV_LETZTE = VARI_ANZ - 1;

// One protocol line: the prefix, then the text or the pieces its column pairs select.
int Schreib_Zeile(const std::u16string& prefix, const char16_t* text, int laenge,
                  const BereichEintrag* treffer, int code, const FarRef& verweis) {
    // The prefix passes 0 where the text below passes 1, which keeps both on one line. If the
    // prefix fails, the text is not attempted.
    if (!prefix.empty() && Prot_TextRef(prefix.c_str(), static_cast<int>(prefix.size()), 0, verweis))
        return 1;
    // Without column pairs the whole text goes out uncopied.
    if (!treffer || !treffer->spalten || treffer->spaltenanz <= 0)
        return Prot_CodeTextRef(text, laenge, 1, code, verweis);
    std::u16string zeile;
    // Pairs are zero-based, inclusive at both ends and joined in table order without a separator.
    // With the text ABCDEFGH, the pairs 0-2 and 5-9 give ABC and, cut at index 7, FGH, so ABCFGH
    // is printed.
    for (int i = 0; i < treffer->spaltenanz; ++i) {
        const SpaltenPaar& s = treffer->spalten[i];
        if (s.von < 0 || s.von >= laenge) continue;
        const int bis = std::min<int>(s.bis, laenge - 1);
        // A reversed pair would otherwise turn into a huge unsigned count in append.
        if (bis >= s.von) zeile.append(text + s.von, static_cast<size_t>(bis - s.von + 1));
    }
    // When no pair reaches into the text, an empty piece is still written, so the record keeps its
    // line.
    return Prot_CodeTextRef(zeile.c_str(), static_cast<int>(zeile.size()), 1, code, verweis);
}

// String variables are written as they are stored, in UNICODE.
int Drucke_Variablen(KdoZiel* view, bool mitprefix, std::vector<char16_t>& puf) {
    // An empty range table still makes one pass, with b null and the walk starting at the first
    // variable.
    for (int i = 0; i < std::max<int>(bereichanz, 1); ++i) {
        BereichEintrag* b = bereichanz > 0 ? &bereichtab[i] : nullptr;
        for (uint32_t n = b ? b->zeilvon : 0; n <= SV_LETZTE; ++n) {
            BereichEintrag* treffer = nullptr;
            const int lage = Vergl_SatzBereich(n, view, b, &treffer);
            // Negative means not selected but later numbers may be; positive means past the range,
            // so the walk of this entry can stop.
            if (lage < 0) continue;
            if (lage > 0) break;
            const int len = Get_VarS(static_cast<int>(n), puf.data(), true);
            const std::u16string prefix =
                mitprefix ? kalw::Str_Format(u"#S%.2d ", static_cast<int>(n)) : std::u16string();
            if (Schreib_Zeile(prefix, puf.data(), len, treffer, codeunicode, nullref)) return 1;
        }
    }
    return 0;
}

// Follows the chain of records for each range entry. Needs a non-null doc, which Kdo_Print has
// checked, and a puf of at least maxsatzlen + 2 units.
int Drucke_Saetze(CKalDoc* doc, KdoZiel* view, bool mitprefix, std::vector<char16_t>& puf) {
    for (int i = 0; i < std::max<int>(bereichanz, 1); ++i) {
        BereichEintrag* b = bereichanz > 0 ? &bereichtab[i] : nullptr;
        // A start of 0, or no entry at all, begins at the first record of the area without a
        // search.
        FarRef r = b && b->zeilvon > 0 ? Find_SatzZeilnum(doc, static_cast<int32_t>(b->zeilvon), 1, 0)
                                       : doc->m_liste.erstsatz;
        while (!Ref_Null(r)) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (!k) break;
            // The header's values are copied out here, so nothing below depends on k once the text
            // has been fetched and protocol lines have been written.
            const FarRef naechster = k->naechster;
            const int32_t zeilnum = k->zeilnum;
            const int laenge = k->laenge;
            BereichEintrag* treffer = nullptr;
            // A record with a negative length counts as not selected: it is neither printed nor
            // allowed to end the walk.
            const int lage =
                laenge < 0 ? -1 : Vergl_SatzBereich(static_cast<uint32_t>(zeilnum), view, b, &treffer);
            if (lage > 0) break;
            if (lage == 0) {
                int len = 0;
                // If the text cannot be fetched, len stays 0 and the record appears as an empty
                // line behind its prefix.
                if (laenge > 0 && Get_SatzText(r, doc, puf.data()) == 0) len = laenge;
                puf[static_cast<size_t>(len)] = 0;
                const std::u16string prefix =
                    mitprefix ? kalw::Str_Format(u"%s(%.2d) ", Format_Zeilennummer(zeilnum, ZEILNUM_KURZ),
                                                 static_cast<int>(doc->m_doknum))
                              : std::u16string();
                // The record's reference and the area's code go along with the line; variables
                // pass nullref and codeunicode instead.
                if (Schreib_Zeile(prefix, puf.data(), len, treffer, doc->m_format.code, r)) return 1;
            }
            r = naechster;
        }
    }
    return 0;
}

} // namespace

int Kdo_Print(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    std::vector<char16_t> puf;
    try {
        // Sized once for the longest record plus two units, and shared by the quoted text and both
        // loops.
        puf.assign(static_cast<size_t>(maxsatzlen) + 2, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    if (!arg.empty() && arg[0] == quotezeichen[0]) {
        short len = 0;
        const char16_t* ende = nullptr;
        // The operand must use up the whole argument; anything left behind the closing quote is a
        // syntax error.
        if (Ausw_TextOperand(arg.c_str(), puf.data(), &len, &ende, doc, 0, 0) < 0 || !ende || *ende) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        // An empty text succeeds without touching the output pane.
        if (len <= 0) return 0;
        ausgfensternr = AUSGFENSTER_SUCHE;
        Set_BottomTab(AUSGFENSTER_SUCHE);
        const int rc = Prot_Text(puf.data(), len, 1);
        ausgfensternr = -1;
        return rc ? 1 : 0;
    }

    std::u16string bereich = arg;
    // For 10-20N the range becomes 10-20 and the prefix is dropped; a lone N leaves an empty
    // range.
    const size_t n = bereich.find_first_of(u"nN");
    const bool mitprefix = n == std::u16string::npos;
    if (!mitprefix) bereich.resize(n);
    const int rc = Ausw_Bereich(bereich.c_str(), 1, view, 1);
    if (rc != BEREICH_OK) {
        if (rc == BEREICH_SYNTAX) Meld_ERRNr(MELD_3021); // the others are reported already
        return 1;
    }
    // Tested before svbereich is looked at, so #S ranges also need a work area other than the
    // protocol.
    if (!doc || doc->m_doknum == ARB_PROTOKOLL) {
        Meld_MSGNr(MELD_3422);
        return 1;
    }
    ausgfensternr = AUSGFENSTER_SUCHE;
    Set_BottomTab(AUSGFENSTER_SUCHE);
    const int ergebnis =
        svbereich ? Drucke_Variablen(view, mitprefix, puf) : Drucke_Saetze(doc, view, mitprefix, puf);
    // Reset on success and failure alike, since the loops return their error instead of leaving
    // this function.
    ausgfensternr = -1;
    return ergebnis ? 1 : 0;
}
