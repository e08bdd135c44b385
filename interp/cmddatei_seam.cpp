// Stand-in for the hand-over of command-file lines to the execution entry until
// the entry is built: each line is recorded with the number of its work area, and
// a test may act on it as a command would (kdozeilenhaken).
#include "interp/cmddatei.h"

#include "core/kaldoc.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<short, std::u16string>> kdozeilenseam;
std::function<short(CKalDoc*, std::u16string_view)> kdozeilenhaken;

short Ausf_CmdDateiZeile(CKalDoc* doc, const char16_t* zeile) {
    kdozeilenseam.emplace_back(doc->m_doknum, zeile);
    return kdozeilenhaken ? kdozeilenhaken(doc, zeile) : 0;
}
