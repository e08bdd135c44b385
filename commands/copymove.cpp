// COPY and MOVE: copy the records of a range into this work area, from this
// area, from another one named "(n)" in front of the option, or from string
// variables. Targets: TO start[(step)][:end][,...] writes by line number (an
// existing record of that number gets the text), FIRST, LAST, AFTER n and
// BEFORE n insert the copies as one block, and "(n)" without an option keeps
// the source line numbers. MOVE then deletes the records it copied.
//
// Decisions a reader would not guess:
// - TO within one area copies the range as it stood before the command, so a
//   target inside the range neither copies its own copies nor smears records
//   it has just overwritten; a record that MOVE wrote as a target stays.
// - Block copies wait with line number 0 in front of a placeholder, which the
//   walk passes over, and are numbered between their neighbours at the end.
// - Every step is linear: one walk per range and target, marks in the record
//   headers, one delete per moved record.
#include "commands/check.h"
#include "commands/satzloeschen.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <string>
#include <vector>

namespace {

constexpr int ARB_QUELLEMAX = 32; // highest area number "(n)" may name

enum class Ziel { Nummer, To, Block };

// One target of a TO list, in 1/10000 units. Without an upper bound the
// numbers may run past 9999.9999 (the area is renumbered after the command),
// but not into the values the record store gives a meaning of their own.
struct ToZiel {
    int64_t start;
    int64_t schritt;
    int64_t bis;
    bool begrenzt; // bis was given
};
constexpr int64_t TOZIEL_GRENZE = ZEILNUM_LETZTE - 1;

struct Auftrag {
    bool move = false;
    CKalDoc* quelle = nullptr;
    KdoZiel* quellview = nullptr;
    std::u16string bereich; // range text, evaluated in the source area
    Ziel ziel = Ziel::Nummer;
    int blockart = 0; // LEERSATZ_* for a block
    int32_t blockzeile = 0;
    std::vector<ToZiel> ziele;
};

// Index of the option letter, -1 when there is none. An L right behind the
// variable sign names a #L variable.
int Such_Option(const std::u16string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = casetab2[t[i]];
        if (c != u'T' && c != u'A' && c != u'B' && c != u'F' && c != u'L') continue;
        if (c == u'L' && i > 0 && t[i - 1] == variablesign[0]) continue;
        return static_cast<int>(i);
    }
    return -1;
}

// "(n)" ending at ende (exclusive) with one digit, or two giving at most 32:
// the area number, and *anfang its '('; -1 when there is none.
int Lies_Quellnummer(const std::u16string& t, size_t ende, size_t* anfang) {
    if (ende < 3 || t[ende - 1] != u')') return -1;
    if (t[ende - 3] == u'(' && Ist_Ziffer(t[ende - 2])) {
        *anfang = ende - 3;
        return t[ende - 2] - u'0';
    }
    if (ende >= 4 && t[ende - 4] == u'(' && Ist_Ziffer(t[ende - 3]) && Ist_Ziffer(t[ende - 2])) {
        const int n = (t[ende - 3] - u'0') * 10 + (t[ende - 2] - u'0');
        if (n > ARB_QUELLEMAX) return -1;
        *anfang = ende - 4;
        return n;
    }
    return -1;
}

// The TO list at p; false on any error.
bool Lies_ToListe(const char16_t* p, CKalDoc* doc, std::vector<ToZiel>& ziele) {
    if (!*p) return false;
    for (;;) {
        int32_t schritt = 0;
        const char16_t* e = p;
        const int32_t start = Ausw_Zeilennummer(p, &schritt, &e, doc, 1);
        if (start == 0 || !e) return false;
        p = e;
        ToZiel z{start, schritt, TOZIEL_GRENZE, false};
        if (*p == u'(') {
            const int32_t s = Ausw_Zeilennummer(p + 1, nullptr, &e, doc, 1);
            if (s == 0 || !e || *e != u')') return false;
            z.schritt = s;
            p = e + 1;
        }
        if (*p == u':') {
            const int32_t b = Ausw_Zeilennummer(p + 1, nullptr, &e, doc, 1);
            if (b == 0 || !e || b < start) return false;
            z.bis = b;
            z.begrenzt = true;
            p = e;
        }
        if (z.schritt < 1) return false;
        ziele.push_back(z);
        if (!*p) return true;
        if (*p != u',') return false;
        ++p;
    }
}

// Reads the operands. 0, or the message number to report (3021, or -1 when
// reported already).
int Lies_Auftrag(CKalDoc* doc, KdoZiel* view, const char16_t* text, int laenge, Auftrag& a) {
    const std::u16string t(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    const int opt = Such_Option(t);
    const size_t bereichende = opt < 0 ? t.size() : static_cast<size_t>(opt);
    size_t klammer = bereichende;
    const int quellnr = Lies_Quellnummer(t, bereichende, &klammer);
    // Without an option only a named source area may keep its line numbers.
    if (opt < 0 && quellnr < 0) return MELD_3021;
    a.quelle = doc;
    a.quellview = view;
    if (quellnr >= 0) {
        a.quelle = doktab[quellnr];
        if (!a.quelle) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3039), quellnr));
            return -1;
        }
        if (a.quelle != doc) a.quellview = Get_ErstesZiel(a.quelle);
    }
    a.bereich = t.substr(0, klammer);
    if (a.bereich.empty() && a.quelle == doc) return MELD_3021;
    if (opt < 0) return 0;

    const char16_t* p = t.c_str() + opt + 1;
    const char16_t* e = p;
    switch (casetab2[t[static_cast<size_t>(opt)]]) {
    case u'A':
    case u'B':
        a.ziel = Ziel::Block;
        a.blockart = casetab2[t[static_cast<size_t>(opt)]] == u'A' ? LEERSATZ_NACH : LEERSATZ_VOR;
        a.blockzeile = Ausw_Zeilennummer(p, nullptr, &e, doc, 1);
        return a.blockzeile == 0 || !e || *e ? MELD_3021 : 0;
    case u'F':
    case u'L':
        a.ziel = Ziel::Block;
        a.blockart = casetab2[t[static_cast<size_t>(opt)]] == u'F' ? LEERSATZ_ANFANG : LEERSATZ_ENDE;
        return *p ? MELD_3021 : 0;
    default:
        a.ziel = Ziel::To;
        return Lies_ToListe(p, doc, a.ziele) ? 0 : MELD_3021;
    }
}

// A source record as it stood before the command (TO within one area).
struct Vorher {
    FarRef ref;
    size_t textpos;
    int laenge;
    uint8_t satzende;
};

class Kopierer {
  public:
    Kopierer(CKalDoc* doc, KdoZiel* view, Auftrag& a) : m_doc(doc), m_view(view), m_a(a), m_q(a.quelle) {}
    ~Kopierer() { Marken_Loeschen(); }
    Kopierer(const Kopierer&) = delete;
    Kopierer& operator=(const Kopierer&) = delete;

    int Ausfuehren();
    int64_t Kopien() const { return m_kopien; }

  private:
    enum Stand { WEITER, ENDE, FEHLER };

    bool Gleiche_Arb() const { return m_q == m_doc; }
    void Markiere(const FarRef& r, uint8_t art);
    void Marken_Loeschen();
    void Konvertiere(char16_t* text, int laenge, int vonvariable) const;
    Stand Kopiere(const char16_t* text, int laenge, uint8_t satzende, const FarRef& quelle, int32_t zeilnum);
    bool Lies_Satz(const FarRef& r, int laenge);
    Stand Lauf_Variablen(const BereichEintrag& b);
    Stand Lauf_Bereich(int i, const FarRef& start);
    Stand Lauf_Vorher(const std::vector<Vorher>& saetze);
    int Vorher_Sammeln(int i, const FarRef& start, std::vector<Vorher>& saetze);
    void Block_Abschliessen();
    void Bewegte_Loeschen();

    CKalDoc* m_doc;
    KdoZiel* m_view;
    Auftrag& m_a;
    CKalDoc* m_q;
    std::vector<char16_t> m_puf;        // one record text
    std::vector<char16_t> m_vorhertext; // texts of the records taken before the command
    std::vector<FarRef> m_markiert;     // records of m_q whose move mark this command set
    int64_t m_kopien = 0;
    int32_t m_blockkopien = 0;
    FarRef m_leersatz{}, m_erstkopie{};
    const ToZiel* m_to = nullptr;
    int64_t m_zielzeile = 0;
};

void Kopierer::Markiere(const FarRef& r, uint8_t art) {
    SatzKopf* k = Get_Satz(r, m_q);
    if (!k) return;
    if (k->bewegmark == 0) m_markiert.push_back(r);
    // A record written as a target keeps its place whatever the walk does later.
    if (art == BEWEG_ZIEL || k->bewegmark != BEWEG_ZIEL) k->bewegmark = art;
}

void Kopierer::Marken_Loeschen() {
    for (const FarRef& r : m_markiert)
        if (SatzKopf* k = Get_Satz(r, m_q); k && k->frei == 0) k->bewegmark = 0;
    m_markiert.clear();
}

void Kopierer::Konvertiere(char16_t* text, int laenge, int vonvariable) const {
    if (m_doc->m_dateistand.keinconv || laenge <= 0) return;
    if (vonvariable) {
        Conv_Code(text, laenge, m_doc->m_format.code, anzcodes);
    } else if (!m_q->m_dateistand.keinconv) {
        Conv_Code(text, laenge, m_doc->m_format.code, m_q->m_format.code);
    }
}

Kopierer::Stand Kopierer::Kopiere(const char16_t* text, int laenge, uint8_t satzende, const FarRef& quelle,
                                  int32_t zeilnum) {
    FarRef neu = nullref;
    int rc = 0;
    if (m_a.move && !Ref_Null(quelle)) Markiere(quelle, BEWEG_LOESCHEN);
    switch (m_a.ziel) {
    case Ziel::Block:
        rc = Einf_SatzNach(0, text, laenge, m_doc, m_leersatz, satzende, &neu);
        if (rc == 0 && Ref_Null(m_erstkopie)) m_erstkopie = neu;
        if (rc == 0) ++m_blockkopien;
        break;
    case Ziel::To:
        if (m_zielzeile > m_to->bis) {
            if (m_to->begrenzt) return ENDE;
            Meld_ERRNr(MELD_3022);
            return FEHLER;
        }
        rc = Einf_SatzMitNummer(static_cast<int32_t>(m_zielzeile), text, laenge, m_doc, satzende, &neu, 1,
                                m_view);
        m_zielzeile += m_to->schritt;
        break;
    case Ziel::Nummer:
        rc = Einf_SatzMitNummer(zeilnum, text, laenge, m_doc, satzende, &neu, 1, m_view);
        break;
    }
    if (rc != 0) return FEHLER;
    if (m_a.move && Gleiche_Arb() && m_a.ziel != Ziel::Block) Markiere(neu, BEWEG_ZIEL);
    ++m_kopien;
    // Block copies are reported once they have their line numbers.
    if (m_a.ziel != Ziel::Block) {
        const SatzKopf* k = Get_Satz(neu, m_doc);
        Check_ProtSatz(text, laenge, k ? k->zeilnum : 0, m_doc, neu);
    }
    return WEITER;
}

bool Kopierer::Lies_Satz(const FarRef& r, int laenge) {
    if (laenge > 0 && Get_SatzText(r, m_q, m_puf.data()) != 0) return false;
    Konvertiere(m_puf.data(), laenge, 0);
    return true;
}

Kopierer::Stand Kopierer::Lauf_Variablen(const BereichEintrag& b) {
    for (uint32_t v = b.zeilvon; v <= b.zeilbis && v < static_cast<uint32_t>(VARI_ANZ); ++v) {
        const int laenge = Get_VarS(static_cast<int>(v), m_puf.data(), false);
        Konvertiere(m_puf.data(), laenge, 1);
        const Stand s = Kopiere(m_puf.data(), laenge, SATZEND_AREA, nullref, 0);
        if (s != WEITER) return s;
    }
    return WEITER;
}

Kopierer::Stand Kopierer::Lauf_Bereich(int i, const FarRef& start) {
    const bool block = m_a.ziel == Ziel::Block;
    FarRef r = start;
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, m_q);
        if (!k) return FEHLER;
        const FarRef weiter = k->naechster;
        const int32_t zeilnum = k->zeilnum;
        const int laenge = k->laenge;
        const uint8_t satzende = k->satzende;
        // Placeholders (this command's among them) and the copies of a block,
        // which wait with number 0, are passed over wherever they stand.
        if (laenge < 0 || (block && zeilnum == 0)) {
            r = weiter;
            continue;
        }
        const int lage =
            Vergl_SatzBereich(static_cast<uint32_t>(zeilnum), m_a.quellview, &bereichtab[i], nullptr);
        if (lage > 0) break;
        if (lage < 0) {
            r = weiter;
            continue;
        }
        if (!Lies_Satz(r, laenge)) return FEHLER;
        const Stand s = Kopiere(m_puf.data(), laenge, satzende, r, zeilnum);
        if (s != WEITER) return s;
        if (!m_a.move && !block) {
            k = Get_Satz(r, m_q);
            r = k ? k->naechster : nullref;
        } else {
            r = weiter;
        }
    }
    return WEITER;
}

int Kopierer::Vorher_Sammeln(int i, const FarRef& start, std::vector<Vorher>& saetze) {
    for (FarRef r = start; !Ref_Null(r);) {
        const SatzKopf* k = Get_Satz(r, m_q);
        if (!k) return 1;
        const FarRef weiter = k->naechster;
        const int laenge = k->laenge;
        const uint8_t satzende = k->satzende;
        const int lage = laenge < 0 ? -1
                                    : Vergl_SatzBereich(static_cast<uint32_t>(k->zeilnum), m_a.quellview,
                                                        &bereichtab[i], nullptr);
        if (lage > 0) break;
        if (lage == 0) {
            if (!Lies_Satz(r, laenge)) return 1;
            try {
                saetze.push_back({r, m_vorhertext.size(), laenge, satzende});
                m_vorhertext.insert(m_vorhertext.end(), m_puf.data(), m_puf.data() + laenge);
            } catch (...) {
                Meld_ERRNr(3014);
                return 1;
            }
        }
        r = weiter;
    }
    return 0;
}

Kopierer::Stand Kopierer::Lauf_Vorher(const std::vector<Vorher>& saetze) {
    for (const Vorher& v : saetze) {
        const Stand s = Kopiere(m_vorhertext.data() + v.textpos, v.laenge, v.satzende, v.ref, 0);
        if (s != WEITER) return s;
    }
    return WEITER;
}

void Kopierer::Block_Abschliessen() {
    const SatzKopf* k = Get_Satz(m_leersatz, m_doc);
    if (!k) return;
    const FarRef folge = k->naechster;
    FarRef basis = nullref;
    if (const SatzKopf* e = Get_Satz(m_erstkopie, m_doc)) basis = e->vorher;
    Unlink_Satz(m_doc, m_leersatz);
    Mem_FreeSatz(m_leersatz, 1, m_doc);
    m_leersatz = nullref;
    if (m_blockkopien == 0) return;
    Init_EinfNumer(m_doc, basis);
    m_doc->m_liste.einfanz = m_blockkopien;
    Numer_EingefSaetze(m_doc, folge, 0);
    if (!checkmodus) return;
    FarRef r = m_erstkopie;
    for (int32_t i = 0; i < m_blockkopien && !Ref_Null(r); ++i) {
        const SatzKopf* c = Get_Satz(r, m_doc);
        if (!c) return;
        const FarRef weiter = c->naechster;
        const int32_t zeilnum = c->zeilnum;
        const int laenge = c->laenge;
        if (laenge > 0 && Get_SatzText(r, m_doc, m_puf.data()) != 0) return;
        Check_ProtSatz(m_puf.data(), laenge, zeilnum, m_doc, r);
        r = weiter;
    }
}

void Kopierer::Bewegte_Loeschen() {
    for (const FarRef& r : m_markiert) {
        SatzKopf* k = Get_Satz(r, m_q);
        if (!k || k->frei != 0) continue;
        const bool weg = k->bewegmark == BEWEG_LOESCHEN;
        k->bewegmark = 0;
        if (weg) Loesche_Satz(m_q, r);
    }
    m_markiert.clear();
    m_q->m_neumessen = 1;
}

int Kopierer::Ausfuehren() {
    try {
        m_puf.resize(static_cast<size_t>(satzpuflen) + 1);
    } catch (...) {
        return 1;
    }
    // Where each range begins, found before anything is inserted.
    std::vector<FarRef> anfaenge(static_cast<size_t>(bereichanz), nullref);
    if (!svbereich)
        for (int i = 0; i < bereichanz; ++i)
            anfaenge[static_cast<size_t>(i)] =
                Find_SatzZeilnum(m_q, static_cast<int32_t>(bereichtab[i].zeilvon), 1, 0);

    std::vector<std::vector<Vorher>> vorher;
    if (m_a.ziel == Ziel::To && Gleiche_Arb() && !svbereich) {
        vorher.resize(static_cast<size_t>(bereichanz));
        for (int i = 0; i < bereichanz; ++i)
            if (Vorher_Sammeln(i, anfaenge[static_cast<size_t>(i)], vorher[static_cast<size_t>(i)])) return 1;
    }
    if (m_a.ziel == Ziel::Block) {
        if (Einf_LeerSatz(m_a.blockart, m_doc, &m_leersatz, m_a.blockzeile, nullptr, nullptr) != 0) return 1;
    }

    Stand s = WEITER;
    const size_t durchlaeufe = m_a.ziel == Ziel::To ? m_a.ziele.size() : 1;
    for (size_t z = 0; z < durchlaeufe && s != FEHLER; ++z) {
        if (m_a.ziel == Ziel::To) {
            m_to = &m_a.ziele[z];
            m_zielzeile = m_to->start;
        }
        for (int i = 0; i < bereichanz && s != FEHLER; ++i) {
            // A bound passed in one range ends the walks of the others of this target too.
            if (m_a.ziel == Ziel::To && m_to->begrenzt && m_zielzeile > m_to->bis) break;
            if (svbereich)
                s = Lauf_Variablen(bereichtab[i]);
            else if (!vorher.empty())
                s = Lauf_Vorher(vorher[static_cast<size_t>(i)]);
            else
                s = Lauf_Bereich(i, anfaenge[static_cast<size_t>(i)]);
        }
    }
    if (s != FEHLER && m_a.move && !svbereich) Bewegte_Loeschen();
    Marken_Loeschen();
    if (m_a.ziel == Ziel::Block) Block_Abschliessen();
    return s == FEHLER ? 1 : 0;
}

} // namespace

int Kdo_CopyMove(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    Auftrag a;
    a.move = kdowort && casetab2[kdowort[0]] == u'M';
    const int rc = Lies_Auftrag(doc, view, text, laenge, a);
    if (rc != 0) {
        if (rc > 0) Meld_ERRNr(rc);
        return 1;
    }
    // Without a view of its own the source's operands are read in the source.
    CKalDoc* const aktalt = aktdoc;
    if (!a.quellview) aktdoc = a.quelle;
    const int brc = Ausw_Bereich(a.bereich.c_str(), 0, a.quellview, 1);
    aktdoc = aktalt;
    if (brc != BEREICH_OK) {
        if (brc == BEREICH_SYNTAX) Meld_ERRNr(MELD_3021); // the others are reported already
        return 1;
    }
    if (svbereich && a.ziel == Ziel::Nummer) { // variables have no line numbers to keep
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    if (a.quelle->m_liste.satzanz == 0 && !svbereich) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3040), static_cast<int>(a.quelle->m_doknum)));
        return 1;
    }
    if (doc->m_datenort == DATENORT_M) doc->m_datenort = a.quelle->m_datenort;
    // Only MOVE changes another source area: COPY opens no entry there, which
    // with a full stack would drop the oldest one for nothing.
    const bool quellundo = a.move && !svbereich && a.quelle != doc;
    if (quellundo) Open_UndoKdo(a.quelle);
    int ergebnis = 0;
    int64_t kopien = 0;
    {
        Kopierer k(doc, view, a);
        ergebnis = k.Ausfuehren();
        kopien = k.Kopien();
    }
    if (quellundo) {
        Close_Undo(a.quelle, 0);
        a.quelle->UpdateViews();
    }
    doc->m_neumessen = 1;
    doc->UpdateViews();
    if (ergebnis == 0 && kopien == 0 && !batchmodus) Meld_MSGNr(a.move ? MELD_3042 : MELD_3041);
    return ergebnis;
}
