// Code conversion of whole work areas: records from one code to another, UTF-8
// bytes to UTF-16 and back, the automatic choice of a code for a file just
// read, the length-field marker record that names a file's code, and the code
// list of the dialogs' combo boxes. The CODE command (Kdo_Code) is the user's
// entry to the first; the record-format commands use the UTF-8 modes.
//
// Records of a byte code hold one byte per 16-bit unit (the unit's low byte);
// records of the UNICODE code hold UTF-16. UTF-8 bytes held in a record are
// likewise one byte per unit.
#pragma once

#include <string>
#include <vector>

class CKalDoc;
class KdoZiel;

// ---- UTF-8 of record texts ----

// Decodes n units, each holding one byte, as strict UTF-8 into dst (room for max
// units). Returns the number of UTF-16 units written; 0 when n <= 0, when the
// bytes are not well-formed UTF-8 (an overlong form, an encoded surrogate, a
// value above U+10FFFF, a stray or missing continuation byte), when a unit is
// above 0xFF (it holds no byte, and narrowing it would lose data), or when the
// result does not fit. On 0, dst holds an undefined part of the result.
int Utf8_ToUni(const char16_t* src, int n, char16_t* dst, int max);

// Encodes n UTF-16 units as UTF-8, one byte per unit of dst (room for max
// units). A surrogate pair becomes the 4-byte form of its code point; a lone
// surrogate becomes the 3-byte form of its own value, so no unit is lost (the
// strict decoder above rejects that form). Returns the number of bytes; 0 when
// n <= 0 or the result does not fit.
int Uni_ToUtf8(const char16_t* src, int n, char16_t* dst, int max);

// ---- Work areas ----

// Modes of Conv_ArbCode.
constexpr char CONVART_CODE = 'C';  // between codes (CODE)
constexpr char CONVART_UTF8 = 'R';  // UTF-8 bytes -> UTF-16 (REFORMAT)
constexpr char CONVART_BYTES = 'U'; // UTF-16 -> UTF-8 bytes (UNFORMAT; any other letter too)

// Converts every text record of doc (records of negative length are passed
// over), each change recorded in the open undo entry. Marks doc modified and
// sets m_formatkdo (1 'C', 2 'R', 3 otherwise). Results: 0 done; 1 when the
// work buffers cannot be had (the memory manager has said so), a new text cannot be stored, a record
// is not valid UTF-8 ('R': ERR 3416 naming the line), or a record's UTF-8 form
// is longer than maxsatzlen ('U': the record-length overflow of the running
// command is reported, Meld_SatzlaengeUeber). The records converted before a
// failure stay converted. After 'R' without failure doc is UNICODE and its file
// is marked UTF-8 without header; after 'U' doc is ANSI.
int Conv_ArbCode(int nach, int von, CKalDoc* doc, char modus);

// Steps of Erm_AutoCode.
constexpr int AUTOCODE_START = 1;
constexpr int AUTOCODE_ZAEHL = 2; // any step other than 1, 3 and 4 counts one byte
constexpr int AUTOCODE_WAHL = 3;
constexpr int AUTOCODE_WAHLMULTI = 4;
// Bytes counted at most (the count stops once it is above this).
constexpr int AUTOCODE_MAXBYTES = 50000;

// Automatic code detection of a file being read into doc. AUTOCODE_START resets
// the counters; a counting step counts the byte (its low 8 bits) as letter or
// national letter in every byte code; AUTOCODE_WAHL and AUTOCODE_WAHLMULTI
// return the code chosen (rules in codeauto.cpp). Every step returns
// doc's code instead when the detection does not apply: doc is not converted
// (m_keinconv), a procedure, batch or start command runs, or stdcode is not
// "Auto" (anzcodes), or doc is UNICODE.
int Erm_AutoCode(CKalDoc* doc, int byte, int step);

// After READ: when the file-send header is not there and the first record of
// doc is the length-field marker record with a code selector behind the
// marker, deletes that record and declares doc in the code it names (as CODE
// with a name, silently ignoring an unknown name). In every case it then
// chooses the highlighting language again. Returns 0, or 3014 when the work
// buffer cannot be had.
int Ausw_LenFieldHeader(CKalDoc* doc, KdoZiel* view);

// Lines of a code combo box, the line index being the code number: main name,
// two blanks and the note in parentheses for each code including UNICODE;
// with mitauto a last line "Auto".
std::vector<std::u16string> Get_CodeComboZeilen(bool mitauto);
