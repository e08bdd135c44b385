// MARK: sets, changes or clears the marker of one record (a letter and an
// optional note), for procedures, the SDF check and the plug-in host.
// Operands: position ("R=" n, the n-th record, or a line number), letter N, W, E,
// S or C, note text, extra (E=Y appends to the note, S-I-E flags an SDF error).
// N never replaces another marker. A record that does not exist is no error.
// The note text lives in its own block, named by a handle in the record's side
// block, so the header stays the same in memory and in the page file.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/strhilf.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"
#include "core/codetab.h"
#include "interp/kdoziel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The parsed operands.
struct MarkAuftrag {
    bool satznummer = false; // R= n: the n-th record
    int64_t n = 0;           // record count or line number (1/10000)
    char16_t buchstabe = 0;  // N, W, E, S or C
    bool mittext = false;
    std::u16string text;
    bool anhaengen = false; // E=Y
};

bool GleichOhneFall(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Gross_Ascii(a[i]) != Gross_Ascii(b[i])) return false;
    return true;
}

// False on every syntax error.
bool Lese_Auftrag(const char16_t* p, CKalDoc* doc, MarkAuftrag& a) {
    const char16_t* ende = nullptr;
    if (Gross_Ascii(p[0]) == u'R' && p[1] == u'=') {
        int fehler = 0;
        a.satznummer = true;
        a.n = Ausw_ZahlInt(p + 2, &ende, &fehler, nullptr);
        if (fehler || !ende || a.n == 0) return false;
    } else {
        a.n = Ausw_Zeilennummer(p, nullptr, &ende, doc, 1);
        if (a.n == 0 || !ende) return false;
    }
    if (*ende != u',') return false;
    p = ende + 1;
    a.buchstabe = Gross_Ascii(*p);
    if (std::u16string_view(u"NWESC").find(a.buchstabe) == std::u16string_view::npos || a.buchstabe == 0)
        return false;
    ++p;
    if (*p == 0) return true;
    if (*p++ != u',') return false;
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
    short len = 0;
    if (Ausw_TextOperand(p, puf.data(), &len, &ende, doc, 0, 0) < 0 || !ende) return false;
    a.mittext = true;
    a.text.assign(puf.data(), static_cast<size_t>(len));
    if (*ende == 0) return true;
    if (*ende != u',') return false;
    const std::u16string_view extra(ende + 1);
    a.anhaengen = GleichOhneFall(extra, u"E=Y");
    if (GleichOhneFall(extra, u"S-I-E")) sdffehler = 1;
    return true;
}

// The record the position names; null reference when there is none.
FarRef Such_Satz(CKalDoc* doc, const MarkAuftrag& a) {
    if (!a.satznummer) return Find_SatzZeilnum(doc, static_cast<int32_t>(a.n), 0, 0);
    int64_t zaehler = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = doc->m_liste.erstsatz; (k = Get_Satz(r, doc)) != nullptr; r = Get_NextSatz(r, doc, &k)) {
        if (k->laenge >= 0 && ++zaehler == a.n) return r;
    }
    return nullref;
}

const char16_t* Notiz(const SatzKopf* k) {
    const uint32_t notiz = Satz_Zusatz(*k).notiz;
    return notiz ? static_cast<const char16_t*>(Mem_HandleZeiger(notiz)) : nullptr;
}

// Replaces the record's note by text. False when no memory could be had (the
// memory manager has said so); the old note then stays.
bool Setze_Notiz(const FarRef& r, CKalDoc* doc, const std::u16string& text) {
    auto* block = static_cast<char16_t*>(Mem_Alloc(text.size() * 2 + 5));
    if (!block) return false;
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    const uint32_t handle = Mem_HandleNeu(block);
    SatzKopf* k = Get_Satz(r, doc);
    SatzZusatz* z = handle && k ? Zusatz_Schreiben(k, doc) : nullptr;
    if (!z) {
        if (handle) Mem_HandleFrei(handle);
        Mem_Free(block);
        return false;
    }
    Satz_NotizFrei(k);
    z->notiz = handle;
    return true;
}

// The record's ordinal among the records with text, counted from 1 (the line
// the plug-in host shows it on); 0 when it is not in the list.
int32_t Ordinal(CKalDoc* doc, const FarRef& r) {
    int32_t n = 0;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        if (g.Kopf().laenge >= 0) ++n;
        if (g.Satz() == r) return n;
    }
    return 0;
}

// Tells the plug-in host what changed.
void Melde_Plugin(CKalDoc* doc, const FarRef& r, const MarkAuftrag& a) {
    SatzKopf* k = Get_Satz(r, doc);
    if (!k) return;
    const int art = a.buchstabe == u'N' ? 0 : a.buchstabe == u'W' ? 1 : 2;
    // The host numbers the records with text from 1, whatever their line
    // numbers: the position it is told is that ordinal (R= n gave it already),
    // the one the correction after RENUMBER, WRITE and a save compares with.
    if (!a.satznummer) {
        const int32_t n = Ordinal(doc, r);
        k = Get_Satz(r, doc);
        if (!k) return;
        Zusatz_Setzen(k, doc, &SatzZusatz::markerpos, n);
    }
    if (markvonplugin) return;
    const int32_t index = Satz_Zusatz(*k).markerpos;
    const std::u16string notiz = Notiz(k) ? Notiz(k) : u"";
    if (a.buchstabe == u'C' || !a.anhaengen) doc->Plugin_Marker(2, index, art, u"delete all markers");
    if (a.buchstabe != u'C') doc->Plugin_Marker(1, index, art, notiz);
}

int Markiere(CKalDoc* doc, const char16_t* text) {
    MarkAuftrag a;
    if (!doc || !text || !Lese_Auftrag(text, doc, a)) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    const FarRef r = Such_Satz(doc, a);
    SatzKopf* k = Get_Satz(r, doc);
    if (!k) return 0;
    if (a.buchstabe == u'C') {
        k->markerbits = 0;
        Satz_NotizFrei(k);
    } else {
        if (a.satznummer) Zusatz_Setzen(k, doc, &SatzZusatz::markerpos, static_cast<int32_t>(a.n));
        const char16_t alt = k->markerbits;
        if (alt == 0 || alt == u'N' || a.buchstabe != u'N') k->markerbits = static_cast<uint8_t>(a.buchstabe);
        if (a.mittext) {
            const char16_t* altnotiz = Notiz(k);
            // Only an existing note needs the separator.
            const std::u16string neu =
                a.anhaengen && altnotiz ? std::u16string(altnotiz) + u"\\n" + a.text : a.text;
            if (!Setze_Notiz(r, doc, neu)) return 1;
        }
    }
    if (embeddingmodus) Melde_Plugin(doc, r, a);
    return 0;
}

} // namespace

int Kdo_Mark(KdoZiel& ziel, const char16_t*, char16_t* text, int) {
    CKalDoc* doc = ziel.Dok();
    const int rc = Markiere(doc, text);
    // A call from the host covers this one command only, whatever its outcome.
    markvonplugin = 0;
    return rc;
}
