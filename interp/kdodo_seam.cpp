// Stand-in for DO until the procedure runtime is built. It answers as the other
// commands that are not built yet do, so a procedure file read by INPUT does not
// seem to have run; each call is recorded (area and argument text), and a test
// may act in its place (kdodohaken) to look at what INPUT prepared for DO.
#include "interp/kdohandler.h"

#include "core/kaldoc.h"
#include "core/meldung.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<short, std::u16string>> kdodoseam;
std::function<int(CKalDoc*, CKalView*, std::u16string_view)> kdodohaken;

int Kdo_Do(CKalDoc* doc, CKalView* view, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    kdodoseam.emplace_back(doc ? doc->m_doknum : short{-1}, std::u16string(arg));
    if (kdodohaken) return kdodohaken(doc, view, arg);
    Meld_ERR(u"Kommando\nDO\nist noch nicht verfügbar");
    return 1;
}
