// The actions of ON on the hits of one record: marking (the record's hit bit
// and the per-character marks of its second text), printing, copying to a
// target area, deleting records, and the changing kinds, which build a new
// text hit by hit and store it with the old one kept for undo. A change that
// would pass the maximum record length ends the command before anything of
// that record is stored.

#include "commands/on_intern.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "fileio/satzformat.h"
#include "interp/arbfenster.h"
#include "interp/kdotext.h"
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

namespace onlauf {

int Frage(OnLauf& l, int modus, const FarRef& satz, int spalte, int laenge) {
    const int q = Frage_Treffer(modus, satz, spalte, laenge, l.b.art, l.doc, l.view, l.arten.data());
    if (q == 2) l.frage = l.ende = true;
    return q;
}

namespace {

// Whether a text holds a tab, eight characters at a time: std::find tested one
// at a time and was most of the walk's time per record.
bool Hat_Tab(const char16_t* t, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi16(u'\t');
    __m128i treffer = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        treffer = _mm_or_si128(
            treffer, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), tab));
    if (_mm_movemask_epi8(treffer)) return true;
#endif
    for (; i < n; ++i)
        if (t[i] == u'\t') return true;
    return false;
}

} // namespace

void Lies_Anzeige(OnLauf& l, SatzDaten& s) {
    if (s.laenge > 0) Get_SatzText(s.satz, l.doc, l.text.data());
    l.text[static_cast<size_t>(s.laenge)] = 0;
    // Most records hold no tab: they show as stored and are searched in place,
    // without a display copy and its kinds.
    const int tabweite = l.view ? l.view->m_schalter.tabweite : 8;
    const char16_t* t = l.text.data();
    if (s.laenge <= maxsatzlen && (tabweite < 1 || !Is_TabExpand(l.view, l.doc) || !Hat_Tab(t, s.laenge))) {
        s.alen = s.slen = s.laenge;
        s.expandiert = false;
        s.anzeige = false;
        return;
    }
    s.anzeige = true;
    s.alen =
        Expand_Tabs(l.anz.data(), l.text.data(), l.arten.data(), nullptr, s.laenge, maxsatzlen,
                    l.view ? l.view->m_schalter.tabweite : 8, l.doc->m_format.fuellzeichen, l.view, l.doc);
    l.arten[static_cast<size_t>(s.alen)] = 0;
    s.expandiert = s.alen != s.laenge;
    s.slen = s.alen;
}

void Anzeige_Bereit(OnLauf& l, SatzDaten& s) {
    if (s.anzeige) return;
    std::memcpy(l.anz.data(), l.text.data(), sizeof(char16_t) * static_cast<size_t>(s.alen + 1));
    std::memset(l.arten.data(), TABART_NORMAL, static_cast<size_t>(s.alen));
    l.arten[static_cast<size_t>(s.alen)] = 0;
    s.anzeige = true;
}

int TextSpalte(const OnLauf& l, const SatzDaten& s, int anzspalte) {
    return s.expandiert ? Get_TextPosAusAnzPos(anzspalte, l.arten.data()) : anzspalte;
}

// The searched text: the display text, joined with the start of a continuation
// record for the kinds that can use it, upper-cased when the term is caseless.

// ---- Changing records ----

void Satz_Loeschen(OnLauf& l, const FarRef& satz) {
    if (::Satz_Loeschen(l.doc, satz, SCHREIB_MODIF).rc) return;
    l.zustand = std::max(l.zustand, static_cast<int>(ZUST_GELOESCHT));
}

// Stores a new text in the record (undo keeps the old one). false when the
// text could not be stored: the command ends then.
bool Satz_Schreiben(OnLauf& l, const FarRef& satz, const char16_t* neu, int laenge) {
    CKalDoc* doc = l.doc;
    if (laenge == 0 && deleteemptyrecords) {
        Satz_Loeschen(l, satz);
        return true;
    }
    // The character marks belong to the old text.
    return Satztext_Ersetzen(doc, satz, neu, laenge,
                             SCHREIB_MODIF | SCHREIB_CHECK | SCHREIB_MARKENWEG | SCHREIB_MENGE) == 0;
}

void Satz_Markieren(OnLauf& l, const FarRef& satz, const SatzDaten& s, bool zeichen) {
    CKalDoc* doc = l.doc;
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return;
    k->markbits |= l.bit;
    if (!zeichen || s.laenge <= 0 || l.hits.empty()) return;
    std::vector<uint16_t>& w = l.marken;
    w.assign(static_cast<size_t>(s.laenge), 0); // the run's buffer: no allocation per record
    if (!Ref_Null(Satz_Zusatz(*k).text2)) Get_SatzText2(satz, doc, reinterpret_cast<char16_t*>(w.data()));
    for (const Hit& h : l.hits) {
        const int von = TextSpalte(l, s, h.spalte);
        const int bis = std::min(s.laenge, TextSpalte(l, s, std::min(h.spalte + h.laenge, s.alen)));
        if (bis > von) Set_CharMarks(w.data() + von, bis - von, l.bit);
    }
    const FarRef t2 = Mem_StoreText2(reinterpret_cast<const char16_t*>(w.data()), s.laenge, doc);
    if (Ref_Null(t2)) return;
    Free_SatzText2(satz, doc);
    Text2_Setzen(satz, doc, t2, s.laenge);
}

// Clears this view's marks of a record before it is tested again (AutoFindReset).
void Satz_MarkeWeg(OnLauf& l, const FarRef& satz) {
    CKalDoc* doc = l.doc;
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k || !(k->markbits & l.bit)) return;
    k->markbits = static_cast<uint8_t>(k->markbits & ~l.bit);
    if (Ref_Null(Satz_Zusatz(*k).text2)) return;
    if (k->laenge > 0) {
        const int laenge = k->laenge;
        std::vector<uint16_t>& w = l.marken;
        w.assign(static_cast<size_t>(laenge), 0);
        Get_SatzText2(satz, doc, reinterpret_cast<char16_t*>(w.data()));
        if (Reset_CharMarks(w.data(), laenge, l.bit)) {
            const FarRef t2 = Mem_StoreText2(reinterpret_cast<const char16_t*>(w.data()), laenge, doc);
            Free_SatzText2(satz, doc);
            if (!Ref_Null(t2)) Text2_Setzen(satz, doc, t2, laenge);
        }
    } else {
        Free_SatzText2(satz, doc);
    }
}

// ---- Copying ----

bool Satz_Kopieren(OnLauf& l, const char16_t* text, int laenge, int32_t zeilnum, uint8_t satzende) {
    CKalDoc* z = l.ziel;
    std::vector<char16_t> puf(text, text + laenge);
    puf.push_back(0);
    Conv_Code(puf.data(), laenge, z->m_format.code, l.doc->m_format.code);
    FarRef neu{};
    int rc;
    if (!Ref_Null(l.platzhalter)) {
        rc = Einf_SatzNach(0, puf.data(), laenge, z, l.platzhalter, satzende, &neu);
    } else {
        // Whole line numbers while they last, then single steps: the target is
        // renumbered at the end anyway.
        const int32_t nr = l.b.keep ? zeilnum : l.zaehler;
        if (!l.b.keep) l.zaehler += l.zaehler + ZEILNUM_EINS <= ZEILNUM_MAX ? ZEILNUM_EINS : 1;
        rc = Einf_SatzMitNummer(nr, puf.data(), laenge, z, satzende, &neu, 1, nullptr);
        if (rc == 0) Update_AktZeile(z, neu);
    }
    if (rc != 0) return false;
    Check_ProtSatz(puf.data(), laenge, Get_Satz(neu, z) ? Get_Satz(neu, z)->zeilnum : 0, z, neu);
    z->Set_Modif();
    l.letztkopie = neu;
    if (l.b.frage) {
        // The user sees the copy before the next question.
        if (KdoZiel* v = Get_ErstesZiel(z)) v->Check_WinSaetze(3);
        z->UpdateViews();
    }
    l.zustand = std::max(l.zustand, static_cast<int>(ZUST_KOPIE));
    return true;
}

// ---- The first hit ----

void Merke_Erst(OnLauf& l, const FarRef& satz, int32_t zeilnum, int var) {
    if (l.zustand < ZUST_TREFFER) l.zustand = ZUST_TREFFER;
    if (l.erst) return;
    l.erst = true;
    l.ersthit = satz;
    l.erstzeile = zeilnum;
    l.erstvar = var;
    l.erstspalte = 0;
    l.erstlaenge = 0;
    if (!l.hits.empty()) {
        const Hit* m = &l.hits[0];
        for (const Hit& h : l.hits)
            if (h.spalte < m->spalte) m = &h;
        l.erstspalte = m->spalte;
        l.erstlaenge = m->laenge;
    }
}

bool Zu_Lang(OnLauf& l, size_t laenge, bool erreicht) {
    if (laenge < static_cast<size_t>(maxsatzlen) + (erreicht ? 0 : 1)) return false;
    Meld_SatzlaengeUeber(l.doc, u"ON", l.doc->m_on.ontext);
    l.ergebnis = 1;
    l.ende = true;
    l.ohneabschluss = true;
    return true;
}

// ---- Acting on the hits of one record or variable ----

// The changing kinds on one text. neu receives the new text; returns the number
// of hits applied, or -1 when the command ends.
int Aendere_Text(OnLauf& l, const FarRef& satz, const SatzDaten& s, std::u16string& neu) {
    const OnBefehl& b = l.b;
    const std::u16string& e = b.ersatz;
    const bool aufanzeige = b.art != ONART_DELTERM && b.art != ONART_CHANGE;
    const char16_t* basis = aufanzeige ? l.anz.data() : l.text.data();
    const int blen = aufanzeige ? s.alen : s.laenge;
    neu.assign(basis, static_cast<size_t>(blen));
    auto spalte = [&](const Hit& h, int* len) {
        if (aufanzeige) {
            *len = h.laenge;
            return h.spalte;
        }
        const int von = TextSpalte(l, s, h.spalte);
        *len = TextSpalte(l, s, h.spalte + h.laenge) - von;
        return von;
    };
    auto fragen = [&](int col, int len) { return b.frage ? Frage(l, 2, satz, col, len) : 1; };
    if (!Ist_Trefferfrage(b.art)) {
        const bool praefix = b.art == ONART_CHGPREFIX || b.art == ONART_DELPREFIX;
        const Hit& h = praefix ? l.hits.back() : l.hits.front();
        const int q = fragen(TextSpalte(l, s, h.spalte), h.laenge);
        if (q == 2) return -1;
        if (q == 0) return 0;
        std::u16string r;
        const bool mitersatz = b.art == ONART_CHGPREFIX || b.art == ONART_CHGSUFFIX;
        if (praefix) {
            r = mitersatz ? e : std::u16string();
            r.append(basis + h.spalte, static_cast<size_t>(blen - h.spalte));
        } else {
            r.assign(basis, static_cast<size_t>(std::min(blen, h.spalte + h.laenge)));
            if (mitersatz) r += e;
        }
        if (Zu_Lang(l, r.size(), false)) return -1;
        neu = std::move(r);
        return 1;
    }
    int delta = 0, angewandt = 0;
    for (const Hit& h : l.hits) {
        int len = 0;
        const int col = spalte(h, &len) + delta;
        const int q = fragen(aufanzeige ? TextSpalte(l, s, h.spalte) + delta : col, len);
        if (q == 2) return angewandt ? -(angewandt + 1) : -1;
        if (q == 0) continue;
        const size_t neulen =
            neu.size() + e.size() - (b.art == ONART_INSPREFIX || b.art == ONART_INSSUFFIX ? 0 : len);
        if (Zu_Lang(l, neulen, true)) return angewandt ? -(angewandt + 1) : -1;
        switch (b.art) {
        case ONART_INSPREFIX:
            neu.insert(static_cast<size_t>(col), e);
            delta += static_cast<int>(e.size());
            break;
        case ONART_INSSUFFIX:
            neu.insert(static_cast<size_t>(col + len), e);
            delta += static_cast<int>(e.size());
            break;
        default:
            neu.replace(static_cast<size_t>(col), static_cast<size_t>(len), e);
            delta += static_cast<int>(e.size()) - len;
            break;
        }
        ++angewandt;
    }
    return angewandt;
}

// Drops tab fill of a display text before it is stored.
int Anzeige_ZuText(OnLauf& l, std::u16string& t) {
    if (t.empty()) return 0;
    const int n =
        Compress_Tabs(t.data(), t.data(), static_cast<int>(t.size()),
                      l.view ? l.view->m_schalter.tabweite : 8, l.doc->m_format.fuellzeichen, l.view, l.doc);
    t.resize(static_cast<size_t>(n));
    return n;
}

// A hit of kinds 12 and 13 reaching into the continuation record: its
// characters there move to the end of this record first.
bool Hole_Uebertrag(OnLauf& l, SatzDaten& s, const FarRef& naechst) {
    int rest = 0;
    for (const Hit& h : l.hits)
        rest = std::max(rest, h.spalte + h.laenge - s.alen);
    if (rest <= 0 || Ref_Null(naechst)) return true;
    const SatzKopf* k = Get_Satz(naechst, l.doc);
    if (!k || k->laenge < rest) return true;
    const int nlen = k->laenge;
    std::vector<char16_t> nt(static_cast<size_t>(nlen) + 1);
    Get_SatzText(naechst, l.doc, nt.data());
    std::u16string eigen(l.text.data(), static_cast<size_t>(s.laenge));
    eigen.append(nt.data(), static_cast<size_t>(rest));
    if (Zu_Lang(l, eigen.size(), false)) return false;
    const bool alt = deleteemptyrecords;
    deleteemptyrecords = 0; // the continuation stays, even when it is emptied
    const bool ok = Satz_Schreiben(l, s.satz, eigen.data(), static_cast<int>(eigen.size())) &&
                    Satz_Schreiben(l, naechst, nt.data() + rest, nlen - rest);
    deleteemptyrecords = alt;
    if (!ok) return false;
    // This record now holds the whole hit: read it again.
    s.laenge = static_cast<int>(eigen.size());
    std::copy(eigen.begin(), eigen.end(), l.text.begin());
    s.alen =
        Expand_Tabs(l.anz.data(), l.text.data(), l.arten.data(), nullptr, s.laenge, maxsatzlen,
                    l.view ? l.view->m_schalter.tabweite : 8, l.doc->m_format.fuellzeichen, l.view, l.doc);
    l.arten[static_cast<size_t>(s.alen)] = 0;
    s.expandiert = s.alen != s.laenge;
    return true;
}

// The action on a record with hits. Returns false when the walk of the range ends.
bool Aktion_Text(OnLauf& l, SatzDaten& s, const FarRef& naechst) {
    const OnBefehl& b = l.b;
    CKalDoc* doc = l.doc;
    const FarRef satz = s.satz;
    if (Ist_Aenderart(b.art)) {
        if (l.hits.empty()) return true;
        if ((b.art == ONART_DELTERM || b.art == ONART_CHANGE) && !Hole_Uebertrag(l, s, naechst)) return false;
        std::u16string& neu = l.neutext;
        int n = Aendere_Text(l, satz, s, neu);
        if (l.ende && l.ohneabschluss) return false;
        const bool stopp = n < 0;
        if (n < -1) n = -n - 1; // applied before the question
        if (n > 0) {
            if (b.art != ONART_DELTERM && b.art != ONART_CHANGE) Anzeige_ZuText(l, neu);
            Merke_Erst(l, satz, s.zeilnum, -1);
            if (!Satz_Schreiben(l, satz, neu.data(), static_cast<int>(neu.size()))) {
                l.ende = l.ohneabschluss = true;
                return false;
            }
        }
        return !stopp;
    }
    if (b.frage) {
        const int col = l.hits.empty() ? 0 : TextSpalte(l, s, l.hits[0].spalte);
        const int len = l.hits.empty() ? 0 : l.hits[0].laenge;
        const int q = Frage(l, 1, satz, col, len);
        if (q == 2) return false;
        if (q == 0) return true;
    }
    switch (b.art) {
    case ONART_PRINT: {
        Merke_Erst(l, satz, s.zeilnum, -1);
        if (!b.ohnepraefix) {
            DruckPuffer puffer;
            const std::u16string_view p = Druck_Prefix(s.zeilnum, doc->m_doknum, puffer);
            if (Prot_TextRef(p.data(), static_cast<int>(p.size()), 0, satz)) return false;
        }
        if (Prot_CodeTextRef(l.text.data(), s.laenge, 1, doc->m_format.code, satz)) return false;
        if (b.frage)
            if (CKalDoc* p = doktab[ARB_PROTOKOLL]) p->UpdateViews();
        return true;
    }
    case ONART_MARK:
    case ONART_SEARCH:
        Merke_Erst(l, satz, s.zeilnum, -1);
        if (!batchmodus) Satz_Markieren(l, satz, s, true);
        return true;
    case ONART_COPY:
    case ONART_SEARCHCOPY:
        Merke_Erst(l, satz, s.zeilnum, -1);
        if (!Satz_Kopieren(l, l.text.data(), s.laenge, s.zeilnum, s.satzende)) {
            l.ende = l.ohneabschluss = true;
            return false;
        }
        l.letztquelle = satz;
        return true;
    case ONART_DELSATZ:
    case ONART_SEARCHDEL:
        Merke_Erst(l, satz, s.zeilnum, -1);
        Satz_Loeschen(l, satz);
        return true;
    default:
        return true;
    }
}

std::u16string_view Druck_Prefix(int32_t zeilnum, int doknum, DruckPuffer& puffer) {
    if (zeilnum < 0 || zeilnum > ZEILNUM_MAX || doknum < 0 || doknum > 99) {
        puffer.lang = kalw::Str_Format(u"%s(%.2d) ", Format_Zeilennummer(zeilnum, 2), doknum);
        return puffer.lang;
    }
    // Digit by digit: the formatters cost more than the rest of a listed line.
    char16_t* z = puffer.kurz;
    int32_t ganz = zeilnum / ZEILNUM_EINS;
    int32_t rest = zeilnum % ZEILNUM_EINS;
    for (int i = 3; i >= 0; --i, ganz /= 10)
        z[i] = i == 3 || ganz ? static_cast<char16_t>(u'0' + ganz % 10) : u' ';
    z[4] = u'.';
    for (int i = 8; i >= 5; --i, rest /= 10)
        z[i] = static_cast<char16_t>(u'0' + rest % 10);
    z[9] = u'(';
    z[10] = static_cast<char16_t>(u'0' + doknum / 10);
    z[11] = static_cast<char16_t>(u'0' + doknum % 10);
    z[12] = u')';
    z[13] = u' ';
    return std::u16string_view(z, DruckPuffer::KURZ);
}

bool Druck_Bytes(OnLauf& l, const SatzDaten& s, const uint8_t* bytes) {
    Merke_Erst(l, s.satz, s.zeilnum, -1);
    DruckPuffer puffer;
    const std::u16string_view prefix =
        l.b.ohnepraefix ? std::u16string_view() : Druck_Prefix(s.zeilnum, l.doc->m_doknum, puffer);
    return Prot_CodeText8Ref(prefix, bytes, s.laenge, l.doc->m_format.code, s.satz) == 0;
}

// Record-level kinds (11, 14, 15, 16, 20, 21). Returns false when the walk ends;
// *gefunden tells whether a test found the record.
bool Aktion_Satz(OnLauf& l, SatzDaten& s, bool* gefunden) {
    const OnBefehl& b = l.b;
    CKalDoc* doc = l.doc;
    SatzKopf* k = Get_Satz(s.satz, doc);
    if (!k) return true;
    const bool markiert = (k->markbits & l.bit) != 0;
    bool wahl = false;
    switch (b.art) {
    case ONART_COPYMARK:
    case ONART_DELMARK:
        wahl = markiert != b.nicht;
        break;
    case ONART_DELLEER:
        wahl = s.laenge == 0 && !b.nicht;
        break;
    case ONART_RESET:
        wahl = markiert;
        break;
    case ONART_LAENGE: {
        Lies_Anzeige(l, s);
        Anzeige_Bereit(l, s);
        const int n = s.alen;
        if (b.lbereich)
            wahl = n >= b.lvon && n <= b.lbis;
        else if (b.vergleich == u'<')
            wahl = n < b.lvon;
        else if (b.vergleich == u'>')
            wahl = n > b.lvon;
        else
            wahl = n == b.lvon;
        wahl = wahl != b.nicht;
        *gefunden = wahl;
        break;
    }
    case ONART_SATZENDE: {
        const int t = k->satzende, m = Recend_Wirksam(doc->m_formstand.satzende);
        switch (b.endeart) {
        case u'D':
            wahl = t == SATZEND_DOS || (t == SATZEND_AREA && m == RECEND_DOS);
            break;
        case u'U':
            wahl = t == SATZEND_UNIX || (t == SATZEND_AREA && m == RECEND_UNIX);
            break;
        case u'M':
            wahl = t == SATZEND_MAC || (t == SATZEND_AREA && m == RECEND_MAC);
            break;
        default:
            wahl = t == SATZEND_CONT;
            break;
        }
        wahl = wahl != b.nicht;
        *gefunden = wahl;
        break;
    }
    default:
        break;
    }
    if (!wahl) return true;
    if (b.frage) {
        const int q = Frage(l, 0, s.satz, -1, -1);
        if (q == 2) return false;
        if (q == 0) return true;
    }
    l.hits.clear();
    switch (b.art) {
    case ONART_COPYMARK:
        if (s.laenge > 0) Get_SatzText(s.satz, doc, l.text.data());
        Merke_Erst(l, s.satz, s.zeilnum, -1);
        if (!Satz_Kopieren(l, l.text.data(), s.laenge, s.zeilnum, s.satzende)) {
            l.ende = l.ohneabschluss = true;
            return false;
        }
        l.letztquelle = s.satz;
        break;
    case ONART_DELMARK:
    case ONART_DELLEER:
        Merke_Erst(l, s.satz, s.zeilnum, -1);
        Satz_Loeschen(l, s.satz);
        break;
    case ONART_RESET:
        Free_SatzText2(s.satz, doc);
        if ((k = Get_Satz(s.satz, doc))) k->markbits = static_cast<uint8_t>(k->markbits & ~l.bit);
        l.zustand = std::max(l.zustand, static_cast<int>(ZUST_ZURUECK));
        break;
    default: // 20, 21: marked, a hit at column 1
        Merke_Erst(l, s.satz, s.zeilnum, -1);
        Satz_Markieren(l, s.satz, s, false);
        break;
    }
    return true;
}

} // namespace onlauf
