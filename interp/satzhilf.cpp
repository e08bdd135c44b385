// Record helpers of the interpreter. Headers are resolved again after every
// call that may allocate (text cells, headers, undo items), because a paged
// header is a cache slot that the next resolution may reuse.
#include "interp/satzhilf.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/speicher.h"
#include "core/strhilf.h"
#include "core/textschreiber.h"
#include "interp/sortquick.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Laenge_Gekappt(int laenge) {
    return std::clamp(laenge, 0, maxsatzlen);
}

} // namespace

// Inserts an empty record at the start, at the end, or by line number. The number only picks the
// place; the record itself carries ZEILNUM_LEERSATZ. Returns 1 for bad arguments and 3014 when the
// insertion fails; the three result pointers may be null.
int Einf_LeerSatz(int art, CKalDoc* area, FarRef* neu, int32_t zeilnum, FarRef* vorher, FarRef* naechster) {
    if (!area || art < LEERSATZ_ANFANG || art > LEERSATZ_NACH) return 1;
    int modus = art == LEERSATZ_ANFANG ? 1 : 2;
    FarRef pos = nullref;
    // For LEERSATZ_NACH an exact match is tried first and used with mode 4. Without one, and for
    // LEERSATZ_VOR, the wider search supplies the position for mode 3. If that finds nothing
    // either, or the area has no records, mode 2 remains.
    if ((art == LEERSATZ_VOR || art == LEERSATZ_NACH) && !Ref_Null(area->m_liste.erstsatz)) {
        const FarRef genau = art == LEERSATZ_NACH ? Find_SatzZeilnum(area, zeilnum, 0, 0) : nullref;
        if (!Ref_Null(genau)) {
            pos = genau;
            modus = 4;
        } else if (!Ref_Null(pos = Find_SatzZeilnum(area, zeilnum, 1, 0))) {
            modus = 3;
        }
    }
    const SatzAenderung a = Satz_Einfuegen(area, {nullptr, LAENGE_LEERSATZ, ZEILNUM_LEERSATZ}, modus, pos, 0);
    if (a.rc) return 3014;
    if (neu) *neu = a.satz;
    if (vorher) *vorher = a.vorher;
    if (naechster) *naechster = a.naechster;
    return 0;
}

int Einf_SatzNach(int32_t zeilnum, const char16_t* text, int laenge, CKalDoc* area, const FarRef& pos,
                  int satzende, FarRef* neu) {
    if (!area) return 1;
    const SatzAenderung a =
        Satz_Einfuegen(area, {text, Laenge_Gekappt(laenge), zeilnum, satzende}, 3, pos, SCHREIB_MODIF);
    if (a.rc) return 1;
    if (neu) *neu = a.satz;
    return 0;
}

// Replaces the text of the record that already has this line number, otherwise inserts a new one,
// so a number is not doubled by this call. After a last record 30000, the number 30000 replaces
// its text while 40000 is appended.
int Einf_SatzMitNummer(int32_t zeilnum, const char16_t* text, int laenge, CKalDoc* area, int satzende,
                       FarRef* ref, int markieren, KdoZiel*) {
    if (!area) return 1;
    laenge = Laenge_Gekappt(laenge);
    FarRef pos = nullref;
    // The search is skipped when the number lies beyond the last record, which keeps appending in
    // ascending order cheap. Number 0 skips it as well. Line numbers are compared unsigned.
    if (area->m_liste.satzanz && zeilnum != 0) {
        const SatzKopf* l = Get_Satz(Get_LetzterSatz(area), area);
        if (l && static_cast<uint32_t>(l->zeilnum) >= static_cast<uint32_t>(zeilnum))
            pos = Find_SatzZeilnum(area, zeilnum, 1, 0);
    }
    const SatzKopf* k = Get_Satz(pos, area);
    if (k && k->zeilnum == zeilnum) {
        if (Satztext_Ersetzen(area, pos, text, laenge, 0, satzende)) return 1;
        if (ref) *ref = pos;
    } else {
        const SatzAenderung a =
            Satz_Einfuegen(area, {text, laenge, zeilnum, satzende}, Ref_Null(pos) ? 2 : 3, pos, 0);
        if (a.rc) return 1;
        if (ref) *ref = a.satz;
    }
    // The insertion above is passed 0, not SCHREIB_MODIF as in Einf_SatzNach, so marking the area
    // is left to this line and happens for the value 1 alone.
    if (markieren == 1) area->Set_Modif();
    return 0;
}

// Moves the next line number past the given record and returns that record's number, or 0 if there
// is none. With zeilschritt {30000, 10000} and record 50000 the next number becomes 60000; one
// already at 50000 or above stays.
int32_t Update_AktZeile(CKalDoc* area, const FarRef& satz) {
    if (!area || Ref_Null(Get_ErsterSatz(area))) return 0;
    const SatzKopf* k = Get_Satz(satz, area);
    if (!k) return 0;
    const int32_t zeilnum = k->zeilnum;
    if (static_cast<uint32_t>(area->m_format.zeilschritt[0]) < static_cast<uint32_t>(zeilnum))
        area->m_format.zeilschritt[0] = zeilnum + area->m_format.zeilschritt[1];
    return zeilnum;
}

// ---- sorting the records of one file ----------------------------------------

namespace {

// What the sort callbacks share. refs lists the records in their chain order and does not change
// during the sort; only the contents of the records move.
struct SatzSortierung {
    CKalDoc* area;
    std::vector<FarRef> refs;
    char16_t* text1;
    char16_t* text2;
};

int Text_Laden(CKalDoc* area, const FarRef& r, char16_t* puffer) {
    // The length is copied out before the text is fetched, because that call may reuse the
    // header's slot. An empty or unreadable record counts as length 0 and sorts to the front.
    const SatzKopf* k = Get_Satz(r, area);
    if (!k || k->laenge <= 0) return 0;
    const int n = k->laenge;
    return Get_SatzText(r, area, puffer) == 0 ? n : 0;
}

// The order of the bytes of a little-endian text: low byte first.
uint16_t Byte_Folge(char16_t c) {
    // 'A' (0x0041) becomes 0x4100 and U+0100 becomes 0x0001, so U+0100 sorts before 'A'.
    return static_cast<uint16_t>((c & 0xFF) << 8 | (c >> 8));
}

// The first differing character decides; if one text is the beginning of the other, the shorter
// comes first. Each side needs its own buffer, as both texts are compared at once.
int Satz_Vergleich(void* a, void* b, int32_t, void* kontext) {
    auto* s = static_cast<SatzSortierung*>(kontext);
    const int la = Text_Laden(s->area, *static_cast<FarRef*>(a), s->text1);
    const int lb = Text_Laden(s->area, *static_cast<FarRef*>(b), s->text2);
    for (int i = 0, n = std::min(la, lb); i < n; ++i) {
        const uint16_t x = Byte_Folge(s->text1[i]), y = Byte_Folge(s->text2[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return la - lb;
}

// Hands out the address of the reference, not of the header, which could be replaced while the
// sort holds it. refs must therefore not grow during the sort.
void* Satz_Adresse(int32_t index, void* kontext) {
    return &static_cast<SatzSortierung*>(kontext)->refs[static_cast<size_t>(index)];
}

void Satz_Tausch(void* a, void* b, int32_t, void* kontext) {
    Satz_InhaltTausch(static_cast<SatzSortierung*>(kontext)->area, *static_cast<FarRef*>(a),
                      *static_cast<FarRef*>(b));
}

} // namespace

// Collects by value what moves when records trade places: text references, length, end, marks and
// note. The line number is left out, so numbering stays with the position.
SatzInhalt Satz_Inhalt(const SatzKopf* k) {
    const SatzZusatz& z = Satz_Zusatz(*k);
    return {k->text, z.text2, k->laenge, k->satzende, k->markbits, k->markerbits, z.notiz};
}

void Satz_InhaltSetzen(SatzKopf* k, const SatzInhalt& i, CKalDoc* area) {
    k->text = i.text;
    k->laenge = i.laenge;
    k->satzende = i.satzende;
    k->markbits = i.markbits;
    k->markerbits = i.markerbits;
    // An extension is created only if there is a second text or a note to store. Otherwise an
    // existing one is merely fetched, so that its old values get cleared, and a missing one needs
    // nothing.
    SatzZusatz* z = Ref_Null(i.text2) && !i.notiz ? Zusatz_Vorhanden(k) : Zusatz_Schreiben(k, area);
    if (!z) return;
    z->text2 = i.text2;
    z->notiz = i.notiz;
}

// Swaps the contents of two records through copies, since resolving rb may invalidate ka. Both are
// read before either is written, so a missing record leaves the other unchanged.
void Satz_InhaltTausch(CKalDoc* area, const FarRef& ra, const FarRef& rb) {
    const SatzKopf* ka = Get_Satz(ra, area);
    if (!ka) return;
    const SatzInhalt ia = Satz_Inhalt(ka);
    SatzKopf* kb = Get_Satz(rb, area);
    if (!kb) return;
    const SatzInhalt ib = Satz_Inhalt(kb);
    Satz_InhaltSetzen(kb, ia, area);
    // Setting kb may have allocated an extension, so ra is resolved afresh rather than reusing ka.
    if (SatzKopf* k = Get_Satz(ra, area)) Satz_InhaltSetzen(k, ib, area);
}

// Sorts anzahl consecutive records starting at erster, leaving the chain and the line numbers as
// they are. Returns 0 at once for fewer than two, and 1 if the chain ends early, before any record
// has been changed.
int Sort_ArbSaetze(CKalDoc* area, const FarRef& erster, int anzahl) {
    if (!area || anzahl < 2) return 0;
    SatzSortierung s{area, {}, nullptr, nullptr};
    s.refs.reserve(static_cast<size_t>(anzahl));
    for (FarRef r = erster; static_cast<int>(s.refs.size()) < anzahl; r = Get_NextSatz(r, area, nullptr)) {
        if (Ref_Null(r)) return 1;
        s.refs.push_back(r);
    }
    const size_t bytes = sizeof(char16_t) * static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1));
    s.text1 = static_cast<char16_t*>(Mem_AllocTab(bytes));
    s.text2 = static_cast<char16_t*>(Mem_AllocTab(bytes));
    // Stays 1 if either buffer could not be allocated; the one that was is still released below.
    int rc = 1;
    if (s.text1 && s.text2) rc = Sort_Quick(0, anzahl - 1, Satz_Vergleich, Satz_Adresse, Satz_Tausch, &s);
    if (s.text1) Mem_FreeTab(s.text1);
    if (s.text2) Mem_FreeTab(s.text2);
    return rc;
}

// ---- sorting the names of a file-dialog result --------------------------------

namespace {

// The sort elements are pointers to strings, hence the double indirection. Names compare by code
// unit, so upper and lower case differ.
int Name_Vergleich(void* a, void* b, int32_t, void*) {
    const std::u16string& x = **static_cast<std::u16string**>(a);
    const std::u16string& y = **static_cast<std::u16string**>(b);
    return x.compare(y);
}

void* Name_Adresse(int32_t index, void* kontext) {
    return &(*static_cast<std::vector<std::u16string*>*>(kontext))[static_cast<size_t>(index)];
}

void Name_Tausch(void* a, void* b, int32_t, void*) {
    std::swap(*static_cast<std::u16string**>(a), *static_cast<std::u16string**>(b));
}

} // namespace

// Expects a first string, then the names, each NUL-terminated, and an empty string as the end. The
// first string keeps its place: "D", "b", "a" becomes "D", "a", "b".
void Sort_Dateiliste(char16_t* ergebnis) {
    if (!ergebnis) return;
    char16_t* namen = ergebnis + std::char_traits<char16_t>::length(ergebnis) + 1;
    std::vector<std::u16string> liste;
    for (const char16_t* p = namen; *p; p += liste.back().size() + 1)
        liste.emplace_back(p);
    if (liste.size() < 2) return;
    // Addresses are taken only now that liste is complete; adding another name could move the
    // strings. The sort then swaps pointers, not texts.
    std::vector<std::u16string*> zeiger;
    for (std::u16string& n : liste)
        zeiger.push_back(&n);
    Sort_Quick(0, static_cast<int32_t>(zeiger.size()) - 1, Name_Vergleich, Name_Adresse, Name_Tausch,
               &zeiger);
    // The names together keep their total length, so they fit where they stood.
    char16_t* z = namen;
    for (const std::u16string* n : zeiger) {
        std::memcpy(z, n->c_str(), sizeof(char16_t) * (n->size() + 1));
        z += n->size() + 1;
    }
}

// ---- comparisons at successive positions ---------------------------------------

namespace {

enum class SuchArt { Groesser, Kleiner, Gleich };

// Compares the pattern with the musterlen characters at successive positions and returns the first
// hit counted from 1, or -1 for no hit, bad arguments or failed allocation. For "AB" in "ABAB" an
// equal search gives 1 forwards and 3 backwards.
int Such_Pos(SuchArt art, const char16_t* muster, const char16_t* text, int musterlen, int textlen,
             int anzahl, int rueckwaerts, int grossklein, int code) {
    if (!muster || !text || musterlen < 0 || textlen < musterlen || anzahl <= 0) return -1;
    // Keeps the last comparison inside the text: with 4 characters and a pattern of 2, at most 3
    // positions are tried.
    anzahl = std::min(anzahl, textlen - musterlen + 1);
    char16_t* puffer = nullptr;
    if (grossklein) {
        const size_t n = static_cast<size_t>(std::max({satzpuflen, musterlen, 1}));
        puffer = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * n));
        if (!puffer) return -1;
    }
    int ergebnis = -1;
    for (int i = 0; i < anzahl && ergebnis < 0; ++i) {
        // Backwards starts at the last position of the limited range, yet the result still counts
        // from the front of the text.
        const int pos = rueckwaerts ? anzahl - 1 - i : i;
        const char16_t* stueck = text + pos;
        if (puffer) {
            // Only the text is converted. The pattern is compared as passed, so with grossklein
            // the caller must supply it in upper case.
            Conv_UpperCode(puffer, stueck, musterlen, code);
            stueck = puffer;
        }
        const int c = String_Compare(muster, stueck, musterlen);
        const bool treffer = art == SuchArt::Groesser ? c > 0 : art == SuchArt::Kleiner ? c < 0 : c == 0;
        if (treffer) ergebnis = pos + 1;
    }
    if (puffer) Mem_FreeTab(puffer);
    return ergebnis;
}

} // namespace

// Finds where the pattern is greater than the text at that position, not the other way round;
// Such_PosKleiner is the mirror case.
int Such_PosGroesser(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                     int rueckwaerts, int grossklein, int code) {
    return Such_Pos(SuchArt::Groesser, muster, text, musterlen, textlen, anzahl, rueckwaerts, grossklein,
                    code);
}

int Such_PosKleiner(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                    int rueckwaerts, int grossklein, int code) {
    return Such_Pos(SuchArt::Kleiner, muster, text, musterlen, textlen, anzahl, rueckwaerts, grossklein,
                    code);
}

int Such_PosGleich(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                   int rueckwaerts, int grossklein, int code) {
    return Such_Pos(SuchArt::Gleich, muster, text, musterlen, textlen, anzahl, rueckwaerts, grossklein, code);
}
