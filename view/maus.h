// What the mouse handling and drag and drop of the edit views share across
// views: the drag in progress, the last double click, the record under the last
// right click, and the file of a multi-file area the context menu was opened on.
#pragma once

#include "core/satz.h"
#include "view/canvas.h"

#include <string>

// Drag-start rectangle in screen pixels: a drop inside it is refused.
extern Rechteck ziehrect;
// The work area a drag started from, and its source view.
extern short ziehdok;
class CKalView;
extern CKalView* ziehview;
// 1 when the drop has deleted the source selection of a move already.
extern unsigned char ziehvorher;

// Pixel position of the last left double click; a button-down or -up exactly
// there is ignored. (-255, -1) after a move or focus gain, (-233, -1) at start.
extern int dblklickx, dblklicky;

// The record under the last right click in the data area outside any selection
// (null otherwise) and its screen row.
extern FarRef rklicksatz;
extern int rklickzeile;

// Multi-file areas: the open-header records that begin and end the file under
// the last right click, the records from the clicked record to each, and the
// file's name from its begin header.
extern FarRef multianf, multiend;
extern int multianfnr, multiendnr;
extern std::u16string multiname;

// The window timers of a view's mouse gesture: autoscroll while the mouse is
// outside the data area, and sideways in the command field.
constexpr int ZIEHTIMER_RUNTER = 1;
constexpr int ZIEHTIMER_HOCH = 2;
constexpr int ZIEHTIMER_RECHTS = 3;
constexpr int ZIEHTIMER_LINKS = 4;
constexpr int ZIEHTIMER_KDORECHTS = 6;
constexpr int ZIEHTIMER_KDOLINKS = 7;
// Runs out when a right press can no longer become a double click.
constexpr int KONTEXTTIMER = 8;

// Segment kinds that show record text (the text row and the hexadecimal rows).
bool Seg_IstText(int art);
