// Work-area helpers: self-answering questions, document-table slots and the
// focus request of plug-in mode (see arbhilf.h).
#include "core/arbhilf.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "platform/format.h"
#include "view/kalview.h"

using namespace kalw;

namespace {
constexpr int BENUTZER_SLOTS = 32; // slots 0..31 belong to the user's work areas
constexpr int MAX_FREI_SLOT = 70;  // highest slot Free_ArbNr clears
} // namespace

int Frage_Box(std::u16string_view text, int buttons, BoxIcon icon, int defaultButton) {
    if (prozstufe || batchmodus) {
        Prot_ZeitText(text);
        return ID_YES;
    }
    BoxRequest r;
    r.text.assign(text);
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Ui().MessageBox(r);
}

int Frage_LeereDatei(CKalDoc* doc) {
    if (doc && doc->m_satzanz > 0) return ID_YES;
    const std::u16string fmt = Get_ResString(3408);
    return Frage_Box(Str_Format(fmt, doc ? doc->m_doknum : 0));
}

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
    if (!dynamic_cast<CKalView*>(target)) return 15;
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
