// INPUT: a procedure file read into a hidden INPUT area (34 + level) and run by
// DO against the area INPUT was issued on (handlers Kdo_InputNew and Kdo_Input in
// interp/kdohandler.h). Procedure files are plain text or coded files of the
// shared coded-file format (kalcode/kodedatei.h). A level whose area serves a
// running procedure (the -i command file lives in area 34) is refused with 3177
// before anything is emptied.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;
class KdoZiel;
namespace kalw {
class Datei;
}

constexpr int INPUT_STUFENMAX = 16;        // nested INPUT levels, in areas 34..49
constexpr int32_t INPUT_ZEILSCHRITT = 100; // line numbers 0.0100, 0.0200, ...

// Reads the open procedure file into doc (appended, numbered in steps of 0.0100).
// A first byte 0, 1 or 2 marks a coded file: its header is skipped and its bytes
// are decoded with the key tables in use (Kodier_Zeichen) from key position 0,
// and doc->m_kodiert becomes 1; any other file is plain text. Bytes are 8-bit
// characters; LF ends a line, a coded CR is dropped, a plain line loses its
// trailing CR and LF; a line longer than maxsatzlen continues as the next record.
// Every line is cut at a doubled comment character outside quotes. Returns 0, or
// the errno value of a failed read (the records read so far stay), or ENOMEM
// when a record could not be stored. INPUT then runs nothing: it reports a failed
// read (3062 with the name and the system's text, dmsflag set), empties the area
// and returns 1.
int Lese_ProzDatei(kalw::Datei& datei, CKalDoc* doc);

// The parameter form of INPUT ... PROMPT, built with WINDEF and WINOUT on their
// second set while windefinput is set; view is the INPUT area's view, whose
// parameter table (m_hilfspuf) INPUT has filled. The live variables are kept in
// the memory set "*inputprompt" meanwhile, so the procedure's form and its
// variables stay as they were. 0 confirmed (aus holds the parameter list, each
// value quoted with the quote character doubled inside; empty when the procedure
// declares nothing), -1 on failure (more than 16 parameters: "More than 16
// Parameters"), else the form was cancelled.
short Zeige_InputFenster(std::u16string& aus, KdoZiel* view, std::u16string_view pfad);
