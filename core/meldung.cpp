// Placeholder routing of messages until the message table is in place.
#include "core/meldung.h"
#include "core/kaldoc.h"
#include "platform/uihost.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ustring.h"

using namespace kalw;

static std::u16string resbuf;

const char16_t* Get_ResString(int id) {
    resbuf = AsciiToU16(std::to_string(id));
    return resbuf.c_str();
}

static int Box(std::u16string_view t, BoxIcon icon) {
    BoxRequest r;
    r.text.assign(t);
    r.icon = icon;
    return Ui().MessageBox(r);
}

int Box_Info(std::u16string_view t) { return Box(t, BoxIcon::Info); }
int Box_Fehler(std::u16string_view t) { return Box(t, BoxIcon::Error); }
int Box_Warnung(std::u16string_view t) { return Box(t, BoxIcon::Warning); }
void Beep_Info() {}
void Beep_Warn() {}
int Meld_MSG(std::u16string_view t) { return Box_Warnung(t); }
int Meld_ERR(std::u16string_view t) { return Box_Fehler(t); }
int Meld_INF(std::u16string_view t) { return Box_Info(t); }
int Meld_MSGNr(int id) { return Meld_MSG(Get_ResString(id)); }
int Meld_ERRNr(int id) { return Meld_ERR(Get_ResString(id)); }
int Meld_INFNr(int id) { return Meld_INF(Get_ResString(id)); }
void Meld_Stelle(const char16_t*) {}
void Meld_InternError(std::u16string_view t) { Box(std::u16string(u"Intern-Error: ") + std::u16string(t), BoxIcon::None); }
void Meld_SatzlaengeUeber(CKalDoc* doc, std::u16string_view, std::u16string_view) {
    if (doc) doc->m_satzueberlauf = 1;
}
void Get_SysFehlerText(int code, std::u16string& dest) {
    dest = code ? Utf8ToU16(std::strerror(code)) : std::u16string();
}
static std::u16string errbuf;
const char16_t* Get_ErrnoText() {
    errbuf = errno ? Utf8ToU16(std::strerror(errno)) : std::u16string(u" ");
    return errbuf.c_str();
}
int Frage_ArbUeberschreib(CKalDoc*) { return ID_YES; }
int Frage_DateiUeberschreib(std::u16string_view) { return ID_YES; }
int Frage_FormatGeaendert(CKalDoc*, std::u16string_view) { return ID_YES; }
