// The message service. Texts come from the built-in German table or, for the
// English interface, from the table file beside the program. Messages become
// boxes interactively and protocol lines while a procedure or batch runs.
// The only cuts are the named limits of meldung.h (location text, message
// 3488, system error text); they never split a surrogate pair.
#include "core/meldung.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldtab.h"
#include "core/protokoll.h"
#include "core/strhilf.h"
#include "interp/kdohandler.h"
#include "interp/kdokontext.h"
#include "interp/kdotext.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <libintl.h>
#include <locale.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalw;

namespace {

int aktsprache = SPRACHE_DEU;
std::map<int, std::u16string> engtab; // the English table while SPRACHE_ENG is in force
std::u16string resbuf;                // the shared buffer of Get_ResString

bool Interaktiv() {
    return prozstufe == 0 && batchmodus == 0;
}

std::u16string Zahl(long long v) {
    return AsciiToU16(std::to_string(v));
}

// The writer reads a length of 0 as "up to the terminator", so it always gets a
// terminated copy, also of an empty text.
void ProtZeile(const char16_t* prefix, std::u16string_view text) {
    const std::u16string t(text);
    Prot_PrefixText(prefix, 0, t.c_str(), static_cast<int>(t.size()), 1);
}

int Box(std::u16string_view text, BoxIcon icon) {
    BoxRequest r;
    r.text.assign(text);
    r.icon = icon;
    r.buttons = BOX_OK;
    return Ui().MessageBox(r);
}

int Frage(std::u16string_view text) {
    return Frage_Box(text, BOX_YESNO, BoxIcon::Question, 1 /* No */);
}

int DokNr(const CKalDoc* doc) {
    return doc ? doc->m_doknum : -1;
}

bool LeseDatei(std::u16string_view pfad, std::string& inhalt) {
    std::ifstream f(NameToNative(pfad), std::ios::binary);
    if (!f) return false;
    inhalt.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

} // namespace

// ---- Texts by number ----

int Set_ResSprache(int sprache, std::u16string_view engdatei) {
    if (sprache != SPRACHE_ENG) {
        aktsprache = SPRACHE_DEU;
        engtab.clear();
        kalw::Ui().SetLanguage(false);
        return 0;
    }
    std::map<int, std::u16string> tab;
    std::string inhalt;
    size_t fehlzeile = 0;
    const bool gelesen = LeseDatei(engdatei, inhalt);
    if (gelesen) fehlzeile = MeldTab_Parse(inhalt, tab);
    if (!gelesen || fehlzeile || tab.empty()) {
        std::u16string name(engdatei);
        if (fehlzeile) name += u" (line " + Zahl(static_cast<long long>(fehlzeile)) + u")";
        Box_Fehler(Str_Format(u"Cannot load resource-DLL\n%s", name));
        return 1;
    }
    engtab = std::move(tab);
    aktsprache = SPRACHE_ENG;
    kalw::Ui().SetLanguage(true);
    return 0;
}

int Get_ResSprache() {
    return aktsprache;
}

char16_t* Get_ResString(int id) {
    const char16_t* text = nullptr;
    if (aktsprache == SPRACHE_ENG) {
        const auto it = engtab.find(id);
        if (it != engtab.end()) text = it->second.c_str();
    } else {
        text = MeldTab_SucheDe(id);
    }
    if (text)
        resbuf = text;
    else
        resbuf = u"[" + Zahl(id) + (aktsprache == SPRACHE_ENG ? u": text missing]" : u": Text fehlt]");
    return resbuf.data();
}

// ---- Messages ----

int Meld_MSG(std::u16string_view text) {
    if (Interaktiv()) return Box_Warnung(text);
    if (meldausgabe) {
        ProtZeile(u"MSG: ", text);
        Meld_Stelle(nullptr);
    }
    return 0;
}

int Meld_ERR(std::u16string_view text) {
    fehlergemeldet = 1;
    if (Interaktiv()) return Box_Fehler(text);
    if (fehlerausgabe) {
        ProtZeile(u"ERR: ", text);
        Meld_Stelle(nullptr);
    }
    fehlerflag = 1;
    return 0;
}

int Meld_INF(std::u16string_view text) {
    if (Interaktiv()) return Box_Info(text);
    if (meldausgabe) ProtZeile(u"INF: ", text);
    return 0;
}

// A box runs a modal loop in which other code may fetch texts, so the shared
// buffer is copied first.
int Meld_MSGNr(int id) {
    return Meld_MSG(std::u16string(Get_ResString(id)));
}
int Meld_ERRNr(int id) {
    return Meld_ERR(std::u16string(Get_ResString(id)));
}
int Meld_INFNr(int id) {
    return Meld_INF(std::u16string(Get_ResString(id)));
}

void Meld_Stelle(const char16_t* text) {
    if (Interaktiv()) return;
    const CKalDoc* prozdoc = prozstufe > 0 ? prozarbtab[prozstufe - 1] : nullptr;
    std::u16string stelle =
        Str_Format(u"%s(%d) %s", Format_Zeilennummer(prozzeilnum, 4),
                   prozdoc ? static_cast<int>(prozdoc->m_doknum) : 0, prozzeile ? prozzeile : u"");
    Meld_Kuerze(stelle, MELD_STELLE_MAX);
    if (text) {
        Box_Fehler(std::u16string(text) + stelle);
        return;
    }
    ProtZeile(u"   >>> ", stelle);
    if (meldstufe > 1) {
        char16_t flsip[] = u"FLSIP";
        Kdo_Aufruf(Kdo_Status, nullptr, static_cast<KdoZiel*>(nullptr), u"X", flsip, 5);
    }
}

void Meld_InternError(std::u16string_view text) {
    // Counted before the box: an internal error raised inside the box's modal
    // loop must not open a second box.
    if (interrzaehler++ != 0) return;
    fehlergemeldet = 1;
    std::u16string t = u"Intern-Error: " + std::u16string(text);
    const KdoKontext& k = *kdokontext;
    if (k.kdowort && *k.kdowort) t += Str_Format(u"\nCmd=%s ", k.kdowort);
    if (const char16_t* p = Kdo_ParamPuffer(k); k.paramlaenge != 0 && p) {
        // The argument buffer is read only up to its end, terminated or not.
        const char16_t* ende = std::char_traits<char16_t>::find(p, KDOPARAM_LEN, u'\0');
        const size_t n = ende ? static_cast<size_t>(ende - p) : static_cast<size_t>(KDOPARAM_LEN);
        t += Str_Format(u"\nPar=%*s ", k.paramlaenge, std::u16string_view(p, n));
    }
    if (k.doc) t += Str_Format(u"\nDok=%d ", DokNr(k.doc));
    if (prozstufe != 0) {
        t += Str_Format(u"Stufe=%d prozarb=%d dataarb=%d ", prozstufe, DokNr(k.prozdoc), DokNr(k.datadoc));
        if (k.prozdoc)
            t += Str_Format(u"\nloop beg=%d end=%d step=%d akt=%d ", k.prozdoc->m_proz.loopbeg,
                            k.prozdoc->m_proz.loopend, k.prozdoc->m_proz.loopstep, k.prozdoc->m_proz.loopakt);
        t += Str_Format(u"zeilnum=%d ", k.prozzeilnum);
        t += Str_Format(u"\nzeile=%s ", k.prozzeile ? k.prozzeile : u"");
    }
    Box(t, BoxIcon::None);
}

void Meld_SatzlaengeUeber(CKalDoc* doc, std::u16string_view keyword, std::u16string_view args) {
    if (doc) {
        doc->m_formstand.satzueberlauf = 1;
        doc->Reset_Modif();
    }
    const std::u16string fmt = Get_ResString(3488);
    std::u16string t = Str_Format(fmt, keyword, args);
    Meld_Kuerze(t, MELD_3488_MAX);
    Meld_ERR(t);
}

// ---- Boxes and beeps ----

int Box_Info(std::u16string_view text) {
    return Box(text, BoxIcon::Info);
}
int Box_Fehler(std::u16string_view text) {
    fehlergemeldet = 1;
    return Box(text, BoxIcon::Error);
}
int Box_Warnung(std::u16string_view text) {
    return Box(text, BoxIcon::Warning);
}

void Beep_Info() {
    if (beep) Ui().Beep(BeepKind::Info);
}

void Beep_Warn() {
    if (beep) Ui().Beep(BeepKind::Warning);
}

// ---- System error texts ----

namespace {

// The C library's messages in German: a German locale of the system, when it has
// one (kept once found; looked for again while none is). Its texts come in UTF-8
// whatever character set the locale names.
locale_t Deutsche_Systemtexte() {
    static locale_t gefunden = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
        if (gefunden) break;
        gefunden = newlocale(LC_MESSAGES_MASK, name, nullptr);
        if (gefunden) bind_textdomain_codeset("libc", "UTF-8");
    }
    return gefunden;
}

} // namespace

void Get_SysFehlerText(int code, std::u16string& dest) {
    dest.clear();
    if (code == 0) return;
    const char* text = strerrordesc_np(code);
    if (!text) {
        dest = Str_Format(u"Message not found for errorcode = %ld", code);
    } else {
        // The text goes into a box of the interface language: strerrordesc_np is
        // never translated, so a German interface takes the library's German text.
        const locale_t deutsch = aktsprache == SPRACHE_DEU ? Deutsche_Systemtexte() : nullptr;
        dest = Utf8ToU16(deutsch ? strerror_l(code, deutsch) : text);
    }
    Meld_Kuerze(dest, SYSFEHLER_MAX);
}

const char16_t* Get_ErrnoText() {
    static std::u16string errbuf;
    const int e = errno;
    if (e == 0) {
        errbuf = u" ";
    } else {
        char puffer[256];
        errbuf = Utf8ToU16(strerror_r(e, puffer, sizeof puffer));
    }
    return errbuf.c_str();
}

// ---- Questions ----

int Frage_ArbUeberschreib(CKalDoc* doc) {
    if (!doc || !doc->IsModified() || doc->m_liste.satzanz <= 0) return ID_YES;
    const std::u16string fmt = Get_ResString(3015);
    return Frage(
        Str_Format(fmt, static_cast<int>(doc->m_doknum), static_cast<int32_t>(doc->m_liste.satzanz)));
}

int Frage_DateiUeberschreib(std::u16string_view filename) {
    // Non-blocking, so that a FIFO does not hang the question; a directory
    // counts as a file that cannot be opened.
    const int fd = ::open(NameToNative(filename).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ID_YES;
    struct stat st {};
    const bool verz = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    if (verz) return ID_YES;
    const std::u16string fmt = Get_ResString(3067);
    return Frage(Str_Format(fmt, Kuerz_Pfad(filename, 70)));
}

int Frage_FormatGeaendert(CKalDoc* doc, std::u16string_view filename) {
    if (Frage_Selbstbeantwortet() || !doc) return ID_YES;
    const std::u16string kurz = Kuerz_Pfad(filename, 70);
    if (doc->m_formstand.rangedaten) {
        const std::u16string fmt = Get_ResString(3368);
        if (Frage(Str_Format(fmt, kurz)) != ID_YES) return ID_NO;
        doc->m_formstand.rangedaten = 0;
    }
    if (doc->m_formstand.formatkdo == 0) return ID_YES;
    static const char16_t* const kdoworte[] = {u"CODE", u"REFORMAT", u"UNFORMAT", u"WORDWRAP", u"ERS"};
    const unsigned k = doc->m_formstand.formatkdo;
    const char16_t* wort = k <= std::size(kdoworte) ? kdoworte[k - 1] : u"";
    const std::u16string fmt = Get_ResString(3068);
    return Frage(Str_Format(fmt, kurz, wort));
}

// ---- Small helpers ----

std::u16string& String_CatBlank(std::u16string& s, std::u16string_view text) {
    s += text;
    s += u' ';
    return s;
}

int64_t Get_ZahlInt(const char16_t* text, const char16_t** ende, int* fehler) {
    int floatform = 0;
    return Ausw_ZahlInt(text, ende, fehler, &floatform);
}

double Get_ZahlFloat(const char16_t* text, const char16_t** ende, int* fehler) {
    int art = 0;
    return Ausw_ZahlFloat(text, ende, fehler, &art);
}
