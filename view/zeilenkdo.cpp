// The mark-column line commands of the edit view. Enter first tidies the records
// shown (Check_WinSaetze 1), then Mark_Pruefen checks every mark of the range and
// runs the commands in a fixed order of phases inside one undo entry, then the
// placeholders that carried marks go (Check_WinSaetze 4). Each phase first
// collects the records that carry its letters and then works on that list, so
// records it inserts or deletes do not disturb its walk.
#include "view/zeilenkdo.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "commands/positionierung.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/dateiliste.h"
#include "view/kalview.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::u16string_view MARKEN_LISTE = u" D*+-  K FN   A E   X 0123456789";
constexpr std::u16string_view MARKEN_NORMAL = u" D*+-HLKUFNCMRABEOIJXS 123456789";
// Every character a mark may hold in either kind of area, for the undo text.
constexpr std::u16string_view MARKEN_ALLE = u"D*+-HLKUFNCMRABEOIJXS0123456789";
constexpr int16_t LAENGE_MARKIERT = -4; // a placeholder that carried a mark when the window was tidied
constexpr int32_t ZEILNUM_TEMP = 100;   // line number of a new record until the insertion is numbered
constexpr int EINF_ZEILEN = 9;          // lines I inserts
constexpr int UNDOTEXT_MAX = 1024;

using Marke = ZeilMarke;

bool Ist_Platzhalter(const SatzKopf* k) {
    return k->laenge < 0;
}

// Where the pass over the mark column begins and how many records it looks at:
// the records shown, or the whole area with MarkColumnAll (unless aufschirm).
std::pair<FarRef, int> Mark_Bereich(const CKalView& v, const CKalDoc* doc, bool aufschirm) {
    if (!aufschirm && markcolumnall && doc->m_satzanz > 0) return {doc->m_erstsatz, INT_MAX};
    return {v.m_topsatz, v.m_bildsaetze};
}

} // namespace

std::vector<ZeilMarke> Mark_Saetze(CKalView& v, CKalDoc* doc, std::u16string_view zeichen, bool aufschirm) {
    std::vector<Marke> aus;
    auto [r, n] = Mark_Bereich(v, doc, aufschirm);
    for (int i = 0; i < n && !Ref_Null(r); ++i) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const char16_t c = k->markzeichen;
        if (c != u' ' && c != 0 && zeichen.find(c) != std::u16string_view::npos) aus.push_back({r, i, c});
        r = k->naechster;
    }
    return aus;
}

namespace {

std::vector<Marke> Marken(CKalView& v, CKalDoc* doc, std::u16string_view zeichen, bool aufschirm) {
    return Mark_Saetze(v, doc, zeichen, aufschirm);
}

void Marke_Weg(CKalDoc* doc, const FarRef& r) {
    if (SatzKopf* k = Get_Satz(r, doc)) k->markzeichen = u' ';
}

// The position of the record zeile rows below the top, or 0 when the top's
// position is not known.
int Top_Plus(const CKalView& v, CKalDoc* doc, int zeile) {
    const bool bekannt = v.m_topnummer > 0 || v.m_topsatz == doc->m_erstsatz;
    return bekannt && v.m_topnummer + zeile >= 0 ? v.m_topnummer + zeile : 0;
}

// A new header linked by modus at pos with the text (n characters; null text
// and n < 0: a placeholder of that length), numbered ZEILNUM_TEMP. Records with
// text get an undo insert item. Null when no memory could be had.
FarRef Neuer_Kopf(CKalDoc* doc, int modus, const FarRef& pos, const char16_t* text, int n, uint8_t satzende,
                  uint8_t anzeige) {
    FarRef t = nullref;
    if (n > 0) {
        t = Mem_StoreText(text, n, doc);
        if (Ref_Null(t)) return nullref;
    }
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(doc, &k);
    if (Ref_Null(r) || !k) {
        if (n > 0) Mem_FreeZellen(t, n, doc);
        return nullref;
    }
    k->text = t;
    k->text2 = nullref;
    k->laenge = static_cast<int16_t>(n);
    k->markzeichen = u' ';
    k->markbits = k->selebits = k->listart = 0;
    Einf_Satz(doc, modus, r, pos);
    if ((k = Get_Satz(r, doc)) != nullptr) {
        k->zeilnum = ZEILNUM_TEMP;
        k->satzende = satzende;
        k->anzeige = anzeige;
    }
    if (n >= 0) Undo_EintrEinf(static_cast<int16_t>(n), 0, r, doc);
    return r;
}

// Takes the node's text (converted to the target's code) into puf; its length,
// or -1 when the node's record is gone.
int Quelltext(const CopyNode* node, CKalDoc* ziel, char16_t* puf, uint8_t* satzende) {
    CKalDoc* q = nullptr;
    const SatzKopf* k = Copy_QuellSatz(node, &q);
    if (!k) return -1;
    const int n = k->laenge;
    *satzende = k->satzende;
    if (n > 0 && Get_SatzText(node->satz, q, puf) != 0) return -1;
    if (n > 0 && !ziel->m_keinconv && !q->m_keinconv) Conv_Code(puf, n, ziel->m_code, q->m_code);
    return n;
}

char16_t* Puffer_Holen() {
    return static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen + 1)));
}

bool Im_Speicher(const SatzSpeicher* sp, const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (const auto& [stueck, bytes] : sp->m_memstuecke) {
        const auto* s = static_cast<const uint8_t*>(stueck);
        if (b >= s && b + sizeof(SatzKopf) <= s + bytes) return true;
    }
    return false;
}

} // namespace

// ---- the copy buffer -----------------------------------------------------

int Copy_PufferAnzahl() {
    int n = 0;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster)
        ++n;
    return n;
}

int Copy_PufferLeeren(bool c, bool m, bool r) {
    int n = 0;
    for (uint32_t h = copyliste.kopf; h;) {
        CopyNode* node = CopyNode_Zeiger(h);
        h = node->naechster;
        const char16_t z = node->zeichen;
        if ((z == u'C' && c) || (z == u'M' && m) || (z == u'R' && r)) {
            CopyNode_Aush(node);
            CopyNode_Frei(node);
            ++n;
        }
    }
    return n;
}

const SatzKopf* Copy_QuellSatz(const CopyNode* node, CKalDoc** quelle) {
    if (!node || node->arbnr < 0 || node->arbnr >= DOKTAB_SLOTS) return nullptr;
    CKalDoc* q = doktab[node->arbnr];
    if (!q || q->m_doknum != node->arbnr) return nullptr;
    // The area may have been emptied since C: its old handles and offsets then
    // name nothing, so they are checked against its store before use.
    const FarRef& r = node->satz;
    if (Ref_Art(r) == SATZ_MEM) {
        if (!memblocktab[r.adr >> 16] || !Im_Speicher(q, Mem_Adresse(r.adr))) return nullptr;
    } else if (Ref_Art(r) == SATZ_PAG) {
        const uint64_t off = Ref_Offset(r);
        if (q->m_pagehandle < 0 || off < static_cast<uint64_t>(q->m_pagbasis) ||
            off + sizeof(SatzKopf) > static_cast<uint64_t>(q->m_pagende))
            return nullptr;
    } else {
        return nullptr;
    }
    const SatzKopf* k = Get_Satz(r, q);
    if (!k || k->kennung != 'S' || k->frei != 0 || k->besitzer != static_cast<uint8_t>(q->m_doknum & 0xFF) ||
        k->laenge < 0 || k->zeilnum != node->zeilnum)
        return nullptr;
    if (quelle) *quelle = q;
    return k;
}

int Copy_PufferEinf(CKalDoc* doc, const FarRef& nach, FarRef* erster, int* fehlend) {
    if (erster) *erster = nullref;
    if (fehlend) *fehlend = 0;
    char16_t* puf = Puffer_Holen();
    if (!puf) return 1;
    const FarRef folge = Ref_Null(nach) ? doc->m_erstsatz : Get_NextSatz(nach, doc, nullptr);
    Init_EinfNumer(doc, nach);
    FarRef letzt = nach;
    int rc = 0;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster) {
        uint8_t satzende = SATZEND_AREA;
        const int n = Quelltext(CopyNode_Zeiger(h), doc, puf, &satzende);
        if (n < 0) {
            if (fehlend) ++*fehlend;
            continue;
        }
        const FarRef neu = Neuer_Kopf(doc, Ref_Null(letzt) ? 1 : 4, letzt, puf, n, satzende, 0);
        if (Ref_Null(neu)) {
            rc = 3014;
            break;
        }
        if (erster && Ref_Null(*erster)) *erster = neu;
        letzt = neu;
        doc->Set_Modif();
    }
    if (letzt != nach) Numer_EingefSaetze(doc, folge, 0);
    Mem_FreeTab(puf);
    return rc;
}

int Copy_PufferUeberschreib(CKalView* view, const FarRef& ab, int* fehlend) {
    if (fehlend) *fehlend = 0;
    CKalDoc* doc = view->GetDocument();
    char16_t* puf = Puffer_Holen();
    if (!puf) return 1;
    FarRef ziel = ab;
    bool angehaengt = false;
    int rc = 0;
    for (uint32_t h = copyliste.kopf; h && rc == 0; h = CopyNode_Zeiger(h)->naechster) {
        uint8_t satzende = SATZEND_AREA;
        // The text is copied out before the target changes: the source stays as it is,
        // whatever area it lies in.
        const int n = Quelltext(CopyNode_Zeiger(h), doc, puf, &satzende);
        if (n < 0) {
            if (fehlend) ++*fehlend;
            continue;
        }
        SatzKopf* k = Get_Satz(ziel, doc);
        if (k) {
            if (k->laenge < 0) k->laenge = LAENGE_OHNETEXT; // a placeholder target becomes a record
            k->markbits = static_cast<uint8_t>(k->markbits & ~view->m_viewbit);
            // The target's own per-character marks do not fit the new text: they go.
            if (Satztext_Ersetzen(doc, ziel, puf, n, SCHREIB_MODIF | SCHREIB_MARKENWEG, satzende)) {
                rc = 3014;
                break;
            }
            ziel = Get_NextSatz(ziel, doc, nullptr);
        } else {
            if (!angehaengt) {
                Init_EinfNumer(doc, doc->m_letztsatz);
                angehaengt = true;
            }
            const FarRef neu = Neuer_Kopf(doc, 5, nullref, puf, n, satzende, 0);
            if (Ref_Null(neu)) {
                rc = 3014;
                break;
            }
            doc->Set_Modif();
        }
    }
    if (angehaengt) Numer_EingefSaetze(doc, nullref, 0);
    Mem_FreeTab(puf);
    return rc;
}

void Satz_Loeschen(CKalDoc* doc, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return;
    const int frei = Undo_EintrLoesch(k->text, k->laenge, k->zeilnum, satz, doc, k->satzende);
    Unlink_Satz(doc, satz);
    if (frei) Mem_FreeSatz(satz, 1, doc);
    doc->Set_Modif();
}

int Copy_QuellenLoeschen(CKalDoc* ziel) {
    int n = 0;
    std::vector<CKalDoc*> geoeffnet;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster) {
        const CopyNode* node = CopyNode_Zeiger(h);
        if (node->zeichen != u'M') continue;
        CKalDoc* q = nullptr;
        if (!Copy_QuellSatz(node, &q)) continue;
        if (q != ziel && std::find(geoeffnet.begin(), geoeffnet.end(), q) == geoeffnet.end()) {
            Open_UndoKdo(q);
            geoeffnet.push_back(q);
        }
        Satz_Loeschen(q, node->satz);
        ++n;
    }
    for (CKalDoc* q : geoeffnet) {
        Close_Undo(q, 1);
        q->UpdateViews();
    }
    return n;
}

// ---- the check and the order of the phases --------------------------------

std::u16string_view Mark_Zeichen(const CKalDoc* doc) {
    return Is_Dateiliste(doc) ? MARKEN_LISTE : MARKEN_NORMAL;
}

bool Mark_Erlaubt(const CKalDoc* doc, char16_t c) {
    if (Is_Dateiliste(doc) && c == u'0' + doc->m_doknum) return false;
    return Mark_Zeichen(doc).find(c) != std::u16string_view::npos;
}

int CKalView::Mark_Pruefen(short* lief) {
    if (lief) *lief = 0;
    Reset_CodeFehler();
    CKalDoc* doc = GetDocument();
    if (!doc) return 0;
    bool marken = false, gemischt = false;
    char16_t cmr = 0;
    auto [r, n] = Mark_Bereich(*this, doc, false);
    for (int i = 0; i < n && !Ref_Null(r); ++i) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const char16_t c = k->markzeichen;
        if (c != u' ' && c != 0) {
            marken = true;
            if (!Mark_Erlaubt(doc, c)) {
                Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3006), Format_Zeilennummer(k->zeilnum, 4)));
                return 92;
            }
            if (c == u'C' || c == u'M' || c == u'R') {
                if (cmr && cmr != c) gemischt = true;
                cmr = c;
            }
        }
        r = k->naechster;
    }
    if (gemischt) return 93;
    if (!marken) return 0;
    // A command line may follow line commands only when it positions (+5, -3 ...).
    for (int i = 0; i < KDOFELD_LEN; ++i)
        if (m_kdofeld[i] != u' ' && m_kdofeld[i] != 0) {
            if (m_kdofeld[0] != u'+' && m_kdofeld[0] != u'-') return 94;
            break;
        }
    kalw::Ui().WaitCursor(true);
    Reset_SeleDok(3, 0);
    std::u16string text;
    Mark_UndoText(text);
    Open_UndoText(0, text.c_str(), doc);
    const int rc = Mark_Ausfuehren();
    Close_Undo(doc, 0);
    kalw::Ui().WaitCursor(false);
    if (lief) *lief = 1;
    Show_CodeFehler();
    return rc;
}

void CKalView::Mark_UndoText(std::u16string& text) {
    CKalDoc* doc = GetDocument();
    text = Get_ResString(MELD_3038);
    if (!doc) return;
    for (const Marke& m : Marken(*this, doc, MARKEN_ALLE, false)) {
        if (text.size() >= UNDOTEXT_MAX) break;
        const SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        text += m.zeichen;
        text += kalw::Str_Format(u"%d ", static_cast<int>(static_cast<uint32_t>(k->zeilnum) / 10000));
    }
    if (text.size() > UNDOTEXT_MAX) text.resize(UNDOTEXT_MAX);
    if (debugwrite) Trace_Text(kalw::Str_Format(u"(%2d) ", doc->m_doknum) + text, 6);
}

int CKalView::Mark_Ausfuehren() {
    CKalDoc* doc = GetDocument();
    if (!doc) return 0;
    int rc = Mark_Loeschen();
    if (!rc) rc = Mark_PufferLeeren();
    if (!rc) rc = Mark_Kopierpuffer();
    if (rc) return rc;
    if (Mark_HatZiel()) {
        rc = Mark_Ziele();
        // A listing's A lists a folder: the copy buffer is none of its business.
        // Copies that failed half-way keep their moved sources and the buffer.
        if (rc == 0 && !Is_Dateiliste(doc)) {
            Copy_QuellenLoeschen(doc);
            Copy_PufferLeeren(true, true, false);
        }
        return rc;
    }
    rc = Mark_Verbinden();
    if (!rc) rc = Mark_Einfuegen(0);
    if (!rc) rc = Mark_KleinGross();
    if (!rc) rc = Mark_SatzModus(m_eingabemodus == 1 ? 5 : 7);
    if (!rc) rc = Mark_Datei();
    if (!rc) rc = Mark_Fensterpos();
    return rc;
}

// ---- the phases ------------------------------------------------------------

int CKalView::Mark_Loeschen() {
    CKalDoc* doc = GetDocument();
    for (const Marke& m : Marken(*this, doc, u"D", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (!Ist_Platzhalter(k)) Satz_Loeschen(doc, m.satz);
    }
    return 0;
}

int CKalView::Mark_PufferLeeren() {
    CKalDoc* doc = GetDocument();
    const std::vector<Marke> m = Marken(*this, doc, u"*", false);
    if (m.empty()) return 0;
    Marke_Weg(doc, m.front().satz);
    Copy_PufferLeeren(true, true, true);
    Meld_ERRNr(MELD_3020);
    return 0;
}

int CKalView::Mark_Kopierpuffer() {
    CKalDoc* doc = GetDocument();
    if (Is_Dateiliste(doc)) return 0;
    int entfernt = 0;
    for (const Marke& m : Marken(*this, doc, u"CMR", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (Ist_Platzhalter(k)) continue;
        entfernt += Copy_PufferLeeren(m.zeichen != u'C', m.zeichen != u'M', m.zeichen != u'R');
        CopyNode* node = CopyNode_Neu();
        if (!node) return 3014;
        k = Get_Satz(m.satz, doc);
        node->arbnr = doc->m_doknum;
        node->zeichen = m.zeichen;
        node->zeilnum = k ? k->zeilnum : 0;
        node->satz = m.satz;
        CopyNode_Anh(node);
    }
    if (entfernt) Meld_MSGNr(MELD_3019);
    return 0;
}

int CKalView::Mark_HatZiel() {
    CKalDoc* doc = GetDocument();
    return Marken(*this, doc, Is_Dateiliste(doc) ? u"A" : u"ABO", false).empty() ? 0 : 1;
}

int CKalView::Mark_Ziele() {
    CKalDoc* doc = GetDocument();
    if (Is_Dateiliste(doc)) return Dateiliste_Anhaengen(this, doc);
    bool leer = false;
    int fehlend = 0;
    for (const Marke& m : Marken(*this, doc, u"ABO", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (!copyliste.kopf) {
            leer = true;
            continue;
        }
        int f = 0, rc = 0;
        if (m.zeichen == u'O') {
            rc = Copy_PufferUeberschreib(this, m.satz, &f);
        } else if (!Ist_Platzhalter(k)) {
            const FarRef vor = k->vorher;
            const bool oben = m.satz == m_topsatz;
            const int topalt = m_topnummer;
            FarRef erster = nullref;
            rc = Copy_PufferEinf(doc, m.zeichen == u'A' ? m.satz : vor, &erster, &f);
            if (m.zeichen == u'B' && oben && !Ref_Null(erster)) {
                Set_TopSatz(erster, topalt);
                Invalidate_View(true);
            }
        }
        fehlend += f;
        if (rc) return 3014;
    }
    if (leer) Meld_ERRNr(MELD_3018);
    if (fehlend) Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3036), static_cast<long>(fehlend)));
    return 0;
}

int CKalView::Mark_Verbinden() {
    CKalDoc* doc = GetDocument();
    char16_t* puf = nullptr;
    FarRef ziel = nullref; // the record the J directly before joined into
    for (const Marke& m : Marken(*this, doc, u"J", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        const FarRef vor = k->vorher;
        const SatzKopf* v = Get_Satz(vor, doc);
        if (Ist_Platzhalter(k) || !v || Ist_Platzhalter(v)) continue;
        const int la = v->laenge, lb = k->laenge;
        if (la + lb > maxsatzlen) {
            std::u16string a = Format_Zeilennummer(v->zeilnum, 4);
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3016), a, Format_Zeilennummer(k->zeilnum, 4)));
            continue;
        }
        if (!puf && !(puf = Puffer_Holen())) return 3014;
        if ((la > 0 && Get_SatzText(vor, doc, puf)) || (lb > 0 && Get_SatzText(m.satz, doc, puf + la)))
            continue;
        // A run of J marks joins into one record with one modify item: the
        // joined record is not booked again.
        const unsigned char undovorher = undoaus;
        if (ziel == vor) undoaus = 1;
        const int rc = Satztext_Ersetzen(doc, vor, puf, la + lb, SCHREIB_MODIF);
        undoaus = undovorher;
        if (rc) {
            Mem_FreeTab(puf);
            return 3014;
        }
        Satz_Loeschen(doc, m.satz);
        ziel = vor;
    }
    if (puf) Mem_FreeTab(puf);
    return 0;
}

int CKalView::Mark_Einfuegen(int modus3) {
    CKalDoc* doc = GetDocument();
    if (!modus3 && Is_Dateiliste(doc)) return Dateiliste_Lesen(this, doc);
    std::vector<Marke> ziele;
    if (modus3) {
        FarRef r = m_topsatz;
        for (int i = 0; i < m_bildsaetze && !Ref_Null(r); ++i) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (!k) break;
            if (k->anzeige == SATZMODUS_I) ziele.push_back({r, i, u'I'});
            r = k->naechster;
        }
    } else {
        ziele = Marken(*this, doc, u"0123456789I", true);
    }
    int erstzeile = -1, eingefuegt = 0, einfuegungen = 0, zeilenplus = 0;
    for (const Marke& m : ziele) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        const int n = m.zeichen == u'I' ? EINF_ZEILEN : m.zeichen - u'0';
        if (n <= 0) continue;
        if (m.zeichen == u'I') k->anzeige = SATZMODUS_I;
        const bool oben = m.satz == m_topsatz;
        const int topalt = m_topnummer;
        Init_EinfNumer(doc, k->vorher);
        FarRef erster = nullref;
        for (int j = 0; j < n; ++j) {
            const FarRef neu =
                Neuer_Kopf(doc, 3, m.satz, nullptr, LAENGE_OHNETEXT, SATZEND_AREA, SATZMODUS_X);
            if (Ref_Null(neu)) return 3014;
            if (Ref_Null(erster)) erster = neu;
        }
        Numer_EingefSaetze(doc, m.satz, 0);
        if (oben) Set_TopSatz(erster, topalt);
        if (erstzeile < 0) erstzeile = m.zeile + zeilenplus;
        zeilenplus += n;
        eingefuegt += n;
        ++einfuegungen;
    }
    // Lines inserted far down would open below the window: it follows them.
    if (eingefuegt && erstzeile > 0 && m_bildsaetze - erstzeile < eingefuegt + einfuegungen)
        Scroll_Win(4, erstzeile - 1, 0);
    return 0;
}

int CKalView::Mark_KleinGross() {
    CKalDoc* doc = GetDocument();
    char16_t* puf = nullptr;
    for (const Marke& m : Marken(*this, doc, u"LU", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        const int n = k->laenge;
        if (n <= 0) continue;
        if (!puf && !(puf = Puffer_Holen())) return 3014;
        if (Get_SatzText(m.satz, doc, puf)) continue;
        if (m.zeichen == u'L')
            Conv_LowerCode(puf, puf, n, doc->m_code);
        else
            Conv_UpperCode(puf, puf, n, doc->m_code);
        if (Satztext_Ersetzen(doc, m.satz, puf, n, SCHREIB_MODIF)) {
            Mem_FreeTab(puf);
            return 3014;
        }
    }
    if (puf) Mem_FreeTab(puf);
    return 0;
}

int CKalView::Mark_SatzModus(int flags) {
    CKalDoc* doc = GetDocument();
    if (!doc) return 0;
    if ((flags & 4) && !m_hexa) Mark_HexaOben();
    for (const Marke& m : Marken(*this, doc, u"XSH", false)) {
        const int bit = m.zeichen == u'X' ? 1 : m.zeichen == u'S' ? 2 : 4;
        if (!(flags & bit)) continue;
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (!Ist_Platzhalter(k)) k->anzeige = bit == 1 ? SATZMODUS_X : bit == 2 ? SATZMODUS_S : SATZMODUS_H;
    }
    return 0;
}

void CKalView::Mark_HexaOben() {
    CKalDoc* doc = GetDocument();
    const std::vector<Marke> h = Marken(*this, doc, u"H", true);
    if (h.empty()) return;
    const int hoehe = doc->m_code == codeunicode ? 5 : 3;
    const int letzte = h.back().zeile;
    if (static_cast<int>(h.size()) * hoehe >= m_bildsaetze - letzte)
        Set_TopSatz(h.front().satz, Top_Plus(*this, doc, h.front().zeile));
}

int CKalView::Mark_Datei() {
    CKalDoc* doc = GetDocument();
    if (Is_Dateiliste(doc)) return Dateiliste_Datei(this, doc);
    for (const Marke& m : Marken(*this, doc, u"FNEK", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        switch (m.zeichen) {
        case u'F':
            k->markbits = static_cast<uint8_t>(k->markbits | m_viewbit);
            break;
        case u'N':
            k->markbits = static_cast<uint8_t>(k->markbits & ~m_viewbit);
            break;
        case u'E': {
            if (Ist_Platzhalter(k)) break;
            const int ende = k->satzende == SATZEND_CONT ? SATZEND_AREA : SATZEND_CONT;
            const int n = k->laenge;
            char16_t* puf = Puffer_Holen();
            if (!puf) return 3014;
            // Stored anew so that the undo entry of the pass keeps the old record end.
            const int rc = (n > 0 && Get_SatzText(m.satz, doc, puf))
                               ? 0
                               : Satztext_Ersetzen(doc, m.satz, puf, n, SCHREIB_MODIF, ende);
            Mem_FreeTab(puf);
            if (rc) return 3014;
            break;
        }
        case u'K': {
            if (k->laenge <= 0) break;
            const int n = std::min<int>(k->laenge, KDOFELD_LEN);
            char16_t* puf = Puffer_Holen();
            if (!puf) return 3014;
            Get_SatzText(m.satz, doc, puf);
            std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
            std::copy_n(puf, n, m_kdofeld);
            Mem_FreeTab(puf);
            Conv_Code(m_kdofeld, n, codeunicode, doc->m_code);
            doc->UpdateViews();
            return 200;
        }
        default:
            break;
        }
    }
    return 0;
}

int CKalView::Mark_Fensterpos() {
    CKalDoc* doc = GetDocument();
    for (const Marke& m : Marken(*this, doc, u"+-", true)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (Ist_Platzhalter(k)) continue;
        if (m.zeichen == u'+') {
            Set_TopSatz(m.satz, Top_Plus(*this, doc, m.zeile));
            return 0;
        }
        m_langversatz = 0;
        const int zeilen = m_datenzeilen - (m_skala ? 1 : 0);
        int summe = Get_SatzZeilen(m.satz, this, doc);
        FarRef top = m.satz;
        int zurueck = 0;
        for (FarRef r = k->vorher; !Ref_Null(r);) {
            const int z = Get_SatzZeilen(r, this, doc);
            if (summe + z > zeilen) break;
            summe += z;
            top = r;
            ++zurueck;
            r = Get_PrevSatz(r, doc, nullptr);
        }
        Set_TopSatz(top, Top_Plus(*this, doc, m.zeile - zurueck));
        return 0;
    }
    return 0;
}

// ---- tidying the records shown -----------------------------------------------

int CKalView::Check_WinSaetze(int modus) {
    CKalDoc* doc = GetDocument();
    if (!doc || !Get_Satz(m_topsatz, doc)) return 0;
    const int anzahl = 9 * m_bildsaetze;
    std::vector<FarRef> saetze;
    saetze.reserve(static_cast<size_t>(std::max(anzahl, 0)));
    FarRef r = m_topsatz;
    for (int i = 0; i < anzahl && !Ref_Null(r); ++i) {
        saetze.push_back(r);
        r = Get_NextSatz(r, doc, nullptr);
    }
    int geaendert = 0;
    auto platz_weg = [&](const FarRef& x) {
        Unlink_Satz(doc, x);
        Mem_FreeSatz(x, 1, doc);
        geaendert = 1;
    };
    if (modus == 2 || modus == 3) {
        for (const FarRef& x : saetze) {
            SatzKopf* k = Get_Satz(x, doc);
            if (!k) continue;
            if (k->anzeige) {
                k->anzeige = 0;
                geaendert = 1;
            }
            if (k->laenge == LAENGE_OHNETEXT || (modus == 3 && k->laenge == LAENGE_BILDPLATZ)) platz_weg(x);
        }
        return geaendert;
    }
    if (modus == 4) {
        for (const FarRef& x : saetze) {
            const SatzKopf* k = Get_Satz(x, doc);
            if (k && k->laenge == LAENGE_MARKIERT) platz_weg(x);
        }
        return geaendert;
    }
    if (modus != 1) return 0;
    // An insertion goes on only when its last line got text.
    bool weiter = false;
    for (const FarRef& x : saetze) {
        SatzKopf* k = Get_Satz(x, doc);
        if (!k || k->anzeige != SATZMODUS_I) continue;
        const SatzKopf* v = Get_Satz(k->vorher, doc);
        if (v && v->laenge >= 0)
            weiter = true;
        else if ((k = Get_Satz(x, doc)) != nullptr)
            k->anzeige = 0;
    }
    int zeile = 0;
    for (const FarRef& x : saetze) {
        SatzKopf* k = Get_Satz(x, doc);
        const int hier = zeile++;
        if (!k) continue;
        if (k->laenge == LAENGE_OHNETEXT || k->laenge == LAENGE_BILDPLATZ) {
            if (k->markzeichen == u' ' || k->markzeichen == 0)
                platz_weg(x);
            else
                k->laenge = LAENGE_MARKIERT;
            continue;
        }
        if (k->anzeige == SATZMODUS_X || k->anzeige == SATZMODUS_H) k->anzeige = 0;
        if (k->anzeige != SATZMODUS_S) continue;
        k->anzeige = 0;
        if (Satz_Teilen(x, hier)) return 3014;
    }
    if (weiter && Mark_Einfuegen(1)) return 3014;
    return 0;
}

// Splits the record of screen position zeile at the cursor column when the
// cursor stands in its data. 0, or 1 when storing failed.
int CKalView::Satz_Teilen(const FarRef& satz, int zeile) {
    CKalDoc* doc = GetDocument();
    if (zeile != m_curszeile || m_imkdofeld || m_inmarkspalte) return 0;
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return 0;
    const int n = k->laenge;
    const uint8_t satzende = k->satzende;
    const int anzlaenge =
        zeile < static_cast<int>(m_zeiltab.size()) && m_zeiltab[static_cast<size_t>(zeile)].satz == satz
            ? m_zeiltab[static_cast<size_t>(zeile)].laenge
            : n;
    const int spalte = m_cursspalte;
    if (spalte <= 0 || spalte >= anzlaenge) return 0;
    std::vector<char16_t> text(static_cast<size_t>(satzpuflen) + 1), anz(static_cast<size_t>(satzpuflen) + 1);
    std::vector<char> arten(static_cast<size_t>(satzpuflen) + 2);
    if (Get_SatzText(satz, doc, text.data())) return 0;
    int pos = spalte;
    if (!m_hexa) {
        Expand_Tabs(anz.data(), text.data(), arten.data(), nullptr, n, satzpuflen, m_tabweite,
                    doc->m_fuellzeichen, this, doc);
        pos = Get_TextPosAusAnzPos(spalte, arten.data());
    }
    if (pos <= 0 || pos >= n) return 0;
    const FarRef folge = Get_NextSatz(satz, doc, nullptr);
    Init_EinfNumer(doc, satz);
    const FarRef neu = Neuer_Kopf(doc, 4, satz, text.data() + pos, n - pos, satzende, 0);
    if (Ref_Null(neu)) return 1;
    if (Satztext_Ersetzen(doc, satz, text.data(), pos, SCHREIB_MODIF)) return 1;
    doc->Set_Modif();
    Numer_EingefSaetze(doc, folge, 0);
    return 0;
}

void Reset_Kopierpuffer() {
    Copy_PufferLeeren(true, true, true);
}
KALW_MODULRESET(RESET_KOPIERPUFFER, Reset_Kopierpuffer)
