// RENUMBER: gives the records of the area the line numbers start, start +
// step, ... Operand: [start[(step)]]; without a step the start's own last
// decimal gives it (1.5 numbers in steps of 0.1, 10 in steps of 1); without an
// operand the settings RenStart and RenStep. Placeholder records are removed
// first. Numbers never pass 9999.9999: the records beyond keep their numbers
// and the area is marked as numbered out of order. The interpreter's
// renumbering runs this with the keywords REN and DEN, the latter leaving the
// outline alone. Line numbers are not part of the undo entry.
#include "commands/renumber.h"

#include "commands/satztext_intern.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "fileio/leser.h"
#include "interp/zeilnum.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "interp/kdoziel.h"

#include <cstdint>

namespace {

constexpr int PLUGIN_ALLE = -255; // the four numbers of an outline event about the whole area
constexpr unsigned char NUMMER_UNGEORDNET = 2;

// The largest of 1, 10, 100, 1000 and 10000 units that divides the line number.
int32_t Schritt_AusStart(int32_t start) {
    int32_t schritt = 10000;
    while (schritt > 1 && start % schritt != 0)
        schritt /= 10;
    return schritt;
}

// Start and step from the operand. 0, or 1 when it cannot be read.
int Ren_Operand(const char16_t* text, CKalDoc* doc, int32_t& start, int32_t& schritt) {
    const char16_t* ende = nullptr;
    start = Ausw_Zeilennummer(text, nullptr, &ende, doc, 1);
    if (start <= 0 || !ende) return 1;
    if (*ende == u'(') {
        const char16_t* e2 = nullptr;
        schritt = Ausw_Zeilennummer(ende + 1, nullptr, &e2, doc, 0);
        return schritt <= 0 || !e2 || e2[0] != u')' || e2[1] != 0 ? 1 : 0;
    }
    if (*ende) return 1;
    schritt = Schritt_AusStart(start);
    return 0;
}

// True when a read just numbered the area start, 2 * start, ... (neunumervoraus)
// with start as the step, and the area still looks so: the same count and the
// same numbers on its first and last record. Its records then hold the numbers a
// renumbering would give them, and none is a placeholder.
bool Schon_Numeriert(CKalDoc* doc, int32_t start, int32_t schritt) {
    const NeuNumerVoraus& l = neunumervoraus;
    if (l.gerade != doc || l.schritt <= 0 || l.schritt != schritt || start != schritt ||
        l.anzahl != doc->m_liste.satzanz || static_cast<int64_t>(l.anzahl) * schritt > ZEILNUM_MAX)
        return false;
    const SatzKopf* erst = Get_Satz(doc->m_liste.erstsatz, doc);
    const SatzKopf* letzt = Get_Satz(doc->m_liste.letztsatz, doc);
    return erst && letzt && erst->laenge >= 0 && letzt->laenge >= 0 && erst->zeilnum == schritt &&
           letzt->zeilnum == l.anzahl * schritt;
}

} // namespace

int Loesche_LeerSaetze(CKalDoc* doc) {
    int entfernt = 0;
    FarRef r = doc->m_liste.erstsatz;
    while (!Ref_Null(r)) {
        const SatzKopf* kopf = Get_Satz(r, doc);
        if (!kopf) break;
        const FarRef naechster = kopf->naechster;
        if (kopf->laenge < 0) {
            Unlink_Satz(doc, r);
            Mem_FreeSatz(r, 0, doc); // a placeholder has no text
            entfernt = 1;
        }
        r = naechster;
    }
    return entfernt;
}

int Kdo_Renumber(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!doc) return 1;
    doc->m_outlinealt = 0;
    int32_t start = renstart, schritt = renstep;
    if (laenge > 0 && text && *text) {
        const std::u16string arg(text, static_cast<size_t>(laenge));
        if (Ren_Operand(arg.c_str(), doc, start, schritt)) return Satztext_ParamFehler();
    }
    if (start <= 0 || schritt <= 0) return Satztext_ParamFehler();
    if (doc->m_liste.satzanz == 0) return 0;

    const bool numeriert = Schon_Numeriert(doc, start, schritt);
    neunumervoraus.gerade = nullptr;
    if (!numeriert) Loesche_LeerSaetze(doc);
    doc->m_format.zeilschritt[1] = schritt;
    doc->m_zeilegesetzt = 0; // the numbering replaces what a line-number command set
    int64_t zeilnum = numeriert ? start + static_cast<int64_t>(doc->m_liste.satzanz) * schritt : start;
    bool komplett = true;
    for (FarRef r = numeriert ? nullref : doc->m_liste.erstsatz; !Ref_Null(r);) {
        SatzKopf* kopf = Get_Satz(r, doc);
        if (!kopf) break;
        if (zeilnum > ZEILNUM_MAX) {
            komplett = false;
            doc->m_leser.nummerstatus = NUMMER_UNGEORDNET;
            break;
        }
        kopf->zeilnum = static_cast<int32_t>(zeilnum);
        zeilnum += schritt;
        r = kopf->naechster;
    }
    if (komplett) doc->m_format.zeilschritt[0] = static_cast<int32_t>(zeilnum);
    // The empty records went: the host's lines of the markers may have moved.
    doc->Plugin_KorrZeilennr();

    if (embeddingmodus) {
        Outline_Aufbau(doc, OUTLINE_PLUGINNEU);
        doc->Plugin_AddOutline(PLUGIN_ALLE, PLUGIN_ALLE, PLUGIN_ALLE, PLUGIN_ALLE, u"refresh outline data");
    } else if (kdowort && kdowort[0] == u'R' && komplett) {
        Outline_Aufbau(doc, OUTLINE_NEUAUFBAU);
    }
    Syhili_CppKommentare(doc);
    doc->m_neumessen = 1;
    doc->UpdateViews();
    return 0;
}
