// STATUS: listings of variables and procedure state in the output protocol.
#pragma once

#include <string_view>

class CKalDoc;
class KdoZiel;
struct FsendHeader;

// The letters of text (FSEND alone, M alone, else F, I, L, S, P; FILS when none),
// optionally ",set" to list a stored variable set; ends with "End of
// status-listing" or "No Variable was to print". Keyword X indents every line.
// 1 when a protocol write reported an abort, or for a bad operand (3021).
int Kdo_Status(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// The twelve lines of a file-send header, each after einzug. 1 on an abort.
int Status_Fsend(const FsendHeader& kopf, std::u16string_view einzug);
