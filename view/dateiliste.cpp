// Compaction of a directory listing shown in a view: the name column of a
// listing keeps 257 characters for any name, so the blank columns behind the
// longest name are deleted (DELETE over the whole area, without undo) and the
// column where the rest of each line now begins is kept in m_kompaktspalte, so
// that a later listing into the same area can widen it back first.
#include "view/dateiliste.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/kdohandler.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <algorithm>

namespace {

constexpr int NAME_MIN = 276;   // a line shorter than this has no full name column: nothing is compacted
constexpr int NAME_ENDE = 256;  // last index of the name column
constexpr int LOESCH_BIS = 253; // last column deleted
constexpr int RAUM_MAX = 251;   // compaction only when the longest name ends before this

} // namespace

void Kompakt_Dateiliste(CKalDoc* doc, CKalView* view) {
    if (!view) return;
    view->m_kompaktspalte = -1;
    if (!doc || doc->m_fstatvoll || doc->m_satzanz == 0) return;
    auto* puf = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen)));
    if (!puf) return;
    int c = 0;
    bool kurz = false;
    for (FarRef r = doc->m_erstsatz; !Ref_Null(r) && !kurz; r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge < 0) continue;
        if (k->laenge < NAME_MIN) {
            kurz = true;
            break;
        }
        Get_SatzText(r, doc, puf);
        for (int i = NAME_ENDE; i >= 1; --i)
            if (puf[i] != doc->m_fuellzeichen) {
                c = std::max(c, i);
                break;
            }
    }
    Mem_FreeTab(puf);
    if (kurz || c + 2 > RAUM_MAX) return;
    std::u16string text = kalw::Str_Format(u"%s:%d-%d:", wholearea, c + 3, LOESCH_BIS);
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    const int rc = Kdo_Delete(doc, view, u"D", text.data(), static_cast<int>(text.size()));
    undoaus = undovorher;
    if (rc == 0) view->m_kompaktspalte = c + 3;
}
