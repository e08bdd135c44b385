// READ and FILE (Kdo_Read, declared with the other handlers in
// interp/kdohandler.h) and the state of their multi-file walks.
#pragma once

class CKalDoc;
class KdoZiel;

// 1 while a multi-file walk of READ or FSTAT runs; the cancel command of the
// menu clears it and the walk stops after the current file.
extern unsigned char dateilauf;
// Integer variables (below 100) that receive the count of files read and the
// count of failures after a multi-file walk; 255 = none. Set by PARAMS.
extern unsigned char readzaehlvar, readfehlervar;
// The area whose next READ leaves its outline to the idle time (the window's
// open: the first paint goes first); null none. Only compared.
extern const CKalDoc* outlineleerlauf;

// For an area whose tabs READ ...,T expanded (m_tabexpandiert): turns the
// blanks of the expansion back into tabs (richtung 0, before writing) or
// expands the tabs again (1, after writing). Other areas stay as they are.
void Tab_UmsetzArb(CKalDoc* doc, KdoZiel* view, int richtung);

// Directory walks above these ask before reading (unless a batch or unattended run).
constexpr int READ_FRAGEDATEIEN = 128;
constexpr long long READ_FRAGEBYTES = 1048576;
