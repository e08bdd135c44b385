// Block comments of C/C++ areas. A comment may span records, so one line alone
// cannot tell whether it lies inside one: the whole area is scanned once after
// reading, renumbering and (at idle time) editing, and each painted line finds
// its comments by a binary search over the list, which is in line order.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "lang/syhili_arbeit.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t KOMM_OFFEN = 0x7FFFFFFF;
constexpr int16_t KOMM_OFFENSPALTE = 0x7FFF;

} // namespace

int Syshili_CppSave(int32_t erste, int32_t letzte, uint32_t spalten, CKalDoc* doc) {
    try {
        auto& l = doc->m_sprachstand.kommliste;
        // Room for 100 at first, then doubled: growing by a fixed step copied
        // the whole list again every 100 comments, quadratic in a large area.
        if (l.size() == l.capacity()) l.reserve(std::max<size_t>(100, l.capacity() * 2));
        l.push_back(
            {erste, letzte, static_cast<int16_t>(spalten & 0xFFFF), static_cast<int16_t>(spalten >> 16)});
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int Syhili_CppKommentare(CKalDoc* doc) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN ||
        Syhili_SprachTab[doc->m_sprache - 1].kind != SHLART_CPP)
        return 0;
    std::vector<char16_t> puffer;
    try {
        puffer.resize(static_cast<size_t>(std::max(satzpuflen, 1)) + 2);
    } catch (const std::bad_alloc&) {
        return -1; // the previous list stays
    }
    doc->m_sprachstand.kommliste.clear();
    bool offen = false;
    int32_t erste = 0;
    int16_t anfang = 0;
    bool voll = false;
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        const SatzKopf& k = g.Kopf();
        if (k.laenge <= 0) continue;
        if (k.laenge > satzpuflen && static_cast<size_t>(k.laenge) + 2 > puffer.size())
            puffer.resize(k.laenge + 2);
        Get_SatzText(g.Satz(), doc, puffer.data());
        const char16_t* t = puffer.data();
        const int n = k.laenge;
        // A record without a slash neither opens nor closes a comment.
        if (std::find(t, t + n, u'/') == t + n) continue;
        char16_t auf = 0; // the quote of an open string; strings end with their record
        for (int i = 0; i < n; ++i) {
            const char16_t c = t[i];
            if (offen) {
                if (c == u'*' && i + 1 < n && t[i + 1] == u'/') {
                    offen = false;
                    if (!voll && Syshili_CppSave(
                                     erste, k.zeilnum,
                                     static_cast<uint16_t>(anfang) | (static_cast<uint32_t>(i) << 16), doc))
                        voll = true;
                    ++i;
                }
                continue;
            }
            if (auf) {
                if (c == u'\\')
                    ++i;
                else if (c == auf)
                    auf = 0;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                auf = c;
            } else if (c == u'/' && i + 1 < n) {
                if (t[i + 1] == u'/') break;
                if (t[i + 1] == u'*') {
                    offen = true;
                    erste = k.zeilnum;
                    anfang = static_cast<int16_t>(std::min(i, 0x7FFF));
                    ++i;
                }
            }
        }
    }
    if (offen && !voll)
        Syshili_CppSave(erste, KOMM_OFFEN,
                        static_cast<uint16_t>(anfang) | (static_cast<uint32_t>(KOMM_OFFENSPALTE) << 16), doc);
    return -1;
}

int Syhili_CppFaerbe(int32_t zeilnum, int laenge, uint16_t* klassen, const char* arten, CKalDoc* doc,
                     uint16_t klasse) {
    const auto& l = doc->m_sprachstand.kommliste;
    if (l.empty() || !klasse) return 0;
    const uint32_t z = static_cast<uint32_t>(zeilnum);
    // The entries are in line order and do not overlap: those that touch z end
    // just before the first entry that starts after it.
    auto bis = std::upper_bound(l.begin(), l.end(), z, [](uint32_t zz, const CKalDoc::KommentarBereich& e) {
        return zz < static_cast<uint32_t>(e.erste);
    });
    auto pos = [arten](int spalte) { return arten ? Get_AnzPosAusTextPos(spalte, arten) : spalte; };
    int anzahl = 0;
    while (bis != l.begin()) {
        const CKalDoc::KommentarBereich& e = *--bis;
        if (static_cast<uint32_t>(e.letzte) < z) break;
        const bool anf = static_cast<uint32_t>(e.erste) == z, ende = static_cast<uint32_t>(e.letzte) == z;
        const int von = anf ? pos(e.anfang) : 0;
        const int nach = ende ? pos(e.schluss + 1) + 1 : laenge;
        Syhili_Faerben(klassen, von, std::min(nach, laenge), klasse);
        ++anzahl;
    }
    return anzahl;
}
