// The records of a view's range that carry mark-column line commands: what the
// edit view's pass (view/zeilenkdo.h) and the file-list commands
// (fileio/dateiliste.h) walk.
#pragma once

#include "core/satz.h"

#include <string_view>
#include <utility>
#include <vector>

class CKalDoc;
class KdoZiel;

// Where a pass over the mark column begins and how many records it looks at:
// with MarkColumnAll (unless aufschirm) the whole area, else the records shown
// from the view's top record on.
std::pair<FarRef, int> Mark_Bereich(const KdoZiel& view, const CKalDoc* doc, bool aufschirm);

// A record of the mark column's range that carries a line command.
struct ZeilMarke {
    FarRef satz;
    int zeile; // position from the first record scanned
    char16_t zeichen;
};
// The records of the view's range (Mark_Bereich) whose mark is one of zeichen.
std::vector<ZeilMarke> Mark_Saetze(const KdoZiel& view, CKalDoc* doc, std::u16string_view zeichen,
                                   bool aufschirm);
