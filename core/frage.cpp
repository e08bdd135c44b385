// The questions that answer themselves: inside a procedure or batch run, and in
// any run without a display, nobody is there to answer, so the question is
// logged with its time and taken as Yes.
#include "core/strhilf.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "platform/format.h"

using namespace kalw;

bool Frage_Selbstbeantwortet() {
    return prozstufe || batchmodus || Lauf_Unbeaufsichtigt();
}

int Frage_Box(const BoxRequest& frage) {
    if (Frage_Selbstbeantwortet()) {
        Prot_ZeitText(frage.text.c_str());
        return ID_YES;
    }
    return Ui().MessageBox(frage);
}

int Frage_Box(std::u16string_view text, int buttons, BoxIcon icon, int defaultButton) {
    BoxRequest r;
    r.text.assign(text);
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Frage_Box(r);
}

int Frage_LeereDatei(CKalDoc* doc) {
    if (doc && doc->m_liste.satzanz > 0) return ID_YES;
    const std::u16string fmt = Get_ResString(3408);
    return Frage_Box(Str_Format(fmt, doc ? doc->m_doknum : 0));
}
