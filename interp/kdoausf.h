// Running command lines. Every line, whatever its source, enters through
// Ausf_KdoZeile below: the executor traces and remembers
// it, splits it at the command separator outside quotes, and the dispatcher
// looks each command up in the command table, prepares its argument text, opens
// an undo entry, calls the handler and reduces its result to 0 or 1.
//
// The entry is re-entered by procedures, DO, INPUT and follow-up commands. The
// buffers of a view belong to the command running in that view; the globals
// below are shared and always describe the innermost command.
#pragma once

#include "interp/kdohandler.h"
#include "interp/kdopuffer.h"

struct KdoTabEintrag;
class KdoZiel;

constexpr int KDOWORT_LEN = 30; // characters of kdowort before its terminator

// Modes of Ausf_KdoZeile.
constexpr int KDOMODUS_TASTATUR = 0; // the command field's Enter key
constexpr int KDOMODUS_INTERN = 1;   // procedures, command files, dialogs at run time ...
constexpr int KDOMODUS_MERKEN = 2;   // internal, and entered into the command memory

// The upper-cased keyword of the command being dispatched, cut at the matched
// length; the handlers receive it as their keyword.
extern char16_t kdowort[KDOWORT_LEN + 1];

// A command line a handler asks to be run once the current line has finished
// (folgekdoflag 1). Ausf_KdoZeile clears the flag when it starts.
extern char16_t folgekdo[KDOTEXT_LEN];
extern unsigned char folgekdoflag;

// 1 = the remaining commands of the line are passed over (NOTE, REMARK);
// cleared at the start of every line that is split.
extern unsigned char kdorestaus;

// Lets tests put a handler of their own in place of a row's (the table's rows
// are constant). Null: every row runs its own handler; a null answer too.
extern KdoFunktion (*kdohandlerwahl)(const KdoTabEintrag* zeile);

// Command execution on the target ziel (its area and the view the line was
// entered in).
//
// The one execution entry for command lines from every source. Mode 0: the
// command field (ziel.m_kdofeld; any other text is first copied there); mode 1:
// internal (procedures, command files, dialogs ...); mode 2: internal and entered
// into the command memory. Internal texts are NUL-terminated, at most 1024
// characters are read. Runs a follow-up line a handler left in folgekdo once
// afterwards (in mode 1). anzahl (may be null) receives the number of commands
// dispatched. Returns 0, or 1 when a command failed (it has been reported).
short Ausf_KdoZeile(KdoZiel& ziel, const char16_t* text, int modus, short* anzahl);
// The executor: the entry without the follow-up line.
short Ausf_KdoIntern(KdoZiel& ziel, const char16_t* text, int modus, short* anzahl);
// The dispatcher: runs the single command of laenge characters in ziel.m_kdo.text. 0 or 1.
short Ausf_Kdo(KdoZiel& ziel, int laenge, int modus);
