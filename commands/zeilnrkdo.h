// The line-number command: a line-number operand, optionally with "(step)",
// sets the current line and step of the area (the data area of the running
// procedure level while a procedure runs), optionally followed by a label or
// follow-up part.
#pragma once

class CKalDoc;
class CKalView;

// 0 done; nonzero when the text is no valid line-number command (not reported).
int Ausw_ZeilnrKdo(const char16_t* text, CKalDoc* doc, CKalView* view);
