// The message service: numbered texts of the message table, MSG/ERR/INF reports
// (a box when interactive, a protocol line while a procedure or batch runs), the
// internal-error report, system error texts and the overwrite questions.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;

// Text of message id from the current table. The returned buffer is overwritten by the next call.
const char16_t* Get_ResString(int id);

int Meld_MSG(std::u16string_view text);
int Meld_ERR(std::u16string_view text);
int Meld_INF(std::u16string_view text);
int Meld_MSGNr(int id);
int Meld_ERRNr(int id);
int Meld_INFNr(int id);
void Meld_Stelle(const char16_t* text);
void Meld_InternError(std::u16string_view text);
void Meld_SatzlaengeUeber(CKalDoc* doc, std::u16string_view keyword, std::u16string_view args);

int Box_Info(std::u16string_view text);
int Box_Fehler(std::u16string_view text);
int Box_Warnung(std::u16string_view text);
void Beep_Info();
void Beep_Warn();

// System error texts: errno values on Linux.
void Get_SysFehlerText(int code, std::u16string& dest);
const char16_t* Get_ErrnoText();

int Frage_ArbUeberschreib(CKalDoc* doc);
int Frage_DateiUeberschreib(std::u16string_view filename);
int Frage_FormatGeaendert(CKalDoc* doc, std::u16string_view filename);
