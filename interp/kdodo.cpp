// DO runs the records of a procedure area line by line against the area it was
// issued in, once per loop value; END closes a data level that PROC opened.
// DO n[,][(values)][symbol[=begin[,end[,[-]step]]][L]][P[F]]; DO In for the
// internal area 50+n; DO P / DO N switch printing of the running procedure.
//
// The executor keeps references to the procedure's records between lines. A
// line may change the procedure area (a command aimed at it, a message handled
// by the pump), so the references are only followed while the area's shape is
// unchanged or the record is still a live one; otherwise the run continues
// behind the current line's number. The state a nested DO overwrites (the
// pending GOTO and RETURN, the loop value, the current line) is given back to
// the outer level when the inner one ends.
#include "core/shelldienste.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdokontext.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "interp/prozedur.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// What a changed procedure area shows at once: count and both ends.
struct Gestalt {
    int satzanz = 0;
    FarRef erst{}, letzt{};
    explicit Gestalt(const CKalDoc* d)
        : satzanz(d->m_liste.satzanz), erst(d->m_liste.erstsatz), letzt(d->m_liste.letztsatz) {}
    bool operator==(const Gestalt&) const = default;
};

// The state of the level that issued a nested DO, given back when it ends.
struct AeussereStufe {
    FarRef zeilref = prozzeilref;
    FarRef ziel = gotoziel;
    CKalDoc* zielarb = gotoarb;
    unsigned char ende = prozende;
    char16_t symbol = loopzeichen;
    int wert = loopwert;
    int32_t zeilnum = prozzeilnum;
    const char16_t* zeile = prozzeile;
    CKalDoc* daten = aktdataarb;
    KdoKontext kontext = *kdokontext;

    void Zurueck() const {
        prozzeilref = zeilref;
        gotoziel = ziel;
        gotoarb = zielarb;
        prozende = ende;
        loopzeichen = symbol;
        loopwert = wert;
        prozzeilnum = zeilnum;
        prozzeile = zeile;
        aktdataarb = daten;
        kdokontext->prozzeile = kontext.prozzeile;
        kdokontext->prozzeilnum = kontext.prozzeilnum;
        kdokontext->datadoc = kontext.datadoc;
        kdokontext->prozdoc = kontext.prozdoc;
    }
};

bool Code_Erlaubt(unsigned char code) {
    return code == codeansi || code == codeunix || code == codedos || code == codeunicode;
}

// The counter of lines since the last drain of the message queue.
void Pumpen() {
    if (pumpzaehler >= pumpintervall) {
        pumpzaehler = 0;
        Msg_Pump(0);
    }
    ++pumpzaehler;
    if (winupdmodus) {
        alleupdate = 1;
        Update_AlleArb();
    }
}

// The next loop value; false when the loop is over.
bool Naechster_Wert(CKalDoc* prozdoc, CKalDoc* datadoc) {
    const int32_t akt = prozdoc->m_proz.loopakt, end = prozdoc->m_proz.loopend,
                  step = prozdoc->m_proz.loopstep;
    // The test is made on the value before the step, so a step that misses the
    // end value gives one pass beyond it (1, 5, 9, 13 for 1 to 10 by 4).
    if (!((akt < end && step >= 0) || (akt > end && step <= 0))) return false;
    if (!prozdoc->m_proz.loopsaetze) {
        prozdoc->m_proz.loopakt = akt + step;
        return true;
    }
    const bool vor = step >= 0;
    FarRef r = Find_SatzZeilnum(datadoc, akt, vor ? 1 : 2, 0);
    SatzKopf* k = Get_Satz(r, datadoc);
    if (!k) return false;
    int n = std::abs(step);
    if (k->zeilnum != akt) --n;
    while (n > 0) {
        r = vor ? Get_NextSatz(r, datadoc, &k) : Get_PrevSatz(r, datadoc, &k);
        if (!k) return false;
        if (k->laenge >= 0) --n;
    }
    prozdoc->m_proz.loopakt = k->zeilnum;
    return true;
}

// The first non-blank character of a command line: a command prefix not followed
// (after blanks) by another one.
bool Ist_KdoZeile(const char16_t* p) {
    if (!Is_KdoPrefix(*p)) return false;
    ++p;
    while (*p == u' ')
        ++p;
    return !Is_KdoPrefix(*p);
}

// The record to run after the line of record satz (line number zeilnum): a
// pending GOTO target, else the next record. Both are followed only when the
// area kept its shape during the line or the record is still a live one.
FarRef Naechste_Zeile(CKalDoc* prozdoc, const FarRef& satz, int32_t zeilnum, const Gestalt& vorher) {
    const bool unveraendert = Gestalt(prozdoc) == vorher;
    FarRef naechste;
    if (!Ref_Null(gotoziel) && gotoarb == prozdoc && (unveraendert || Satz_Lebt(gotoziel, prozdoc)))
        naechste = gotoziel;
    else if (unveraendert || Satz_Lebt(satz, prozdoc))
        naechste = Get_NextSatz(satz, prozdoc, nullptr);
    else // the line took its own record away: go on behind its number
        naechste = zeilnum < ZEILNUM_MAX ? Find_SatzZeilnum(prozdoc, zeilnum + 1, 1, 0) : nullref;
    gotoziel = nullref;
    gotoarb = nullptr;
    return naechste;
}

// DIALOG suspends the run: where it continues, once.
void Merk_Halt(const FarRef& naechste, CKalDoc* prozdoc) {
    dialogunterbr = 0;
    prozhalt =
        ProzHalt{naechste,          aktdataarb, prozdoc,  aktdataarb ? aktdataarb->m_doknum : short{-1},
                 prozdoc->m_doknum, datastufe,  prozstufe};
}

// One level's run over all loop values. Returns DO's result. The record loop
// stays in one piece so that the order of its steps (substitute, pump, run, then
// decide the next record) can be read off directly.
short Lauf(CKalDoc* prozdoc, CKalDoc* datadoc, std::vector<char16_t>& puf) {
    short ergebnis = 0;
    const short dix = datastufe;
    for (;;) {
        if (interrzaehler) break;
        FarRef satz = prozdoc->m_liste.erstsatz;
        if (dialogfortsetz) {
            dialogfortsetz = 0;
            const ProzHalt& h = prozhalt;
            const bool gleich = h.datennr >= 0 && h.datennr < DOKTAB_SLOTS && h.proznr >= 0 &&
                                h.proznr < DOKTAB_SLOTS && doktab[h.datennr] == h.datendoc &&
                                doktab[h.proznr] == h.prozdoc && h.prozdoc == prozdoc;
            if (!gleich) {
                Meld_ERR(u"Error Continuation Input-File");
                return 1;
            }
            aktdataarb = h.datendoc;
            datastufe = h.datastufe;
            prozstufe = h.prozstufe;
            satz = Satz_Lebt(h.naechste, prozdoc) ? h.naechste : nullref;
        }
        const ProzParamTab* tab = prozdoc->m_proz.hilfspuf.get();
        while (!Ref_Null(satz) && !interrzaehler) {
            SatzKopf* k = Get_Satz(satz, prozdoc);
            if (!k) break;
            const int32_t zeilnum = k->zeilnum;
            const int laenge = k->laenge;
            if (laenge < 0) {
                satz = k->naechster;
                continue;
            }
            prozzeilref = satz;
            // Taken before the pump: a message handled there may change the area too.
            const Gestalt vorher(prozdoc);
            if (laenge > 0 && Get_SatzText(satz, prozdoc, puf.data())) { // reported; the line is passed over
                satz = Get_NextSatz(satz, prozdoc, nullptr);
                continue;
            }
            const int n = Ersetze_ProzParam(puf.data(), laenge, tab);
            puf[static_cast<size_t>(n)] = 0;
            loopzeichen = prozdoc->m_proz.loopzeichen;
            loopwert = prozdoc->m_proz.loopakt;
            aktdataarb = dataarbtab[datastufe] ? dataarbtab[datastufe] : datadoc;
            Pumpen();
            const char16_t* p = puf.data();
            while (*p == u' ')
                ++p;
            kdokontext->datadoc = aktdataarb;
            kdokontext->prozdoc = prozdoc;
            kdokontext->prozzeile = p;
            kdokontext->prozzeilnum = zeilnum;

            short rc;
            if (Ist_KdoZeile(p)) {
                rc = Ausf_ProzZeile(p, aktdataarb, zeilnum, prozdoc);
                // @DO or @INPUT behind IF's colon runs here, outside the IF, at this
                // level; a line it runs may leave such a follow-up again.
                while (rc == PROZ_ERGEBNIS_DO && !prozabbruch && !prozende) {
                    const std::u16string folge = folgetext;
                    Pumpen();
                    rc = Ausf_ProzZeile(folge.c_str(), aktdataarb, zeilnum, prozdoc);
                }
                if (rc == PROZ_ERGEBNIS_DO) rc = 0;
            } else {
                rc = Einf_DatenZeile(puf.data(), aktdataarb, prozdoc);
            }
            if (rc > 1) {
                ergebnis = rc;
                prozende = 1;
            }
            if (rc == -1 || speichermangel) prozabbruch = 1;
            if (prozende) return ergebnis;
            if (prozabbruch) break;

            satz = Naechste_Zeile(prozdoc, satz, zeilnum, vorher);
            if (dialogmodus) {
                if (dialogunterbr) Merk_Halt(satz, prozdoc);
                break;
            }
        }
        if (prozende || dialogmodus || prozabbruch || interrzaehler) break;
        if (!Naechster_Wert(prozdoc, dataarbtab[dix] ? dataarbtab[dix] : datadoc)) break;
    }
    return ergebnis;
}

} // namespace

int Kdo_Do(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Ausf_Do(doc, view, kdowort, text, laenge);
}

int Kdo_End(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Ausf_End(doc, view, kdowort, text, laenge);
}

short Ausf_Do(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    if (view) view->m_kdo.prozzeile = nullref;
    prozzeilref = nullref;
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    const char16_t* p = arg.c_str();
    const char16_t c = Gross_Zeichen(*p);
    if (c == u'P') {
        if (laufprozarb) {
            laufprozarb->m_proz.prozdruck = 1;
            protdateiproz = Gross_Zeichen(p[1]) == u'F';
        }
        return 0;
    }
    if (c == u'N') {
        if (laufprozarb) laufprozarb->m_proz.prozdruck = 0;
        return 0;
    }

    if (!doc) return Meld_Fehler(MELD_3021); // the data area of the new level
    int nr = 0;
    const char16_t* rest = nullptr;
    int fehler = 0;
    if (c == u'I') {
        const int64_t n = Ausw_ZahlInt(p + 1, &rest, &fehler, nullptr);
        if (fehler || !rest || n < 1 || n > INTERN_ANZ) return Meld_Fehler(MELD_3021);
        nr = ARB_INTERNERST + static_cast<int>(n);
    } else {
        if (folgeaktion) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3399), kdowort ? kdowort : u"DO"));
            return 1;
        }
        if (dialogmodus) {
            // A copy: the time format comes from the same shared text buffer.
            Prot_ZeitText(std::u16string(Get_ResString(MELD_3173)).c_str());
            Meld_Stelle(nullptr);
            return 1;
        }
        if (!*p) return Meld_Fehler(MELD_3021);
        const int64_t n = Ausw_ZahlInt(p, &rest, &fehler, nullptr);
        if (fehler || !rest || n <= 0 || n == ARB_PROTOKOLL || n == ARB_DATENVORB || n >= DOKTAB_SLOTS)
            return Meld_Fehler(MELD_3021);
        nr = static_cast<int>(n);
    }
    CKalDoc* prozdoc = doktab[nr];
    if (!prozdoc) return Meld_Fehler(MELD_3021);
    if (!Code_Erlaubt(prozdoc->m_format.code)) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3370), nr));
        return 1;
    }
    if ((prozdoc->m_proz.alsproz || prozdoc->m_proz.alsdaten) && !dialogfortsetz) {
        Meld_ArbBelegt(prozdoc);
        return 1;
    }
    if (prozdoc == doc || prozdoc->m_liste.satzanz <= 0) return Meld_Fehler(MELD_3021);
    if (KdoZiel* v = Get_ErstesZiel(prozdoc))
        v->m_kdo.prozzeile = nullref;
    else if (prozdoc->m_laufview)
        prozdoc->m_laufview->m_kdo.prozzeile = nullref;
    if (*rest == u',') ++rest;
    if (Ausw_ProzParams(rest, &rest, prozdoc)) return Meld_Fehler(MELD_3021);
    const bool ausserhalb = prozstufe == 0 && batchmodus == 0;
    CKalDoc* datadoc = ausserhalb ? doc : (dataarbtab[datastufe] ? dataarbtab[datastufe] : doc);
    if (Ausw_DoSchleife(rest, prozdoc, datadoc)) return Meld_Fehler(MELD_3021);
    if (prozstufe >= PROZSTUFE_MAX) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_ZUTIEF), PROZSTUFE_MAX));
        return 1;
    }
    std::vector<char16_t> puf;
    try {
        puf.assign(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)) + 1, 0);
    } catch (const std::bad_alloc&) {
        return Meld_Fehler(3014);
    }

    // Open the level.
    Reset_GotoCache(prozdoc);
    const AeussereStufe aussen;
    dataarbtab[ausserhalb ? 0 : datastufe] = doc;
    if (doc) doc->m_proz.alsdaten = 1;
    speichermangel = 0;
    prozarbtab[prozstufe] = prozdoc;
    prozdoc->m_proz.alsproz = 1;
    ++prozstufe;
    gotoziel = nullref;
    gotoarb = nullptr;
    prozende = 0;

    const short ergebnis = Lauf(prozdoc, datadoc, puf);

    // Close it.
    Reset_GotoCache(prozdoc);
    prozzeilref = nullref;
    prozende = 0;
    prozdoc->m_proz.alsproz = 0;
    if (prozstufe > 0) --prozstufe;
    if (prozstufe == 0) {
        if (datastufe && Fokus_Ziel() && Fokus_Ziel()->Eigen_Dok()) {
            const int fokus = Fokus_Ziel()->Eigen_Dok()->m_doknum;
            if (fokus >= 0 && fokus <= ARB_PROTOKOLL) Aktiv_Arb(fokus);
        }
        if (!batchmodus) {
            if (doc) doc->m_proz.alsdaten = 0;
            datastufe = 0;
        }
        prozabbruch = 0;
        Reset_ProzDatenArb();
        if (!batchmodus) {
            alleupdate = 1;
            Update_AlleArb();
            if (endeanford) Dienst_ProgEnde();
        }
    }
    aussen.Zurueck();
    if (view) view->m_kdo.prozzeile = nullref;
    return ergebnis;
}

short Ausf_End(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    if (dialogmodus) return static_cast<short>(Ausf_Return(doc, view, kdowort, text, laenge));
    if (prozstufe == 0 && datastufe == 0 && !Check_ProzModus(1)) return 1;
    if (datastufe < 1) return static_cast<short>(Meld_Fehler(MELD_3180));
    if (CKalDoc* d = dataarbtab[datastufe]) d->m_proz.alsdaten = 0;
    dataarbtab[datastufe] = nullptr;
    --datastufe;
    return 0;
}
