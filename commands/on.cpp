// ON: walks the records of a range (or string variables #S), finds the hits of
// one record at a time and acts on them: mark, print, copy, delete, change.
// ON [range] FIND|PRINT|DELETE|CHANGE|SEARCH [modifiers] term-or-filter [action]
//
// The same handler resumes a command after the per-hit question was answered
// (keyword "QON"): the stored text is parsed again and the walk goes on at the
// record asked about. A host without windows answers the question at once;
// those answers are carried out in a loop here, never by recursion, so a
// thousand questions do not nest a thousand handler calls.
//
// Speed: a walk reads each record once into one buffer, expands its tabs and
// searches the display text in place; nothing is allocated per record unless
// the record changes.
#include "commands/on_intern.h"

#include "commands/on_intern.h"

#include "commands/positionierung.h"
#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satztext8.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/prozedur.h"
#include "interp/satzhilf.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace onlauf;

namespace {

constexpr int FOLGESATZ_FILTER = 500; // characters of a continuation record a filter sees

void Bereite_Suche(OnLauf& l, SatzDaten& s, const FarRef& naechst) {
    const char16_t* quelle = s.anzeige ? l.anz.data() : l.text.data();
    int n = s.alen;
    if (s.satzende == SATZEND_CONT && !Ref_Null(naechst)) {
        if (!Kann_Verbinden(l.b.art)) {
            l.folgesatz = true;
        } else if (const SatzKopf* k = Get_Satz(naechst, l.doc); k && k->laenge > 0) {
            const int dazu = std::min<int>(k->laenge, Ist_Filterart(l.b.art) ? FOLGESATZ_FILTER
                                                                             : std::max(0, l.sb.laenge - 1));
            if (dazu > 0 && s.alen + k->laenge <= static_cast<int>(l.arbeit.size()) - 2) {
                std::memcpy(l.suche.data(), quelle, sizeof(char16_t) * static_cast<size_t>(s.alen));
                Get_SatzText(naechst, l.doc, l.arbeit.data());
                std::memcpy(l.suche.data() + s.alen, l.arbeit.data(),
                            sizeof(char16_t) * static_cast<size_t>(dazu));
                quelle = l.suche.data();
                n = s.alen + dazu;
            }
        }
    }
    if (l.b.ohnefall) {
        Conv_UpperCode(l.suche.data(), quelle, n, l.doc->m_format.code);
        quelle = l.suche.data();
    }
    s.such = quelle; // searched where it stands when nothing had to be joined or folded
    s.slen = n;
}

// ---- Finding the hits of one text ----

// Fills l.hits (display columns) and tells whether the record is a hit.
bool Finde_Treffer(OnLauf& l, const SatzDaten& s, const BereichEintrag* be, int startspalte) {
    l.hits.clear();
    const OnBefehl& b = l.b;
    bool treffer;
    if (Ist_Filterart(b.art)) {
        const int rc = Check_Sele(s.such, s.slen, SELE_ON, b.alle ? 1 : 0, l.doc->m_format.code);
        treffer = rc >= 0;
        if (rc > 0) {
            const int32_t* sp = seletrefferspalte;
            const int32_t* ln = seletrefferlaenge;
            const int n = seletrefferanz;
            for (int i = 0; i < n && sp && ln; ++i)
                if (sp[i] >= 1 && sp[i] <= s.alen) l.hits.push_back({sp[i] - 1, ln[i]});
        }
        if (b.nicht) {
            treffer = !treffer;
            l.hits.clear();
        }
    } else {
        const char* arten = s.anzeige ? l.arten.data() : nullptr; // no kinds: no tab fill
        const char16_t* t = s.such;
        if (b.alle) {
            int start = startspalte, len = 0;
            for (;;) {
                const int pos = Such_Treffer(t, s.slen, l.sb, be, 0, start, &len, arten);
                if (pos < 0 || pos - 1 >= s.alen) break;
                l.hits.push_back({pos - 1, len});
                start = pos - 1 + std::max(len, 1);
            }
            if (b.nicht) {
                treffer = l.hits.empty();
                l.hits.clear();
            } else if (b.nter > 1) {
                treffer = static_cast<int>(l.hits.size()) >= b.nter;
                if (treffer) {
                    const Hit h = b.rueck ? l.hits[l.hits.size() - static_cast<size_t>(b.nter)]
                                          : l.hits[static_cast<size_t>(b.nter - 1)];
                    l.hits.assign(1, h);
                } else {
                    l.hits.clear();
                }
            } else {
                treffer = !l.hits.empty();
            }
        } else {
            int len = 0;
            int pos = Such_Treffer(t, s.slen, l.sb, be, b.rueck ? 1 : 0, startspalte, &len, arten);
            if (pos - 1 >= s.alen) pos = -1; // starts in the continuation: found there
            if (b.nicht) {
                treffer = pos < 0;
            } else {
                treffer = pos > 0;
                if (treffer) l.hits.push_back({pos - 1, len});
            }
        }
    }
    // A hit carried over from the record before starts this one.
    if (l.uebertrag > 0) {
        l.hits.insert(l.hits.begin(), Hit{0, std::min(l.uebertrag, s.alen)});
        treffer = true;
    }
    return treffer;
}

// ---- The walk ----

// What the bytes of a record told about the literal term (Byte_Pruefung).
enum Bytefund {
    BF_ALLGEMEIN, // not a text to look at as bytes: the record goes the whole way
    BF_KEINER,    // neither the term nor a tab: no hit
    BF_WORT,      // the term stands in it (a tab may too)
    BF_TAB,       // a tab, and the term was not met before it
};

// Whether the bytes t[0..n) hold the term w or a tab. Sixteen places at a time:
// a place is a candidate when the term's first and last bytes both stand
// there; the same loads look for a tab. The library's memmem took longer than
// the rest of the walk over a record without a hit.
Bytefund Wort_Oder_Tab(const uint8_t* t, size_t n, const std::string& w) {
    const size_t m = w.size();
    const auto* wort = reinterpret_cast<const uint8_t*>(w.data());
    size_t q = 0;
#if defined(__SSE2__)
    const __m128i erst = _mm_set1_epi8(static_cast<char>(wort[0]));
    const __m128i letzt = _mm_set1_epi8(static_cast<char>(wort[m - 1]));
    const __m128i tab = _mm_set1_epi8('\t');
    __m128i tabs = _mm_setzero_si128();
    const auto stellen = [&](size_t p) { // places p..p+15; their first bytes are looked at for a tab
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
        const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + m - 1));
        tabs = _mm_or_si128(tabs, _mm_cmpeq_epi8(a, tab));
        auto maske = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, erst), _mm_cmpeq_epi8(z, letzt))));
        for (; maske; maske &= maske - 1)
            if (std::memcmp(t + p + static_cast<size_t>(__builtin_ctz(maske)), wort, m) == 0) return true;
        return false;
    };
    if (n >= m - 1 + 16) {
        for (; q + m - 1 + 16 <= n; q += 16)
            if (stellen(q)) return BF_WORT;
        // The last places in one more step over some tested already.
        if (q + m - 1 < n) {
            q = n - (m - 1) - 16;
            if (stellen(q)) return BF_WORT;
            q += 16;
        }
        // The last m - 1 bytes, where no term starts, only for a tab: sixteen
        // at a time, the last load ending with the text (n >= 16 here).
        for (; q < n; q += 16)
            tabs = _mm_or_si128(
                tabs, _mm_cmpeq_epi8(
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + std::min(q, n - 16))), tab));
        return _mm_movemask_epi8(tabs) ? BF_TAB : BF_KEINER;
    }
#endif
    // a short text (any text without SSE2): the first tab or term decides
    for (size_t i = q; i < n; ++i) {
        if (t[i] == '\t') return BF_TAB;
        if (i + m <= n && t[i] == wort[0] && std::memcmp(t + i, wort, m) == 0) return BF_WORT;
    }
    return BF_KEINER;
}

// A record that cannot hold a hit of the literal term (l.vorfilter) gives
// BF_KEINER: its text is kept in one byte a character (*bytes) and holds
// neither the term's bytes nor a tab. Such a text is searched as it is stored
// (no tab to expand, no case to fold); a continuation joined to it or a hit
// carried over from the record before could add a hit, so those records, like
// every other kind of text, go the whole way (BF_ALLGEMEIN). One pass over the
// bytes instead of reading, widening and searching.
// k is the record's header as the walk resolved it.
Bytefund Byte_Pruefung(const OnLauf& l, const SatzDaten& s, const SatzKopf* k, const uint8_t** bytes) {
    if (s.satzende == SATZEND_CONT || l.uebertrag > 0 || s.laenge > maxsatzlen) return BF_ALLGEMEIN;
    // A header in memory stays where it is; a paged one is a cache slot that
    // what ran since may have given to another header.
    *bytes = Get_SatzText8(Ref_Art(s.satz) == SATZ_MEM ? k : Get_Satz(s.satz, l.doc));
    return *bytes ? Wort_Oder_Tab(*bytes, static_cast<size_t>(s.laenge), l.wort8) : BF_ALLGEMEIN;
}

// Whether the bytes of a record whose text holds the term are a hit to list as
// they stand (l.druckbytes): no column range limits the search, no tab shifts
// the display, no resumed start column cuts the text, and the run's first hit
// was taken the whole way (its column is a result). Then the term standing in
// the bytes is the hit that Finde_Treffer would find.
bool Druck_AusBytes(const OnLauf& l, const SatzDaten& s, const BereichEintrag* tb, int startspalte,
                    const uint8_t* bytes) {
    return l.druckbytes && l.erst && startspalte == 0 && !(tb && tb->spaltenanz > 0 && tb->spalten) &&
           !std::memchr(bytes, '\t', static_cast<size_t>(s.laenge));
}

void Walk_Bereich(OnLauf& l, int nr) {
    const OnBefehl& b = l.b;
    CKalDoc* doc = l.doc;
    BereichEintrag& be = bereichtab[nr];
    const bool kopfname = Ist_Markierart(b.art);
    FarRef satz;
    int startspalte = 0;
    if (!l.neu && nr == doc->m_on.onbereich) {
        satz = Satz_Lebt(doc->m_on.ontreffer, doc) ? doc->m_on.ontreffer
                                                   : Find_SatzZeilnum(doc, doc->m_on.ontrefferzeile, 1, 0);
        if (Ist_Trefferfrage(b.art) && satz == doc->m_on.ontreffer) startspalte = doc->m_on.ontrefferspalte;
    } else {
        satz = Find_SatzZeilnum(doc, static_cast<int32_t>(be.zeilvon), 1, kopfname ? 1 : 0);
    }
    bool bereichtreffer = false;
    l.uebertrag = 0;
    while (!Ref_Null(satz) && !l.ende) {
        SatzKopf* k = Get_Satz(satz, doc);
        if (!k) break;
        const FarRef naechst = k->naechster;
        // The next header is wanted soon: a walk of a large area waits for memory more than it computes.
        if ((naechst.art & 0xFF) == SATZ_MEM) __builtin_prefetch(Mem_Adresse(naechst.adr));
        SatzDaten s;
        s.satz = satz;
        s.zeilnum = k->zeilnum;
        s.laenge = k->laenge;
        s.satzende = k->satzende;
        BereichEintrag* tb = nullptr;
        const int v = Vergl_SatzBereich(static_cast<uint32_t>(s.zeilnum), l.view, &be, &tb);
        if (v > 0) break;
        if (v < 0 || s.laenge < 0) {
            satz = naechst;
            continue;
        }
        // Until the first hit the current-file name follows the open headers passed.
        if (kopfname && !bereichtreffer && (b.art != ONART_MARK && b.art != ONART_SEARCH))
            Get_OpenHeaderName(doc, satz, nullptr);
        if (Ist_Markierart(b.art) && autofindreset) Satz_MarkeWeg(l, satz);
        bool gefunden = false;
        const uint8_t* bytes = nullptr;
        const Bytefund fund =
            l.vorfilter && !Ist_Satzart(b.art) ? Byte_Pruefung(l, s, k, &bytes) : BF_ALLGEMEIN;
        if (Ist_Satzart(b.art)) {
            if (!Aktion_Satz(l, s, &gefunden)) break;
        } else if (fund == BF_KEINER) {
            l.hits.clear();
            // A search passes the records before its first hit by their bytes
            // too; an open header among them starts with the same '$' as ever.
            if (kopfname && !bereichtreffer && bytes[0] == l.dollar) Get_OpenHeaderName(doc, satz, nullptr);
        } else if (fund == BF_WORT && Druck_AusBytes(l, s, tb, startspalte, bytes)) {
            l.hits.clear();
            gefunden = true;
            if (!Druck_Bytes(l, s, bytes)) break;
        } else {
            Lies_Anzeige(l, s);
            // Open headers begin with the marker's '$': only those are offered.
            if (kopfname && !bereichtreffer && s.laenge > 0 && l.text[0] == l.dollar)
                Get_OpenHeaderName(doc, satz, nullptr);
            Bereite_Suche(l, s, naechst);
            const int start = satz == doc->m_on.ontreffer && startspalte > 0 && s.expandiert
                                  ? Get_AnzPosAusTextPos(startspalte, l.arten.data())
                                  : (satz == doc->m_on.ontreffer ? startspalte : 0);
            gefunden = Finde_Treffer(l, s, tb, start);
            l.uebertrag = 0;
            if (gefunden) {
                Anzeige_Bereit(l, s);
                // Cut a hit that reaches into the continuation; its rest is a hit there.
                for (Hit& h : l.hits)
                    if (h.spalte + h.laenge > s.alen && b.art != ONART_DELTERM && b.art != ONART_CHANGE) {
                        l.uebertrag = std::max(l.uebertrag, h.spalte + h.laenge - s.alen);
                        h.laenge = s.alen - h.spalte;
                    }
                if (!Aktion_Text(l, s, naechst)) break;
            }
        }
        startspalte = 0;
        if (gefunden) bereichtreffer = true;
        if (gefunden && (b.erst || (batchmodus && (b.art == ONART_MARK || b.art == ONART_SEARCH)))) break;
        satz = naechst;
    }
}

// String variables #S<from> .. #S<to> (at most #S99).
void Walk_Variablen(OnLauf& l, int nr) {
    const OnBefehl& b = l.b;
    const BereichEintrag& be = bereichtab[nr];
    if (Ist_Satzart(b.art)) return;
    for (uint32_t v = be.zeilvon; v <= be.zeilbis && v < VARI_ANZ && !l.ende; ++v) {
        SatzDaten s;
        s.laenge = Get_VarS(static_cast<int>(v), l.text.data(), true);
        std::memcpy(l.anz.data(), l.text.data(), sizeof(char16_t) * static_cast<size_t>(s.laenge + 1));
        std::memset(l.arten.data(), TABART_NORMAL, static_cast<size_t>(s.laenge));
        l.arten[static_cast<size_t>(s.laenge)] = 0;
        s.alen = s.slen = s.laenge;
        if (l.b.ohnefall)
            Conv_UpperCode(l.suche.data(), l.anz.data(), s.laenge, l.doc->m_format.code);
        else
            std::memcpy(l.suche.data(), l.anz.data(), sizeof(char16_t) * static_cast<size_t>(s.laenge));
        s.such = l.suche.data();
        l.uebertrag = 0;
        if (!Finde_Treffer(l, s, nullptr, 0)) continue;
        const int var = static_cast<int>(v);
        switch (b.art) {
        case ONART_PRINT: {
            Merke_Erst(l, nullref, 0, var);
            if (!b.ohnepraefix) {
                const std::u16string p = kalw::Str_Format(u"#S%.2d ", var);
                if (Prot_Text(p.c_str(), static_cast<int>(p.size()), 0)) return;
            }
            if (Prot_CodeText(l.text.data(), s.laenge, 1, l.doc->m_format.code)) return;
            break;
        }
        case ONART_COPY:
        case ONART_SEARCHCOPY:
            Merke_Erst(l, nullref, 0, var);
            if (!Satz_Kopieren(l, l.text.data(), s.laenge, 0, SATZEND_AREA)) {
                l.ende = l.ohneabschluss = true;
                return;
            }
            break;
        case ONART_DELSATZ:
        case ONART_SEARCHDEL:
            Merke_Erst(l, nullref, 0, var);
            Set_VarS(var, u"", 0);
            l.zustand = std::max(l.zustand, static_cast<int>(ZUST_GELOESCHT));
            break;
        default:
            if (Ist_Aenderart(b.art)) {
                if (l.hits.empty()) break;
                std::u16string neu;
                const int n = Aendere_Text(l, nullref, s, neu);
                if (n < 0) return;
                if (n > 0) {
                    Merke_Erst(l, nullref, 0, var);
                    Set_VarS(var, neu.data(), static_cast<int>(neu.size()));
                }
            } else { // marking: nothing is marked in a variable
                Merke_Erst(l, nullref, 0, var);
            }
            break;
        }
        if (b.erst || (batchmodus && (b.art == ONART_MARK || b.art == ONART_SEARCH))) break;
    }
}

// ---- Before and after the walk ----

void Leere_Ziel(CKalDoc* z) {
    bool geaendert = false;
    // The target starts afresh: what ON writes there is no longer its file.
    for (SatzGang g(z, z->m_liste.erstsatz); g.Weiter();)
        geaendert = ::Satz_Loeschen(z, g.Satz(), LOESCH_NEUARB).rc == 0 || geaendert;
    if (geaendert) z->Set_Modif();
}

bool Ziel_Vorbereiten(OnLauf& l) {
    CKalDoc* z = l.ziel = doktab[l.b.ziel];
    if (!z) return false;
    l.zielundo = Open_UndoKdo(z) == 0 && z->m_undo.undoein;
    if (l.b.zielpos) {
        int art = l.b.zielpos == u'F'   ? LEERSATZ_ANFANG
                  : l.b.zielpos == u'L' ? LEERSATZ_ENDE
                  : l.b.zielpos == u'B' ? LEERSATZ_VOR
                                        : LEERSATZ_NACH;
        int32_t zeile = l.b.zielzeile;
        // A resumed copy goes on behind its last copy, so the copies keep their order.
        if (!l.neu && Satz_Lebt(l.doc->m_on.onkopieletzt, z)) {
            art = LEERSATZ_NACH;
            zeile = Get_Satz(l.doc->m_on.onkopieletzt, z)->zeilnum;
        }
        FarRef vorher{};
        if (Einf_LeerSatz(art, z, &l.platzhalter, zeile, &vorher, nullptr) != 0) return false;
        Init_EinfNumer(z, vorher);
        return true;
    }
    if (l.neu && !l.b.old) {
        Leere_Ziel(z);
        l.zaehler = ZEILNUM_EINS;
        return true;
    }
    // Behind the records the target holds: never onto one of them, which
    // would overwrite it.
    l.zaehler = z->m_format.zeilschritt[0];
    if (const SatzKopf* k = Get_Satz(Get_LetzterSatz(z), z))
        if (static_cast<uint32_t>(l.zaehler) <= static_cast<uint32_t>(k->zeilnum))
            l.zaehler = k->zeilnum + (k->zeilnum + ZEILNUM_EINS <= ZEILNUM_MAX ? ZEILNUM_EINS : 1);
    return true;
}

void Ziel_Abschluss(OnLauf& l) {
    CKalDoc* z = l.ziel;
    if (!z) return;
    if (!Ref_Null(l.platzhalter)) {
        const FarRef folge = Get_NextSatz(l.platzhalter, z, nullptr);
        Unlink_Satz(z, l.platzhalter);
        Mem_FreeSatz(l.platzhalter, 1, z);
        l.platzhalter = nullref;
        Numer_EingefSaetze(z, folge, 0);
    } else if (!l.b.keep && l.zustand >= ZUST_KOPIE) {
        Arb_NeuNumerieren(z, 1, 0);
    }
    l.doc->m_on.onkopieletzt = l.letztkopie;
    if (KdoZiel* v = Get_ErstesZiel(z)) v->Check_WinSaetze(3);
    z->UpdateViews();
    if (l.zielundo) Close_Undo(z, 0);
}

void Setze_Ergebnisse(OnLauf& l) {
    CKalDoc* doc = l.doc;
    const OnBefehl& b = l.b;
    const bool ergebnisse = prozstufe || batchmodus || Ist_Markierart(b.art);
    if (!ergebnisse || (l.zustand != ZUST_TREFFER && l.zustand != ZUST_KOPIE) || !l.erst) return;
    if (b.sv) {
        Set_VarI(0, l.erstspalte + 1);
        Set_VarI(1, l.erstspalte + std::max(l.erstlaenge, 1));
        Set_VarI(99, l.erstvar);
    } else {
        const FarRef akt = Ist_Kopierart(b.art) && !Ref_Null(l.letztquelle) ? l.letztquelle : l.ersthit;
        doc->m_aktsatz = akt;
        const SatzKopf* ak = Get_Satz(akt, doc);
        Set_VarL(0, ak ? ak->zeilnum : l.erstzeile);
        if (Ist_Markierart(b.art) && l.neu && l.eintritt != ONEIN_OP && fposein && l.view) {
            FarRef top = akt;
            Set_FindPos(doc, l.view, &top);
            l.view->Set_TopSatz(top, 0); // not counted
            doc->m_neumessen = 1;        // the scroll box follows the new top
        }
        if (b.art == ONART_MARK || b.art == ONART_SEARCH) {
            doc->m_on.trefferspalte = static_cast<short>(l.erstspalte + 1);
            doc->m_on.trefferende = static_cast<short>(l.erstspalte + std::max(l.erstlaenge, 1));
            Set_VarI(0, doc->m_on.trefferspalte);
            Set_VarI(1, doc->m_on.trefferende);
        }
    }
    doc->m_wahr = 1;
    truefalsewert = 1;
}

// The answer bytes of a resumed command.
void Antwort_Uebernehmen(CKalDoc* doc) {
    doc->m_on.onalle = doc->m_on.onende = doc->m_on.onja = doc->m_on.onnein = 0;
    switch (doc->m_on.onantwort) {
    case ONANTWORT_ALLE:
    case ONANTWORT_ENDE:
        (doc->m_on.onantwort == ONANTWORT_ALLE ? doc->m_on.onalle : doc->m_on.onende) = 1;
        doc->m_on.onfrage = 0;
        kalw::Ui().ShowOnQuery(ONART_KEINEFRAGE, doc->m_doknum, false);
        break;
    case ONANTWORT_JA:
        doc->m_on.onja = 1;
        break;
    default:
        doc->m_on.onnein = 1;
        break;
    }
}

OnEintritt Eintritt(const char16_t* kdowort) {
    if (kdowort[1] == u'S' && kdowort[2] == 0) return ONEIN_OS;
    if (kdowort[1] == u'P' && kdowort[2] == 0) return ONEIN_OP;
    if (kdowort[1] == u'I' && kdowort[2] == 0) return ONEIN_OI;
    return ONEIN_ON;
}

int On_Lauf(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, const char16_t* text, int laenge) {
    const bool neu = kdowort && (kdowort[0] == u'O' || kdowort[0] == u'o');
    OnLauf l;
    l.doc = doc;
    l.view = view ? view : Get_LaufView(doc);
    l.neu = neu;
    l.bit = l.view ? l.view->m_viewbit : 1;
    if (neu) {
        if (!text || laenge <= 0) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        if (doc->m_on.onfrage) {
            Meld_ERRNr(MELD_3230);
            return 0;
        }
        doc->m_on.ontext.assign(text, static_cast<size_t>(laenge));
        doc->m_on.oneintritt = Eintritt(kdowort);
        doc->m_on.onalle = doc->m_on.onende = doc->m_on.onja = doc->m_on.onnein = 0;
    } else {
        Antwort_Uebernehmen(doc);
    }
    l.eintritt = static_cast<OnEintritt>(doc->m_on.oneintritt);
    truefalsewert = 0;
    doc->m_wahr = 0;

    const int rc = On_Parse(doc, l.view, doc->m_on.ontext, l.eintritt, neu, l.b);
    if (rc) {
        // A resumed command that can no longer be read leaves no question behind,
        // or the area would refuse every later ON.
        if (!neu && doc->m_on.onfrage) {
            doc->m_on.onfrage = 0;
            kalw::Ui().ShowOnQuery(ONART_KEINEFRAGE, doc->m_doknum, false);
        }
        return 1;
    }
    const OnBefehl& b = l.b;
    doc->m_on.onart = b.art;
    char16_t altname[AKTDATEI_LEN] = {};
    Get_AktDateiName(doc, altname);

    const size_t puf = static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 5)) * 2 + 16;
    l.text.assign(puf, 0);
    l.anz.assign(puf, 0);
    l.suche.assign(puf, 0);
    l.arbeit.assign(puf, 0);
    l.arten.assign(puf + 1, 0);
    l.sb.text = b.begriff.data();
    l.sb.laenge = static_cast<int>(b.begriff.size());
    l.sb.wortgrenze = b.wortgrenze;
    if (b.muster) {
        l.sb.muster = b.seg;
        l.sb.musteranz = b.seganz;
    } else if (l.sb.laenge > 0) {
        Such_Sprungtabelle(l.sb.text, l.sb.laenge, l.sprung);
        l.sb.sprung = l.sprung;
    }
    l.vorfilter = !b.muster && l.sb.laenge > 0 && !b.ohnefall && !b.nicht && !Ist_Filterart(b.art) &&
                  std::all_of(b.begriff.begin(), b.begriff.end(), [](char16_t c) { return c < 0x100; });
    l.druckbytes =
        l.vorfilter && b.art == ONART_PRINT && !b.frage && !b.sv && b.wortgrenze == 0 && b.nter <= 1;
    l.wort8.clear();
    if (l.vorfilter)
        for (char16_t c : b.begriff)
            l.wort8 += static_cast<char>(c);
    l.trenner = delimiters;
    l.trenner += doc->m_format.fuellzeichen;
    l.trenner += u'\t';
    Conv_Code(l.trenner.data(), static_cast<int>(l.trenner.size()) - 2, doc->m_format.code, codestandard);
    l.sb.trenner = l.trenner.c_str();
    Conv_Code(&l.dollar, 1, doc->m_format.code, codestandard);

    // Steps before the walk.
    if (b.art == ONART_PRINT) {
        ausgfensternr = 0;
        Set_BottomTab(0);
    }
    if (neu && Ist_Markierart(b.art) && autofindreset && !prozstufe && !batchmodus && !startkdomodus &&
        !b.sv) {
        char16_t leer[1] = {0};
        Kdo_Aufruf(Kdo_Dma, doc, l.view, u"DMA", leer, 0);
    }
    bool zielok = true;
    if (Ist_Kopierart(b.art)) zielok = Ziel_Vorbereiten(l);

    if (zielok && !doc->m_on.onende) {
        const int anfang = neu ? 0 : std::clamp<int>(doc->m_on.onbereich, 0, std::max(0, bereichanz - 1));
        for (int r = anfang; r < std::max<int>(bereichanz, 1) && !l.ende; ++r) {
            if (b.sv)
                Walk_Variablen(l, r);
            else
                Walk_Bereich(l, r);
            if (l.frage) doc->m_on.onbereich = static_cast<short>(r);
        }
    } else if (!zielok) {
        l.ohneabschluss = true;
        l.ergebnis = 0;
    }
    const bool fragezeigt = l.frage;

    if (b.art == ONART_PRINT) ausgfensternr = -1;
    if (!l.ohneabschluss) {
        Setze_Ergebnisse(l);
        if (Ist_Kopierart(b.art)) Ziel_Abschluss(l);
        if (l.zustand == ZUST_NICHTS) {
            if (altname[0]) Set_AktDateiName(doc, altname);
            if (neu && !prozstufe && !batchmodus && !doc->m_on.onfrage &&
                (l.eintritt == ONEIN_ON || l.eintritt == ONEIN_OS))
                Meld_MSGNr(MELD_3047);
        }
        if (!neu && !fragezeigt &&
            (doc->m_on.onantwort == ONANTWORT_JA || doc->m_on.onantwort == ONANTWORT_NEIN)) {
            doc->m_on.onfrage = 0;
            kalw::Ui().ShowOnQuery(ONART_KEINEFRAGE, doc->m_doknum, false);
            Meld_MSGNr(MELD_3231);
        }
        if (neu && l.folgesatz && !Ist_Satzart(b.art)) Meld_MSGNr(MELD_3242);
    } else if (Ist_Kopierart(b.art)) {
        Ziel_Abschluss(l);
    }
    if (!fragezeigt && doc->m_on.onfrage && !neu) {
        // The command ended without a new question: none is pending any more.
        doc->m_on.onfrage = 0;
        kalw::Ui().ShowOnQuery(ONART_KEINEFRAGE, doc->m_doknum, false);
    }
    doc->m_on.onja = doc->m_on.onnein = 0;
    doc->UpdateViews();
    return l.ergebnis;
}

unsigned char onantwortlaeuft = 0; // the loop below runs: answers given at once wait for it

} // namespace

int Kdo_On(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    const unsigned char altdq = doppelquote;
    int rc = On_Lauf(doc, view, kdowort ? kdowort : u"ON", text, laenge);
    doppelquote = altdq;
    if (onantwortlaeuft) return rc;
    // Answers a host gave at once resume the command here, one after the other.
    onantwortlaeuft = 1;
    while (doc->m_on.onsofort >= 0 && doc->m_on.onfrage) {
        const short a = doc->m_on.onsofort;
        doc->m_on.onsofort = -1;
        rc = OnQuery_Antwort(a, doc);
    }
    doc->m_on.onsofort = -1;
    onantwortlaeuft = 0;
    return rc;
}
