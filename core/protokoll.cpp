// The output protocol: the line writer into work area 32 and the protocol file,
// the output panes, and the begin and end of output (clearing, trimming,
// renumbering, the page question).
//
// - Work area 32 is made like any area, through File New, while protarbanlegen
//   lets it take its reserved number.
// - A record header is resolved again after every store call, because a paged
//   header lives in a cache slot that the next resolution may reuse.
// - Writing is not re-entrant: a line reported while a line is being stored
//   (a memory report, an error while area 32 is made, the page question's modal
//   loop) reaches the file and the panes but not the area, so the writer never
//   recurses into itself.
#include "core/protokoll.h"

#include "core/dateidienst.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldtab.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "interp/arbfenster.h"
#include "core/protokoll_int.h"
#include "core/satzliste.h"
#include "core/satz.h"
#include "core/satztext8.h"
#include "core/shelldienste.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "dialogs/prtweiter.h"
#include "interp/kdotext.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

unsigned char protaktiv = 1;
unsigned char protphase = 0;
unsigned char protgeschrieben = 0;
unsigned char protleeren = 0;
unsigned char protzeileende = 1;
unsigned char protmerken = 0;
FarRef protstartsatz{};
unsigned char protdateibegonnen = 0;
unsigned char tracedateibegonnen = 0;
int ausgsichtbar = 0;
short ausgflushzeilen = 10;
unsigned char pluginleeren = 0;
std::u16string plugintext;

namespace {

constexpr int32_t ZEILNUM_GANZ = 10000;     // 1.0000: a new line takes the next whole number
constexpr uint32_t RENUM_GRENZE = 90000000; // 9000.0000
constexpr int32_t RENUM_SCHRITT = 100;      // 0.0100
constexpr int PANE_PROZEDUR = 1;            // the pane of every line while a procedure or batch runs
constexpr size_t EINSTTEXT_LEN = 16004;     // units of a setting-text buffer of the buffer table

AusgRahmen standardrahmen;
AusgRahmen* rahmen = &standardrahmen;
// Numbered from the start: the program runs without a reset of its context first.
AusgFenster panes[AUSGFENSTER_ANZ] = {{0, {}, 0}, {1, {}, 0}, {2, {}, 0}, {3, {}, 0}};
bool schreibtgerade = false; // a line is being stored in area 32

std::u16string ProtDatei() {
    return Prot_DateiName(protdatei, u"KALWPROT.TXT");
}

bool ProzOderBatch() {
    return prozstufe != 0 || batchmodus != 0;
}

std::u16string_view Stueck(const char16_t* text, int laenge) {
    if (!text || laenge < 0) return {};
    if (laenge == 0) return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(laenge));
}

kalw::CViewBase* ErsteView(CKalDoc* arb) {
    const auto& views = arb->Views();
    return views.empty() ? nullptr : views.front();
}

// The first view of the area takes satz as its top record.
void Top_Setzen(CKalDoc* arb, const FarRef& satz, int nummer) {
    if (kalw::CViewBase* view = ErsteView(arb)) {
        ViewTop top{satz, nummer};
        view->OnUpdate(nullptr, HINT_TOPSATZ, &top);
    }
}

bool Satz_Gueltig(const SatzKopf* k) {
    return k && !k->frei && k->laenge != LAENGE_UNLINKED;
}

// Create_Arb(32): the existing area loses its close request; a missing one is
// made through File New.
CKalDoc* ProtArb_Bereit() {
    if (CKalDoc* arb = doktab[ARB_PROTOKOLL]) {
        arb->m_schliessen = 0;
        return arb;
    }
    vorwahldoknum = ARB_PROTOKOLL;
    protarbanlegen = 1;
    Prog_Objekte().dokumente.OpenNewDocument();
    protarbanlegen = 0;
    vorwahldoknum = -1;
    return doktab[ARB_PROTOKOLL];
}

void ProtArb_Einrichten(CKalDoc* arb) {
    arb->m_arbstand.arbart = ARBART_PROTOKOLL;
    const std::u16string name = Get_ResString(MELD_3056);
    arb->m_dateiname = name;
    arb->SetPathName(name, false);
    if (kalw::CViewBase* view = ErsteView(arb)) view->OnUpdate(nullptr, HINT_PROTVIEW, nullptr);
}

// Appends to the newest line ref, which stays within maxsatzlen. The record or
// null when nothing could be stored. The newest line is the area's last record
// with text (Get_LetzterSatz): the free lines a window shows below the end are
// records without text behind it, and the lines are inserted before them.
FarRef Satz_Anhaengen(CKalDoc* arb, const FarRef& ref, std::u16string_view zeile, const FarRef& verweis) {
    SatzKopf* k = Get_Satz(ref, arb);
    if (!Satz_Gueltig(k)) return nullref;
    const int32_t altlen = std::max<int32_t>(k->laenge, 0);
    std::u16string text(static_cast<size_t>(altlen), u' ');
    if (altlen > 0) Get_SatzText(ref, arb, text.data());
    const size_t platz = static_cast<size_t>(std::max(0, maxsatzlen - altlen));
    text.append(zeile.substr(0, platz));
    const auto neulen = static_cast<int32_t>(text.size());
    const FarRef neutext = Mem_StoreTextMenge(text.data(), neulen, arb);
    if (Ref_Null(neutext)) return nullref;
    k = Get_Satz(ref, arb);
    if (!Satz_Gueltig(k)) {
        Mem_FreeZellen(neutext, neulen, arb);
        return nullref;
    }
    const FarRef alttext = k->text;
    k->text = neutext;
    k->laenge = static_cast<int16_t>(neulen);
    // Without memory for a side block the line keeps no link; it is still written.
    Zusatz_Setzen(k, arb, &SatzZusatz::verweis, verweis);
    Mem_FreeZellen(alttext, altlen, arb);
    return ref;
}

// The line number of a new last record: the next whole number after the last
// record that carries text.
uint32_t Naechste_Zeilnum(CKalDoc* arb) {
    const SatzKopf* letzt = Get_Satz(Get_LetzterSatz(arb), arb);
    return letzt ? static_cast<uint32_t>(letzt->zeilnum) / ZEILNUM_GANZ * ZEILNUM_GANZ + ZEILNUM_GANZ
                 : ZEILNUM_GANZ;
}

// Links the new header ref, numbered zeilnum, after the last record that
// carries text, and gives it its back-reference.
FarRef Satz_Einreihen(CKalDoc* arb, const FarRef& ref, uint32_t zeilnum, const FarRef& verweis) {
    Einf_Satz(arb, 2, ref, nullref);
    SatzKopf* k = Get_Satz(ref, arb);
    k->zeilnum = static_cast<int32_t>(zeilnum);
    Zusatz_Setzen(k, arb, &SatzZusatz::verweis, verweis); // after Einf_Satz, which clears the side block
    return ref;
}

// A new last record with the next whole line number for a text stored
// already, which it owns from here on; null when no header could be had (the
// text is given back).
FarRef Satz_NeuMitText(CKalDoc* arb, const FarRef& text, int32_t laenge, const FarRef& verweis) {
    const uint32_t zeilnum = Naechste_Zeilnum(arb);
    SatzKopf* k = nullptr;
    const FarRef ref = Mem_AllocSatz(arb, &k);
    if (Ref_Null(ref)) {
        Mem_FreeZellen(text, laenge, arb);
        return nullref;
    }
    k = Get_Satz(ref, arb);
    k->text = text;
    k->laenge = static_cast<int16_t>(laenge);
    return Satz_Einreihen(arb, ref, zeilnum, verweis);
}

// The same for n bytes to store as they are: where the area has nothing freed
// to reuse, header, back-reference and text take one chunk, one allocation
// instead of three for each line of a long listing; else the text and the
// header are had one after the other, the freed ones first.
FarRef Satz_NeuMitBytes(CKalDoc* arb, const uint8_t* text, int32_t n, const FarRef& verweis) {
    SatzKopf* k = nullptr;
    if (const FarRef ref = Mem_AllocSatzMitBytes(text, n, arb, !Ref_Null(verweis), &k); !Ref_Null(ref))
        return Satz_Einreihen(arb, ref, Naechste_Zeilnum(arb), verweis);
    const FarRef tref = Mem_StoreTextMenge8(text, n, arb);
    return Ref_Null(tref) ? nullref : Satz_NeuMitText(arb, tref, n, verweis);
}

// The same for a text to store; null when it could not be stored.
FarRef Satz_Neu(CKalDoc* arb, std::u16string_view zeile, const FarRef& verweis) {
    const auto laenge = static_cast<int32_t>(zeile.size());
    // A byte a character in a memory area unless a free cell waits: a listing
    // of half a million lines takes half the memory, and lines trimmed away
    // leave cells that the next lines take.
    const FarRef text = Mem_StoreTextMenge(zeile.data(), laenge, arb);
    if (Ref_Null(text)) return nullref;
    return Satz_NeuMitText(arb, text, laenge, verweis);
}

// After a complete line: when the first view is full, asks whether to go on and
// scrolls so that the next page starts with the newest line. 1 when cancelled.
int Seitenweise(CKalDoc* arb, bool imfenster) {
    kalw::CViewBase* view = ErsteView(arb);
    ViewLage lage;
    if (view) view->OnUpdate(nullptr, HINT_LAGE, &lage);
    // A view that was never measured shows no rows: it is never full.
    if (lage.datenzeilen < 1) return 0;
    const int schritte = lage.datenzeilen - 1;
    bool voll = true;
    const SatzKopf* k = Get_Satz(lage.topsatz, arb);
    if (!Satz_Gueltig(k)) {
        voll = arb->m_liste.satzanz >= schritte;
    } else {
        for (int i = 0; i < schritte && voll; ++i) {
            k = Get_Satz(k->naechster, arb);
            voll = Satz_Gueltig(k);
        }
    }
    if (!voll) return 0;
    if (protseitenweise && keywait && !rahmen->Minimiert() && !imfenster && !batchmodus) {
        Zeige_ArbFenster(arb);
        arb->UpdateViews();
        CPrtWeiter frage;
        if (frage.DoModal() != kalw::ID_OK) {
            protaktiv = 0;
            return 1;
        }
    }
    Top_Setzen(arb, Get_LetzterSatz(arb), 0); // not counted yet
    arb->m_neumessen = 1;
    return 0;
}

// The steps after the line's record was written (satz; null when it was
// dropped): 0, or -1 when the caller is to ask page-wise.
int Zeile_Gebucht(CKalDoc* arb, const FarRef& satz, int modus, bool neu) {
    if (Ref_Null(satz)) return 0;
    arb->m_maxsatzgueltig = 0; // a record changed length

    if (protmerken) protstartsatz = satz;
    protmerken = 0;
    if (aktdoc && aktdoc->m_doknum >= 0 && aktdoc->m_doknum < ARB_USERANZ) {
        echtdoknum = aktdoc->m_doknum;
        kdofeldzahlanf = 1;
    }
    protzeileende = static_cast<unsigned char>(modus);

    if (!aktdoc) return 0;
    if (neu) {
        Top_Setzen(arb, arb->m_liste.erstsatz, 0);
        arb->m_neumessen = 1;
        return 0;
    }
    return modus && protseitenweise ? -1 : 0; // -1: the caller asks page-wise
}

// The part of a line that goes into area 32 (steps after the panes).
int Zeile_InArb(std::u16string& zeile, int modus, const FarRef& verweis, bool neu) {
    CKalDoc* arb = ProtArb_Bereit();
    if (!arb) return 0;
    if (neu && ausgsichtbar) Zeige_ArbFenster(aktdoc);
    if (aktdoc && aktdoc != arb && arb->m_datenort == DATENORT_M) arb->m_datenort = aktdoc->m_datenort;
    if (neu) ProtArb_Einrichten(arb);
    arb->m_format.code = anzeigecode;

    if (protwrite || protdateiproz) Prot_DateiAnhaengen(ProtDatei(), modus ? zeile + u'\n' : zeile);

    const FarRef letzte = protzeileende ? nullref : Get_LetzterSatz(arb);
    const FarRef satz =
        !Ref_Null(letzte) ? Satz_Anhaengen(arb, letzte, zeile, verweis) : Satz_Neu(arb, zeile, verweis);
    return Zeile_Gebucht(arb, satz, modus, neu);
}

// Whether a text holds a character c (most lines hold none), eight at a time.
bool Hat_Zeichen(const std::u16string& t, char16_t c) {
    const char16_t* p = t.data();
    const size_t n = t.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i such = _mm_set1_epi16(static_cast<short>(c));
    __m128i treffer = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        treffer = _mm_or_si128(
            treffer, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), such));
    if (_mm_movemask_epi8(treffer)) return true;
#endif
    for (; i < n; ++i)
        if (p[i] == c) return true;
    return false;
}

// Control characters (below 0x20) become blanks in the area and its file: a
// test of eight characters at a time first, as most lines hold none.
void Steuerzeichen_Weg(std::u16string& zeile) {
    char16_t* p = zeile.data();
    const size_t n = zeile.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i grenze = _mm_set1_epi16(0x1F);
    const __m128i null = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        // Zero after the saturating subtraction: the character is 0x1F or less.
        const __m128i rest = _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), grenze);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(rest, null))) break;
    }
#endif
    for (; i < n; ++i)
        p[i] = p[i] < 0x20 ? u' ' : p[i];
}

// The output pane that shows the protocol's lines, when the bottom bar is
// visible; null otherwise. Notes the bar's state.
AusgFenster* Sichtbare_Pane() {
    if (ausgfensternr < 0) return nullptr;
    ausgsichtbar = rahmen->BottomBarSichtbar();
    AusgFenster* pane = Get_AusgFenster(ProzOderBatch() ? PANE_PROZEDUR : ausgfensternr);
    return ausgsichtbar ? pane : nullptr;
}

// While a line is stored in area 32: a line written meanwhile (a report from
// inside) goes to the panes and the file only.
struct SchreibSperre {
    SchreibSperre() { schreibtgerade = true; }
    ~SchreibSperre() { schreibtgerade = false; }
};

int Zeile_Schreiben(std::u16string_view prefix, std::u16string_view text, int modus, const FarRef& verweis) {
    if (protleeren) {
        Prot_Leeren(4);
        protleeren = 0;
    }
    protgeschrieben = 1;
    const size_t max = static_cast<size_t>(std::max(maxsatzlen, 0));
    // The lines of a listing reuse one buffer; a line written while another is
    // being written (a report from inside) takes one of its own.
    // Never destroyed: a line may still be written while the program ends.
    static int tiefe = 0;
    static std::u16string& puffer = *new std::u16string;
    struct Tiefe {
        Tiefe() { ++tiefe; }
        ~Tiefe() { --tiefe; }
    } stufe;
    std::u16string eigen;
    std::u16string& zeile = tiefe == 1 ? puffer : eigen;
    zeile.assign(prefix.substr(0, max));
    zeile += text.substr(0, max - zeile.size());
    // A value the limit cut short is masked all the same; the mask may make the
    // line longer, so it is cut once more. Every form masked is an assignment.
    if (Hat_Zeichen(zeile, u'=')) {
        Prot_MaskGeheim(zeile);
        Meld_Kuerze(zeile, max);
    }

    if (embeddingmodus) {
        if (!modus) {
            plugintext += zeile;
            return 0;
        }
        const std::u16string ganz = plugintext + zeile;
        plugintext.clear();
        if (aktdoc) {
            if (pluginleeren) {
                pluginleeren = 0;
                aktdoc->Plugin_AusgLoeschen();
            }
            aktdoc->Plugin_AusgZeile(u"", 0, 0, ganz);
        }
        return 0;
    }

    const bool neu = doktab[ARB_PROTOKOLL] == nullptr;
    if (neu) {
        protzeileende = 1;
        protdateibegonnen = 0;
    }
    if (!protaktiv) return 0;
    if (!protdateibegonnen) {
        if ((protwrite || protdateiproz) && !protovr) Prot_DateiLoeschen(ProtDatei());
        protdateibegonnen = 1;
    }

    AusgFenster* pane = Sichtbare_Pane();
    const bool imfenster = pane != nullptr;
    if (pane) AusgFenster_Text(pane, zeile.c_str(), static_cast<int>(zeile.size()), modus ? protzeilen : 0);

    Steuerzeichen_Weg(zeile);

    if (schreibtgerade) {
        if (protwrite || protdateiproz) Prot_DateiAnhaengen(ProtDatei(), modus ? zeile + u'\n' : zeile);
        return 0;
    }
    const SchreibSperre sperre;
    const int rc = Zeile_InArb(zeile, modus, verweis, neu);
    return rc < 0 ? Seitenweise(doktab[ARB_PROTOKOLL], imfenster) : rc;
}

constexpr int ALLGEMEIN = -2; // Zeile8_Schreiben: the line takes the general way

// Copies the n bytes of a listed text to ziel with control characters as
// blanks, sixteen at a time. Returns the OR of all bytes (what the code test
// looks at), or -1 when one is '=' (the line may hold a secret to mask).
int Bytes_Uebernehmen(uint8_t* ziel, const uint8_t* text, size_t n) {
    size_t i = 0;
    unsigned oder = 0;
#if defined(__SSE2__)
    const __m128i grenze = _mm_set1_epi8(0x1F);
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i gleich = _mm_set1_epi8('=');
    __m128i o = _mm_setzero_si128();
    __m128i gl = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        o = _mm_or_si128(o, a);
        gl = _mm_or_si128(gl, _mm_cmpeq_epi8(a, gleich));
        const __m128i steuer = _mm_cmpeq_epi8(_mm_min_epu8(a, grenze), a); // a <= 0x1F
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ziel + i),
                         _mm_or_si128(_mm_andnot_si128(steuer, a), _mm_and_si128(steuer, blank)));
    }
    if (_mm_movemask_epi8(gl)) return -1;
    alignas(16) uint8_t b[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(b), o);
    for (const uint8_t x : b)
        oder |= x;
#endif
    for (; i < n; ++i) {
        const uint8_t c = text[i];
        if (c == '=') return -1;
        oder |= c;
        ziel[i] = c < 0x20 ? ' ' : c;
    }
    return static_cast<int>(oder);
}

// The complete line prefix + text (laenge bytes in code code) as Zeile_Schreiben
// writes it for the two calls prefix (open) and converted text (complete), but
// straight from the bytes into one record of area 32, when nothing of the
// general way can change them: area 32 exists and takes the line whole, no
// file and no plug-in host takes it, no line is open, nothing is cut, masked
// or converted. ALLGEMEIN, having done nothing, when the line must take the
// general way.
int Zeile8_Schreiben(std::u16string_view prefix, const uint8_t* text, int laenge, int code,
                     const FarRef& verweis) {
    CKalDoc* arb = doktab[ARB_PROTOKOLL];
    const size_t max = static_cast<size_t>(std::max(maxsatzlen, 0));
    const size_t n = prefix.size() + static_cast<size_t>(laenge);
    if (embeddingmodus || !arb || !protaktiv || schreibtgerade || protwrite || protdateiproz ||
        !protzeileende || laenge < 0 || n > max)
        return ALLGEMEIN;
    // Never destroyed: a line may still be written while the program ends.
    static std::vector<uint8_t>& zeile = *new std::vector<uint8_t>;
    zeile.resize(n);
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char16_t c = prefix[i];
        if (c >= 0x100 || c == u'=') return ALLGEMEIN;
        zeile[i] = static_cast<uint8_t>(c < 0x20 ? u' ' : c);
    }
    const int oder = Bytes_Uebernehmen(zeile.data() + prefix.size(), text, static_cast<size_t>(laenge));
    if (oder < 0) return ALLGEMEIN;
    // Conv_CodeGleich decides on the OR of the characters (every one below the
    // range both codes keep): the OR alone gives the same answer as the text.
    const auto probe = static_cast<char16_t>(oder);
    if (laenge > 0 && !Conv_CodeGleich(&probe, 1, anzeigecode, code)) return ALLGEMEIN;

    protgeschrieben = 1;
    protdateibegonnen = 1; // no protocol file is written: there is none to empty
    AusgFenster* pane = Sichtbare_Pane();
    const bool imfenster = pane != nullptr;
    if (pane) {
        // The pane gets the line unchanged, control characters and all.
        const std::u16string breit(text, text + laenge);
        if (!prefix.empty()) AusgFenster_Text(pane, prefix.data(), static_cast<int>(prefix.size()), 0);
        AusgFenster_Text(pane, breit.c_str(), laenge, protzeilen);
    }
    const SchreibSperre sperre;
    ProtArb_Bereit();
    if (aktdoc && aktdoc != arb && arb->m_datenort == DATENORT_M) arb->m_datenort = aktdoc->m_datenort;
    arb->m_format.code = anzeigecode;
    const auto nn = static_cast<int32_t>(n);
    const FarRef satz = Satz_NeuMitBytes(arb, zeile.data(), nn, verweis);
    const int rc = Zeile_Gebucht(arb, satz, 1, false);
    return rc < 0 ? Seitenweise(arb, imfenster) : rc;
}

// The local time in the form of message 3218 (strftime conversions).
std::u16string Zeit_Text() {
    const std::string format = kalw::U16ToUtf8(Get_ResString(MELD_3218));
    const std::time_t jetzt = std::time(nullptr);
    std::tm lokal{};
    if (!localtime_r(&jetzt, &lokal)) return {};
    char puffer[256];
    const size_t n = std::strftime(puffer, sizeof puffer, format.c_str(), &lokal);
    return kalw::Utf8ToU16(std::string_view(puffer, n));
}

// Numbers the area from 0.0100 in steps of 0.0100, as RENUMBER 0.01 would.
void Arb_Renumerieren(CKalDoc* arb) {
    int32_t zeilnum = 0;
    for (SatzKopf* k = Get_Satz(arb->m_liste.erstsatz, arb); k; k = Get_Satz(k->naechster, arb)) {
        zeilnum += RENUM_SCHRITT;
        k->zeilnum = zeilnum;
    }
}

void Prot_Kuerzen(CKalDoc* arb) {
    bool geloescht = false;
    while (arb->m_liste.satzanz > protzeilen) {
        const FarRef erst = arb->m_liste.erstsatz;
        if (Ref_Null(erst) || erst == protstartsatz) break;
        Unlink_Satz(arb, erst);
        Mem_FreeSatz(erst, 1, arb);
        geloescht = true;
    }
    if (!geloescht) return;
    const SatzKopf* letzt = Get_Satz(Get_LetzterSatz(arb), arb);
    if (letzt && static_cast<uint32_t>(letzt->zeilnum) > RENUM_GRENZE) Arb_Renumerieren(arb);
}

} // namespace

void Reset_Protokoll() {
    protaktiv = 1;
    protphase = 0;
    protgeschrieben = 0;
    protleeren = 0;
    protzeileende = 1;
    protmerken = 0;
    protstartsatz = nullref;
    protseitenweise = 1;
    protdateibegonnen = 0;
    tracedateibegonnen = 0;
    ausgsichtbar = 0;
    ausgflushzeilen = 10;
    pluginleeren = 0;
    plugintext.clear();
    rahmen = &standardrahmen;
    for (int i = 0; i < AUSGFENSTER_ANZ; ++i)
        panes[i] = AusgFenster{i, {}, 0};
    schreibtgerade = false;
}

// ---- Writers ----

int Prot_Zeile(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int modus,
               const FarRef& verweis) {
    try {
        return Zeile_Schreiben(Stueck(prefix, prefixlen), Stueck(text, textlen), modus ? 1 : 0, verweis);
    } catch (const std::exception&) {
        return 0; // no memory for the line: it is dropped
    }
}

int Prot_PrefixText(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int modus) {
    return Prot_Zeile(prefix, prefixlen, text, textlen, modus, nullref);
}

int Prot_TextRef(const char16_t* text, int laenge, int modus, const FarRef& verweis) {
    return Prot_Zeile(nullptr, 0, text, laenge, modus, verweis);
}

int Prot_Text(const char16_t* text, int laenge, int modus) {
    return Prot_TextRef(text, laenge, modus, nullref);
}

int Prot_CodeTextRef(const char16_t* text, int laenge, int modus, int code, const FarRef& verweis) {
    // Most lines are their own conversion (ASCII between most codes): no copy.
    const std::u16string_view quelle = Stueck(text, laenge);
    const auto gleichlen = static_cast<int>(quelle.size());
    if (Conv_CodeGleich(quelle.data(), gleichlen, anzeigecode, code))
        return gleichlen ? Prot_TextRef(quelle.data(), gleichlen, modus, verweis)
                         : Prot_TextRef(u"", 0, modus, verweis);
    std::u16string kopie;
    try {
        kopie = Stueck(text, laenge);
    } catch (const std::exception&) {
        return Prot_TextRef(text, laenge, modus, verweis);
    }
    const int n = static_cast<int>(kopie.size());
    Conv_Code(kopie.data(), n, anzeigecode, code);
    // Conversion may leave zeros, so the length is always given.
    return n ? Prot_TextRef(kopie.data(), n, modus, verweis) : Prot_TextRef(u"", 0, modus, verweis);
}

int Prot_CodeText8Ref(std::u16string_view prefix, const uint8_t* text, int laenge, int code,
                      const FarRef& verweis) {
    try {
        if (protleeren) {
            Prot_Leeren(4);
            protleeren = 0;
        }
        const int rc = Zeile8_Schreiben(prefix, text, laenge, code, verweis);
        if (rc != ALLGEMEIN) return rc;
        const std::u16string breit(text, text + std::max(laenge, 0));
        if (!prefix.empty() && Prot_TextRef(prefix.data(), static_cast<int>(prefix.size()), 0, verweis))
            return 1;
        return Prot_CodeTextRef(breit.c_str(), static_cast<int>(breit.size()), 1, code, verweis);
    } catch (const std::exception&) {
        return 0; // no memory for the line: it is dropped
    }
}

int Prot_CodeText(const char16_t* text, int laenge, int modus, int code) {
    return Prot_CodeTextRef(text, laenge, modus, code, nullref);
}

int Prot_ZeitPrefixText(const char16_t* prefix, const char16_t* text) {
    std::u16string zeit;
    try {
        zeit = Zeit_Text();
    } catch (const std::exception&) {
    }
    if (Prot_Text(zeit.c_str(), 0, 0)) return 1;
    return Prot_PrefixText(prefix, 0, text, 0, 1);
}

int Prot_ZeitText(const char16_t* text) {
    return Prot_ZeitPrefixText(u"", text);
}

FarRef Prot_Verweis(const FarRef& satz, CKalDoc* area) {
    const SatzKopf* k = Get_Satz(satz, area);
    return k ? Satz_Zusatz(*k).verweis : nullref;
}

// ---- The protocol as text ----

namespace {

// Whether n bytes are ASCII without a zero (most listed lines), sixteen at a time.
bool Ascii_OhneNull(const uint8_t* t, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i schlecht = _mm_setzero_si128();
    const __m128i null = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        schlecht =
            _mm_or_si128(schlecht, _mm_or_si128(a, _mm_cmpeq_epi8(a, null))); // high bit: not ASCII or zero
    }
    if (_mm_movemask_epi8(schlecht)) return false;
#endif
    for (; i < n; ++i)
        if (t[i] == 0 || t[i] >= 0x80) return false;
    return true;
}

} // namespace

void Prot_Ausgeben(std::FILE* ziel) {
    CKalDoc* prot = doktab[ARB_PROTOKOLL];
    if (!prot) return;
    constexpr size_t BLOCK = 256 * 1024;
    std::string block(BLOCK + 3 * static_cast<size_t>(std::max(maxsatzlen, 0)) + 1, '\0');
    size_t voll = 0;
    std::u16string text;
    const auto schreiben = [&] {
        if (voll) std::fwrite(block.data(), 1, voll, ziel);
        voll = 0;
    };
    FarRef r = prot->m_liste.erstsatz;
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, prot);
        if (!k) break;
        const FarRef satz = r;
        r = k->naechster; // before the text is read: a paged header is a slot the reading may reuse
        if (k->laenge < 0) continue;
        const auto laenge = static_cast<size_t>(k->laenge);
        if (voll + 3 * laenge + 1 > block.size()) {
            schreiben();
            if (3 * laenge + 1 > block.size()) block.resize(3 * laenge + 1);
        }
        char* ende = nullptr;
        if (const uint8_t* bytes = Get_SatzText8(k)) {
            if (Ascii_OhneNull(bytes, laenge)) {
                std::memcpy(block.data() + voll, bytes, laenge);
                ende = block.data() + voll + laenge;
            } else {
                const char* q = reinterpret_cast<const char*>(bytes);
                const void* null = std::memchr(q, 0, laenge);
                const size_t n = null ? static_cast<size_t>(static_cast<const char*>(null) - q) : laenge;
                ende = kalw::Latin1ToUtf8_Nach(block.data() + voll, std::string_view(q, n));
            }
        } else {
            text.assign(laenge, u' ');
            if (Get_SatzText(satz, prot, text.data()) != 0) continue;
            text.resize(std::min(text.find(u'\0'), laenge));
            ende = kalw::U16ToUtf8_Nach(block.data() + voll, text);
        }
        *ende++ = '\n';
        voll = static_cast<size_t>(ende - block.data());
        if (voll >= BLOCK) schreiben();
    }
    schreiben();
    std::fflush(ziel);
}

// ---- Begin and end of output ----

void Prot_Leeren(int art) {
    switch (art) {
    case 1:
        if (protphase == 0) protphase = 1;
        if (embeddingmodus && protokollerase) pluginleeren = 1;
        break;
    case 2:
        if (protphase == 0) protphase = 2;
        break;
    case 4:
        if (protokollerase) {
            if (embeddingmodus) {
                pluginleeren = 1;
            } else {
                if (CKalDoc* arb = doktab[ARB_PROTOKOLL]) Clear_Arb(arb);
                if (ausgsichtbar) {
                    for (AusgFenster& p : panes) {
                        rahmen->Pane_Leeren(p.nr);
                        p.text.clear();
                        p.zeilen = 0;
                    }
                }
            }
        }
        protseitenweise = protack;
        protmerken = 1;
        protaktiv = 1;
        protstartsatz = nullref;
        break;
    default:
        break;
    }
}

void Prot_Abschluss(int art) {
    switch (art) {
    case 1:
        AusgFenster_FlushAlle();
        if (protphase == 1) {
            if (protgeschrieben && !ProzOderBatch()) {
                protgeschrieben = 0;
                CKalDoc* arb = doktab[ARB_PROTOKOLL];
                if (arb && !rahmen->BottomBarSichtbar()) Zeige_ArbFenster(arb);
                protleeren = 1;
            }
            protphase = 0;
        }
        protaktiv = 1;
        break;
    case 2:
        protaktiv = 1;
        if (protphase == 2) Prot_Abschluss(4);
        break;
    case 4: {
        protphase = 0;
        protaktiv = 1;
        AusgFenster_FlushAlle();
        CKalDoc* arb = doktab[ARB_PROTOKOLL];
        if (embeddingmodus || !arb) break;
        if (!protokollerase) {
            AusgFenster_KuerzenAlle();
            Prot_Kuerzen(arb);
        }
        protmerken = 0;
        protstartsatz = nullref;
        if (!protseitenweise) {
            Top_Setzen(arb, arb->m_liste.erstsatz, 0);
        }
        arb->m_neumessen = 1;
        break;
    }
    default:
        break;
    }
}

// ---- Output panes ----

AusgRahmen& Ausg_Rahmen() {
    return *rahmen;
}

void Set_AusgRahmen(AusgRahmen* neu) {
    rahmen = neu ? neu : &standardrahmen;
}

AusgFenster* Get_AusgFenster(int n) {
    return n >= 0 && n < AUSGFENSTER_ANZ ? &panes[n] : nullptr;
}

void AusgFenster_Text(AusgFenster* pane, const char16_t* text, int laenge, int zeilen) {
    if (!pane || laenge < 0) return;
    pane->text += Stueck(text, laenge);
    if (zeilen <= 0) return;
    // A line feed: the panes are the main frame's text controls on Linux.
    pane->text += u'\n';
    if (++pane->zeilen >= ausgflushzeilen) AusgFenster_Flush(pane);
}

void AusgFenster_Flush(AusgFenster* pane) {
    if (!pane) return;
    rahmen->Pane_Anfuegen(pane->nr, pane->text);
    pane->text.clear();
    pane->zeilen = 0;
}

void AusgFenster_FlushAlle() {
    if (!ausgsichtbar || embeddingmodus) return;
    for (AusgFenster& p : panes)
        if (!p.text.empty()) AusgFenster_Flush(&p);
}

void AusgFenster_Kuerzen(AusgFenster* pane) {
    if (!pane) return;
    while (rahmen->Pane_Zeilen(pane->nr) > protzeilen)
        if (!rahmen->Pane_ErsteZeileWeg(pane->nr)) break;
}

void AusgFenster_KuerzenAlle() {
    if (!ausgsichtbar || embeddingmodus) return;
    for (AusgFenster& p : panes)
        AusgFenster_Kuerzen(&p);
}

void Set_BottomTab(int n) {
    if (embeddingmodus) return;
    rahmen->Select_BottomTab(ProzOderBatch() ? PANE_PROZEDUR : n);
    Dienst_TreeAktion(TREE_BOTTOMPANE, nullptr);
}

// ---- Files ----

std::u16string Prot_DateiName(const char16_t* puffer, std::u16string_view standard) {
    if (!puffer) return Expand_EnvVars(standard);
    const char16_t* ende = std::find(puffer, puffer + EINSTTEXT_LEN, u'\0');
    return Expand_EnvVars(std::u16string_view(puffer, static_cast<size_t>(ende - puffer)));
}

void Prot_DateiAnhaengen(const std::u16string& name, std::u16string_view text) {
    kalw::Datei datei;
    if (datei.Open(name, kalw::DM_SCHREIBEN | kalw::DM_ANLEGEN | kalw::DM_ANHAENGEN) != 0) return;
    const std::string bytes = kalw::U16ToUtf8(text);
    datei.Write(bytes.data(), bytes.size());
    datei.Close();
}

void Prot_DateiLoeschen(const std::u16string& name) {
    kalw::Datei_Delete(name);
}

void Check_ProtSatz(const char16_t* text, int laenge, int32_t zeilnum, CKalDoc* doc, const FarRef& satz) {
    if (!checkmodus || !doc) return;
    constexpr int rechts = 2; // line number right-aligned with leading blanks
    const std::u16string prefix = kalw::Str_Format(u"%s (%.2d) ", Format_Zeilennummer(zeilnum, rechts),
                                                   static_cast<int>(doc->m_doknum));
    Prot_Text(prefix.c_str(), static_cast<int>(prefix.size()), 0);
    // A length of 0 would mean "up to the terminator" to the protocol writer.
    Prot_CodeText(text, laenge > 0 && text ? laenge : -1, 1, doc->m_format.code);
    if (SatzKopf* k = Get_Satz(satz, doc)) k->markbits |= 1; // view 1's hit mark
}
