// The edits of the record store (core/textschreiber.h). The header takes a new text
// before the undo writer runs: the undo writer may reuse the header's page
// slot, and once it has taken the old text over, a header still naming that
// text would give it two owners. Written in this order, a header that cannot
// be resolved again leaves nothing behind. For the same reason every field read
// from a header is copied before the next call that may allocate.
#include "core/textschreiber.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/undo.h"
#include "interp/kdokontext.h"

#include <algorithm>
#include <cassert>
#include <string_view>

void Satz_MeldUeberlauf(CKalDoc* doc) {
    const char16_t* wort = kdokontext->kdowort ? kdokontext->kdowort : u"";
    std::u16string_view param;
    const char16_t* puffer = Kdo_ParamPuffer(*kdokontext);
    if (puffer && kdokontext->paramlaenge > 0)
        param =
            std::u16string_view(puffer, static_cast<size_t>(std::min(kdokontext->paramlaenge, KDOPARAM_LEN)));
    Meld_SatzlaengeUeber(doc, wort, param);
}

int Satztext_Ersetzen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int n, unsigned art,
                      int satzende) {
    if (!doc || n < 0) return 1;
    if (n > maxsatzlen) {
        Satz_MeldUeberlauf(doc);
        return 1;
    }
    const FarRef neu = (art & SCHREIB_MENGE) ? Mem_StoreTextMenge(text, n, doc) : Mem_StoreText(text, n, doc);
    if (Ref_Null(neu)) return 1;
    SatzKopf* k = Get_Satz(satz, doc);
    if (k && ((art & SCHREIB_MARKENWEG) || k->laenge != n) && !Ref_Null(Satz_Zusatz(*k).text2)) {
        Free_SatzText2(satz, doc); // the marks count one word a character of the old text
        k = Get_Satz(satz, doc);
    }
    if (!k) {
        Mem_FreeZellen(neu, n, doc);
        return 1;
    }
    const FarRef alt = k->text;
    const int16_t altlaenge = k->laenge;
    const uint8_t altende = k->satzende;
    const int32_t zeilnum = k->zeilnum;
    k->text = neu;
    k->laenge = static_cast<int16_t>(n);
    if (satzende >= 0) k->satzende = static_cast<uint8_t>(satzende);
    if (altlaenge == LAENGE_OHNETEXT) doc->m_liste.satzanz++; // a placeholder became a record
    Undo_EintrModif(alt, altlaenge, zeilnum, satz, doc, altende);
    if (altlaenge != n) doc->m_maxsatzgueltig = 0;
    if (art & SCHREIB_MODIF) doc->Set_Modif();
    if (art & SCHREIB_CHECK) Check_ProtSatz(text, n, zeilnum, doc, satz);
    return 0;
}

SatzAenderung Satz_Einfuegen(CKalDoc* doc, const NeuerSatz& neu, int modus, const FarRef& pos, unsigned art) {
    assert(neu.laenge <= maxsatzlen && (neu.laenge <= 0 || neu.text));
    SatzAenderung a;
    if (!doc || neu.laenge > maxsatzlen) return a;
    FarRef t = nullref;
    if (neu.laenge > 0 && Ref_Null(t = Mem_StoreText(neu.text, neu.laenge, doc))) return a;
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(doc, &k);
    if (Ref_Null(r) || !k) {
        if (neu.laenge > 0) Mem_FreeZellen(t, neu.laenge, doc);
        return a;
    }
    k->text = t; // a new header has no side block
    k->laenge = static_cast<int16_t>(neu.laenge);
    Einf_Satz(doc, modus, r, pos);
    if (!(k = Get_Satz(r, doc))) return a;
    k->zeilnum = neu.zeilnum;
    k->satzende = static_cast<uint8_t>(neu.satzende);
    k->anzeige = neu.anzeige;
    a = {0, r, k->vorher, k->naechster, false};
    if (neu.laenge >= 0) Undo_EintrEinf(static_cast<int16_t>(neu.laenge), neu.zeilnum, r, doc);
    if (neu.laenge >= 0 && (art & SCHREIB_MODIF)) doc->Set_Modif();
    return a;
}

SatzAenderung Satz_Loeschen(CKalDoc* doc, FarRef satz, unsigned art) {
    SatzAenderung a;
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!doc || !k || k->besitzer == BESITZER_KEINER || k->frei != 0) return a; // not linked
    // Marked before the record goes: an area just emptied no longer takes the mark.
    if ((art & SCHREIB_MODIF) && k->laenge >= 0) doc->Set_Modif();
    if (!(k = Get_Satz(satz, doc))) return a;
    const SatzKopf kopf = *k;
    a = {0, satz, kopf.vorher, kopf.naechster, false};
    const bool behalten = kopf.laenge >= 0 && Undo_EintrLoesch(kopf.text, kopf.laenge, kopf.zeilnum, satz,
                                                               doc, kopf.satzende) == 0;
    if (Ref_Art(doc->m_aktsatz) && doc->m_aktsatz == satz) doc->m_aktsatz = nullref;
    Unlink_Satz(doc, satz, !(art & LOESCH_NEUARB));
    if (!behalten) Mem_FreeSatz(satz, 1, doc);
    a.geleert = doc->m_liste.satzanz == 0;
    return a;
}
