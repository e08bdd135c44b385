// The procedure runtime shared by DO, INPUT, PROC, IF and GOTO: the level
// tables, the context check, the runner of one command line with the follow-up
// it may leave, the data-line writer, the area lists and the liveness test of
// kept record references.
//
// A follow-up runs while folgeaktion is still set, so IF, DO and another
// follow-up inside it are refused (3399): follow-ups never chain, and nesting
// grows only through DO levels, which PROZSTUFE_MAX bounds.
#include "interp/prozedur.h"

#include "commands/status.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "interp/satzhilf.h"
#include "platform/format.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

CKalDoc* prozarbtab[PROZSTUFE_MAX] = {};
CKalDoc* dataarbtab[DATASTUFE_MAX + 1] = {};
int prozzeilnum = 0;
const char16_t* prozzeile = nullptr;
char16_t loopzeichen = u' ';
int loopwert = 0;

FarRef prozzeilref{};
FarRef gotoziel{};
CKalDoc* gotoarb = nullptr;
ProzHalt prozhalt;

namespace {

constexpr int STATUSMELDSTUFE = 2;  // above it every printed line is followed by the STATUS listing

bool Druckt(const CKalDoc* prozdoc) {
    return prozdoc && prozdoc->m_proz.prozdruck && !prozdoc->m_kodiert;
}

// "cmd: " or "dta: " and the line, in the procedure's code. 1 when the output was cancelled.
int Druck_Zeile(const char16_t* prefix, const char16_t* zeile, const CKalDoc* prozdoc) {
    std::u16string t(prefix);
    t += zeile;
    return Prot_CodeText(t.c_str(), static_cast<int>(t.size()), 1, prozdoc->m_format.code);
}

void Druck_Status(const CKalDoc* prozdoc) {
    if (!Druckt(prozdoc) || meldstufe <= STATUSMELDSTUFE) return;
    char16_t flsip[] = u"FLSIP";
    Kdo_Aufruf(Kdo_Status, nullptr, static_cast<KdoZiel*>(nullptr), u"X", flsip, 5);
}

bool Beginnt_Ohne(const char16_t* text, std::u16string_view wort) {
    if (!Is_KdoPrefix(text[0])) return false;
    for (size_t i = 0; i < wort.size(); ++i) {
        char16_t c = text[i + 1];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != wort[i]) return false;
    }
    return true;
}

} // namespace

bool Check_ProzModus(int modus) {
    switch (modus) {
    case 0:
        if (prozstufe > 0) return true;
        Meld_ERRNr(MELD_3175);
        return false;
    case 1:
        if (batchmodus) return true;
        Meld_ERRNr(MELD_3176);
        return false;
    default:
        if (prozstufe > 0 || batchmodus) return true;
        Meld_ERRNr(MELD_3175);
        return false;
    }
}

KdoZiel* Get_LaufView(CKalDoc* area) {
    if (!area) return nullptr;
    if (KdoZiel* v = Get_ErstesZiel(area)) return v;
    if (!area->m_laufview) {
        try {
            area->m_laufview = std::make_shared<KdoZiel>(area);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return area->m_laufview.get();
}

short Ausf_ProzZeile(const char16_t* zeile, CKalDoc* datadoc, int32_t zeilnum, CKalDoc* prozdoc) {
    prozzeilnum = zeilnum;
    prozzeile = zeile;
    if (Druckt(prozdoc) && Druck_Zeile(u"cmd: ", zeile, prozdoc)) return 1;
    KdoZiel* view = Get_LaufView(datadoc);
    if (!view) return 1;

    std::array<char16_t, KDOTEXT_LEN> feld{};
    for (int i = 0; i < KDOTEXT_LEN - 1 && zeile[i]; ++i)
        feld[static_cast<size_t>(i)] = zeile[i];
    // A nested DO sets its own procedure area; the outer line gets its own back.
    CKalDoc* vorher = laufprozarb;
    laufprozarb = prozdoc;
    view->m_kdo.prozzeile.Setze(prozdoc, prozzeilref);
    short rc = Ausf_KdoZeile(*view, feld.data(), KDOMODUS_INTERN, nullptr);

    if (folgeaktion == 2) {
        if (Beginnt_Ohne(folgetext, u"INPUT") || Beginnt_Ohne(folgetext, u"DO")) {
            rc = PROZ_ERGEBNIS_DO;
        } else {
            std::array<char16_t, KDOTEXT_LEN> folge{};
            for (int i = 0; i < KDOTEXT_LEN - 1 && folgetext[i]; ++i)
                folge[static_cast<size_t>(i)] = folgetext[i];
            rc = Ausf_KdoZeile(*view, folge.data(), KDOMODUS_INTERN, nullptr);
        }
    } else if (folgeaktion == 1) {
        const std::u16string daten = folgetext;
        folgeaktion = 0;
        if (const short frc = Einf_DatenZeile(daten.c_str(), datadoc, prozdoc)) rc = frc;
    }
    folgeaktion = 0;
    laufprozarb = vorher;
    Druck_Status(prozdoc);
    return rc;
}

short Einf_DatenZeile(const char16_t* zeile, CKalDoc* datadoc, CKalDoc* prozdoc) {
    if (Druckt(prozdoc) && Druck_Zeile(u"dta: ", zeile, prozdoc)) return 1;
    const char16_t* p = zeile;
    while (*p == u' ')
        ++p;
    const bool hinterprefix = Is_KdoPrefix(*p);
    const char16_t* daten = hinterprefix ? p + 1 : zeile;
    int laenge = 0;
    while (daten[laenge])
        ++laenge;

    // Positioning puts the next line exactly where it points; after that each
    // line goes one step on. An emptied area starts at its insertion line again.
    // Summed in 64 bits: a number near the top must not wrap; past ZEILNUM_MAX
    // the area is renumbered below anyway.
    if (datadoc->m_proz.datengeschrieben && datadoc->m_liste.satzanz > 0)
        datadoc->m_format.zeilschritt[0] = static_cast<int32_t>(std::min<int64_t>(
            static_cast<int64_t>(datadoc->m_format.zeilschritt[0]) + datadoc->m_format.zeilschritt[1],
            INT32_MAX));
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    const int rc = Einf_SatzMitNummer(datadoc->m_format.zeilschritt[0], daten, laenge, datadoc, SATZEND_AREA,
                                      nullptr, hinterprefix ? 0 : 1, nullptr);
    undoaus = undovorher;
    if (rc) return PROZ_DATENFEHLER;
    datadoc->m_proz.datengeschrieben = 1;
    if (datadoc->m_format.zeilschritt[0] > ZEILNUM_MAX) datadoc->m_neunumer = 1;
    Druck_Status(prozdoc);
    return 0;
}

std::u16string Liste_Arbeitsbereiche(int art) {
    std::u16string aus;
    auto nummer = [&aus](const CKalDoc* d) {
        if (d) aus += kalw::Str_Format(u"%d ", static_cast<int>(d->m_doknum));
    };
    if (art < 12) {
        for (int n = 0; n < ARB_USERANZ; ++n) {
            const CKalDoc* d = doktab[n];
            bool ja = false;
            switch (art) {
            case ARBLISTE_FREI:
                ja = d && d->m_liste.satzanz == 0;
                break;
            case ARBLISTE_BENUTZT:
                ja = d && d->m_liste.satzanz > 0;
                break;
            case ARBLISTE_UNBENUTZT:
                ja = !d;
                break;
            case ARBLISTE_PROZ:
                ja = d && d->m_proz.alsproz;
                break;
            case ARBLISTE_DATEN:
                ja = d && d->m_proz.alsdaten;
                break;
            default:
                break;
            }
            if (ja) aus += kalw::Str_Format(u"%d ", n);
        }
    } else if (art == ARBLISTE_DATENSTACK) {
        for (int i = 0; i < datastufe && i <= DATASTUFE_MAX; ++i)
            nummer(dataarbtab[i]);
    } else {
        for (int i = 0; i < prozstufe && i < PROZSTUFE_MAX; ++i)
            nummer(prozarbtab[i]);
    }
    if (aus.empty()) aus = Get_ResString(MELD_3181);
    return aus;
}

int Meld_ArbBelegt(CKalDoc* area) {
    const std::u16string als = Get_ResString(area->m_proz.alsproz ? MELD_3179 : MELD_3178);
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3177), static_cast<int>(area->m_doknum), als));
    return 0;
}

void Reset_ProzDatenArb() {
    // Every slot: INPUT and internal areas serve as procedure areas too.
    for (CKalDoc* d : doktab) {
        if (!d) continue;
        d->m_proz.alsdaten = d->m_proz.alsproz = 0;
        if (KdoZiel* v = Get_ErstesZiel(d)) v->Check_WinSaetze(3);
        d->UpdateViews();
    }
}

void Reset_GotoCache(CKalDoc* area) {
    if (area) area->m_proz.gotocache.reset();
}

bool Satz_Lebt(const FarRef& ref, CKalDoc* area) {
    if (!area) return false;
    if (Ref_Art(ref) == SATZ_MEM) {
        const uint32_t block = ref.adr >> 16;
        if (block == 0 || !memblocktab[block]) return false;
    } else if (Ref_Art(ref) != SATZ_PAG) {
        return false;
    }
    const SatzKopf* k = Get_Satz(ref, area);
    return k && k->kennung == 'S' && k->frei == 0 &&
           k->besitzer == static_cast<uint8_t>(area->m_doknum & 0xFF) && k->laenge != LAENGE_UNLINKED;
}

void Merk_Folgeaktion(KdoZiel* view, const char16_t* param, int laenge, int doppelpunkt) {
    folgeaktion = 0;
    if (!folgetext || pufgroesse1 < 1) return;
    const size_t platz = static_cast<size_t>(pufgroesse1 - 1);
    auto merken = [platz](const char16_t* t, size_t n) {
        n = std::min(n, platz);
        std::copy_n(t, n, folgetext);
        folgetext[n] = 0;
    };
    const int i = doppelpunkt + 1;
    if (i < laenge && Is_KdoPrefix(param[i]) && !(i + 1 < laenge && Is_KdoPrefix(param[i + 1]))) {
        folgeaktion = 2;
        merken(param + i, static_cast<size_t>(laenge - i));
        return;
    }
    folgeaktion = 1;
    // A data line keeps the blanks the user wrote: it comes from the raw text.
    if (view && view->m_kdo.roh && param == view->m_kdo.param && doppelpunkt < KDOTEXT_LEN) {
        const char16_t* roh = view->m_kdo.roh + view->m_kdo.pos[doppelpunkt] + 1;
        merken(roh, std::char_traits<char16_t>::length(roh));
    } else {
        merken(param + std::min(i, laenge), static_cast<size_t>(std::max(0, laenge - i)));
    }
}
