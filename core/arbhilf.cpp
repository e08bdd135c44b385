// Work-area helpers: document-table slots and the focus request of plug-in mode
// (see arbhilf.h).
#include "core/arbhilf.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "platform/uihost.h"

using namespace kalw;

namespace {
constexpr int BENUTZER_SLOTS = 32; // slots 0..31 belong to the user's work areas
constexpr int MAX_FREI_SLOT = 70;  // highest slot Free_ArbNr clears
} // namespace

int Get_ArbNr(CKalDoc* doc) {
    if (doc)
        for (int i = 0; i < BENUTZER_SLOTS; ++i)
            if (doktab[i] == doc) return i;
    for (int i = 0; i < BENUTZER_SLOTS; ++i)
        if (!doktab[i]) return i;
    return -1;
}

int Free_ArbNr(int n) {
    if (n >= 0 && n <= MAX_FREI_SLOT) doktab[n] = nullptr;
    return n;
}

int Set_FocusView(CViewBase* target) {
    if (!embeddingmodus) return 0;
    if (!target) return Set_FocusView(nullptr);
    ViewLage lage; // only an edit view answers
    target->OnUpdate(nullptr, HINT_LAGE, &lage);
    if (!lage.kalview) return 15;
    Ui().FocusView(target);
    return 1;
}

int Set_FocusView(CDocBase* target) {
    if (!embeddingmodus) return 0;
    if (!target) return Set_FocusView(nullptr);
    if (!dynamic_cast<CKalDoc*>(target)) return 15;
    if (!target->Views().empty()) Ui().FocusView(target->Views().front());
    return 2;
}

int Set_FocusView(std::nullptr_t) {
    if (!embeddingmodus) return 0;
    if (!focusview) return 13;
    Ui().FocusView(focusview);
    return 12;
}
