// The view side of the plug-in host's commands: going to a line or to the
// record of a host's marker in the first view of an area, the view's current
// marker of the host, and the positions the host counts in. The host numbers
// the records with text from 1 (its lines) and counts characters through the
// area's text with each record end as long as the area writes it.
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string_view>

class CKalDoc;
class CKalView;

// Goes to the record with line number zeilnum (1/10000) in the first view of
// doc: the records from the first with text are walked; the found record gets
// the cursor and the selection anchor, the top record stands half the rows
// shown above it (or is the first), the view is repainted and its frame comes
// to the top. A higher line number met first: warning beep. True when found.
bool Plugin_GeheZeile(CKalDoc* doc, int32_t zeilnum);
// Command 1002: "nnnn.nnnn(aa)" (blanks read as zeros), line nnnn.nnnn of area
// aa, as Plugin_GeheZeile. Nothing for a shorter text, one without "(" as its
// 10th and ")" as its 13th character, line 0 or an area that does not exist.
void Plugin_GeheBereich(std::u16string_view text);

// The record of the host's marker on host line n (1014: n itself; 1016: the
// line of the character offset): the record on that host line when its stored
// marker position is n, else the first record carrying a marker with position
// n. Found: the first view goes there as Plugin_GeheZeile does, its cursor
// into the command field, and n becomes its current marker; else its current
// marker is cleared. True when found.
bool Plugin_GeheMarker(CKalDoc* doc, int32_t n);
// The host line of a character offset, 0 when the offset lies beyond the text.
int32_t Plugin_OffsetZeile(CKalDoc* doc, int64_t offset);

// The first view's current marker of the host: set to n, or cleared (0).
void Plugin_SetMarker(CKalDoc* doc, int32_t n);

// The character offset at which the record starts in the area's text: the
// records with text before it with their record ends.
int64_t Plugin_SatzOffset(CKalDoc* doc, const FarRef& satz);
