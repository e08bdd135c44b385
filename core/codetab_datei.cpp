// The code-page file reader: builds the code table, the case maps and the code
// numbers from "codepage.txt". The file is bytes, each taken as the character
// of the same value; lines are checked in order by four switches, so a code
// must name itself (CODE=), describe itself (NOTE=, PARAM=) before its first
// data line, and list all 256 bytes before the next code or the case pairs.
// The first fault ends the reading with a message naming file, line and text,
// and leaves an empty table behind rather than half a code.
#include "core/codetab.h"
#include "core/codetab_int.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

using kalw::Latin1ToU16;
using kalw::Str_Format;

namespace {

constexpr size_t ZEILE_MAX = 127;    // longer lines are cut here
constexpr size_t ZEILE_KURZ = 6;     // lines this short carry nothing

constexpr std::u16string_view LISTE_EBCDIC = u"EBCDIC,EBC,E,BS2000,EDF03,EDF03DRV,DE,EBC7";
constexpr std::u16string_view LISTE_EBCDIC8 = u"EBCDIC8,EBC8,E8,INT,EDF041,EDF03IRV";
constexpr std::u16string_view LISTE_ANSI = u"ANSI,ANS,AN,WINDOWS,W,WIN";
constexpr std::u16string_view LISTE_UNICODE = u"UNICODE,UNI,UC,UTF,UTF8,UTF16,UTFE";

uint8_t Klasse(unsigned u) {
    if (u == 0x20 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
        return CODEKLASSE_BUCHST;
    }
    switch (u) {
    case 196:
    case 214:
    case 220:
    case 223:
    case 228:
    case 246:
    case 252:
        return CODEKLASSE_NATIONAL;
    default:
        return CODEKLASSE_SONST;
    }
}

// Reads the numbers of a data or PARAM= line the way "%X %X" would.
class ZahlLeser {
  public:
    explicit ZahlLeser(std::string_view text) : m_text(text) {}
    bool Naechste(int basis, unsigned long& wert) {
        const char* p = m_text.c_str() + m_pos;
        char* ende = nullptr;
        errno = 0;
        wert = std::strtoul(p, &ende, basis);
        if (ende == p) return false;
        if (errno == ERANGE) wert = ULONG_MAX;
        m_pos += static_cast<size_t>(ende - p);
        return true;
    }

  private:
    std::string m_text;
    size_t m_pos = 0;
};

class CodeLeser {
  public:
    explicit CodeLeser(std::u16string pfad) : m_pfad(std::move(pfad)), m_tab(Get_CodeTab()) {}

    // Reads the whole file text; 0 when the table is usable, 1 after a reported fault.
    int Lesen(std::string_view inhalt);

  private:
    int Zeile(std::string_view zeile);
    int Code(std::string_view grosszeile);
    int Note(std::string_view zeile);
    int Param(std::string_view zeile);
    int Bits(std::string_view zeile);
    int Korresp(std::string_view zeile);
    int LowCapTab();
    int Daten(std::string_view zeile);
    int Paar(std::string_view zeile);
    int Vollstaendig();
    int Abschluss();

    int Melde(int nr); // file, line number, line
    int MeldeText(std::u16string_view text);

    std::u16string m_pfad;
    CodeEintrag* m_tab;
    int32_t m_zeilennr = 0;
    std::u16string m_zeiletext;   // the current line as messages show it
    int m_anz = 0;                // codes read so far
    CodeEintrag* m_akt = nullptr; // the code being read
    bool m_ebcdicnote = false;    // m_akt got an EBCDIC list: its note is fixed
    bool m_lowcap = false;        // inside LOWCAPTAB
    // Order switches
    bool m_codestart = true;
    bool m_noteerlaubt = false;
    bool m_paramerwartet = false;
    bool m_datenerlaubt = false;
};

int CodeLeser::MeldeText(std::u16string_view text) {
    Meld_ERR(text);
    return 1;
}

int CodeLeser::Melde(int nr) {
    return MeldeText(Str_Format(Get_ResString(nr), m_pfad, m_zeilennr, m_zeiletext));
}

int CodeLeser::Lesen(std::string_view inhalt) {
    size_t pos = 0;
    while (pos < inhalt.size()) {
        size_t nl = inhalt.find('\n', pos);
        const size_t ende = nl == std::string_view::npos ? inhalt.size() : nl + 1;
        std::string_view zeile = inhalt.substr(pos, ende - pos);
        pos = ende;
        ++m_zeilennr;
        // A reader of 128-byte lines: the rest of a longer line is dropped rather
        // than read as a line of its own, where it could pass for data.
        zeile = zeile.substr(0, ZEILE_MAX);
        for (int i = 0; i < 2 && !zeile.empty() && static_cast<unsigned char>(zeile.back()) < 0x20; ++i) {
            zeile.remove_suffix(1);
        }
        if (zeile.size() <= ZEILE_KURZ || zeile[0] == '*') continue;
        m_zeiletext = Latin1ToU16(zeile);
        try {
            if (Zeile(zeile) != 0) return 1;
        } catch (const std::bad_alloc&) {
            return Melde(MELD_3313);
        }
    }
    return Abschluss();
}

int CodeLeser::Zeile(std::string_view zeile) {
    std::string gross(zeile);
    for (char& c : gross) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const std::string_view g = gross;
    if (g.starts_with("CODE=")) return Code(g.substr(5));
    if (g.starts_with("KORRESP=")) return Korresp(zeile.substr(8));
    if (g.starts_with("BITS=")) return Bits(zeile.substr(5));
    if (g.starts_with("NOTE=")) return Note(zeile.substr(5));
    if (g.starts_with("PARAM=")) return Param(zeile.substr(6));
    if (g.starts_with("LOWCAPTAB")) return LowCapTab();
    return m_lowcap ? Paar(zeile) : Daten(zeile);
}

int CodeLeser::Code(std::string_view liste) {
    if (!m_codestart) return Melde(MELD_3314);
    if (m_akt && Vollstaendig() != 0) return 1;
    if (m_anz == CODETAB_MAXDATEI) return Melde(MELD_3315);

    std::u16string alias = Latin1ToU16(liste);
    m_ebcdicnote = false;
    std::u16string notiz;
    if (alias.starts_with(u"EBCDIC,")) {
        alias = LISTE_EBCDIC;
        notiz = u"EBCDIC 7-Bit Deutsch (CCSN: EDF03DRV)";
        m_ebcdicnote = true;
    } else if (alias.starts_with(u"EBCDIC8,")) {
        alias = LISTE_EBCDIC8;
        notiz = u"EBCDIC 8-Bit (CCSN: EDF041 / EDF03IRV)";
        m_ebcdicnote = true;
    } else if (alias.starts_with(u"ANSI,")) {
        alias = LISTE_ANSI;
    } else if (alias == u"ISO8859-1") {
        alias = u"ISO8859-1,ISO88591";
    }
    CodeEintrag& e = m_tab[m_anz];
    e = CodeEintrag();
    e.nummer = static_cast<uint8_t>(m_anz);
    e.alias = std::move(alias);
    e.notiz = std::move(notiz);
    e.zeichen.assign(256, CodeZeichen());
    e.rueck.assign(65536, 0);
    m_akt = &e;
    ++m_anz;

    m_codestart = false;
    m_noteerlaubt = true;
    m_paramerwartet = false;
    return 0;
}

int CodeLeser::Note(std::string_view text) {
    if (!m_noteerlaubt) return Melde(MELD_3314);
    if (!m_ebcdicnote) m_akt->notiz = Latin1ToU16(text);
    m_codestart = false;
    m_noteerlaubt = false;
    m_paramerwartet = true;
    m_datenerlaubt = false;
    return 0;
}

int CodeLeser::Param(std::string_view text) {
    if (!m_paramerwartet) return Melde(MELD_3314);
    ZahlLeser z(text);
    unsigned long blank = 0, param2 = 0;
    if (!z.Naechste(16, blank) || !z.Naechste(16, param2)) return Melde(MELD_3313);
    m_akt->blank = static_cast<uint8_t>(blank);
    m_akt->param2 = static_cast<uint8_t>(param2);
    m_codestart = false;
    m_noteerlaubt = false;
    m_paramerwartet = false;
    m_datenerlaubt = true;
    return 0;
}

int CodeLeser::Bits(std::string_view text) {
    if (!m_akt) return Melde(MELD_3314);
    ZahlLeser z(text);
    unsigned long bits = 0;
    if (!z.Naechste(10, bits) || (bits != 7 && bits != 8)) return Melde(MELD_3313);
    m_akt->bits = static_cast<uint8_t>(bits);
    m_noteerlaubt = false;
    return 0;
}

int CodeLeser::Korresp(std::string_view name) {
    if (!m_akt) return Melde(MELD_3314);
    m_akt->korrespname = Latin1ToU16(name.substr(0, CODE_KORRESPLEN));
    m_noteerlaubt = false;
    return 0;
}

int CodeLeser::LowCapTab() {
    if (!m_codestart) return Melde(MELD_3314);
    if (m_akt && Vollstaendig() != 0) return 1;
    m_lowcap = true;
    m_codestart = false;
    m_noteerlaubt = false;
    m_datenerlaubt = true;
    return 0;
}

int CodeLeser::Daten(std::string_view zeile) {
    if (!m_datenerlaubt) return Melde(MELD_3314);
    ZahlLeser z(zeile.substr(0, zeile.find('#')));
    unsigned long b = 0, u = 0;
    if (!z.Naechste(16, b) || !z.Naechste(16, u)) return Melde(MELD_3313);
    // Values past a byte or a UTF-16 unit would index outside the rows and the reverse map.
    if (b > 0xFF || u > 0xFFFF) return Melde(MELD_3313);

    CodeZeichen& zeichen = m_akt->zeichen[b];
    if (zeichen.definiert) return Melde(MELD_3319);
    if (u != CODE_KEINZEICHEN) {
        uint8_t& rueck = m_akt->rueck[u];
        if (b != 0 && rueck != 0) return Melde(MELD_3319);
        rueck = static_cast<uint8_t>(b);
    }
    zeichen.unicode = static_cast<uint16_t>(u);
    zeichen.gross = zeichen.klein = static_cast<uint8_t>(b);
    zeichen.klasse = Klasse(static_cast<unsigned>(u));
    zeichen.definiert = 1;

    m_codestart = true;
    m_noteerlaubt = false;
    m_datenerlaubt = true;
    return 0;
}

int CodeLeser::Paar(std::string_view zeile) {
    ZahlLeser z(zeile.substr(0, zeile.find('#')));
    unsigned long gross = 0, klein = 0;
    if (!z.Naechste(16, gross) || !z.Naechste(16, klein)) return Melde(MELD_3313);
    if (gross > 0xFFFF || klein > 0xFFFF) return Melde(MELD_3313);
    casetab1[gross] = static_cast<char16_t>(klein);
    casetab2[klein] = static_cast<char16_t>(gross);
    if (gross > 0xFF || klein > 0xFF) return 0;
    for (int i = 0; i < m_anz; ++i) {
        CodeEintrag& e = m_tab[i];
        const uint8_t bgross = e.rueck[gross];
        const uint8_t bklein = e.rueck[klein];
        // A code that lacks one of the two letters keeps both rows as they are:
        // pairing with byte 0 would turn a letter into NUL when the case changes.
        if (bgross == 0 || bklein == 0) continue;
        e.zeichen[bklein].gross = bgross;
        e.zeichen[bgross].klein = bklein;
    }
    return 0;
}

int CodeLeser::Vollstaendig() {
    for (int b = 0; b < 256; ++b) {
        if (m_akt->zeichen[b].definiert) continue;
        const std::u16string& alias = m_akt->alias;
        const std::u16string name = alias.substr(0, alias.find(u','));
        return MeldeText(Str_Format(Get_ResString(MELD_3318), m_pfad, Str_Format(u"%X", b), name));
    }
    return 0;
}

int CodeLeser::Abschluss() {
    CodeEintrag& uni = m_tab[m_anz];
    uni = CodeEintrag();
    uni.nummer = static_cast<uint8_t>(m_anz);
    uni.alias = LISTE_UNICODE;
    uni.notiz = u"International Code";
    m_tab[m_anz + 1] = CodeEintrag(); // no alias list: the end of the table
    anzcodes = static_cast<unsigned char>(m_anz + 1);

    for (int i = 0; i < m_anz; ++i) {
        CodeEintrag& e = m_tab[i];
        uint16_t b = 0;
        while (b < 256 && e.zeichen[b].unicode == b && e.rueck[b] == b)
            ++b;
        e.gleichbis = b;
        if (e.korrespname.empty()) continue;
        const int nr = Get_CodeIndex(e.korrespname);
        if (nr < 0) return MeldeText(Str_Format(Get_ResString(MELD_3487), m_pfad, e.korrespname));
        e.korresp = &m_tab[nr];
        e.korrespnr = static_cast<uint8_t>(nr);
    }

    const int ansi = Get_CodeIndex(u"ANSI");
    const int ebcdic8 = Get_CodeIndex(u"EBCDIC8");
    if (ansi < 0 || ebcdic8 < 0) return MeldeText(Str_Format(Get_ResString(MELD_3316), m_pfad));
    const int dos = Get_CodeIndex(u"DOS");
    const int unix = Get_CodeIndex(u"UNIX");
    codeansi = static_cast<unsigned char>(ansi);
    codeebcdic8 = static_cast<unsigned char>(ebcdic8);
    codedos = static_cast<unsigned char>(dos < 0 ? ansi : dos);
    codeunix = static_cast<unsigned char>(unix < 0 ? ansi : unix);
    codeunicode = static_cast<unsigned char>(m_anz);
    codestandard = codeansi;
    anzeigecode = codeunicode;
    stdcode = codeansi;
    return 0;
}

// The whole file as bytes; false when it cannot be opened or read.
bool LiesDatei(const std::u16string& pfad, std::string& inhalt) {
    std::FILE* f = std::fopen(kalw::NameToNative(pfad).c_str(), "rb");
    if (!f) return false;
    char puffer[65536];
    size_t n = 0;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
        inhalt.append(puffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int Get_CodePageFile() {
    CodeTab_Leeren();
    int rc = 1;
    try {
        std::string inhalt;
        if (!LiesDatei(codepagefile, inhalt)) {
            Box_Fehler(Str_Format(Get_ResString(MELD_3423), codepagefile));
        } else {
            rc = CodeLeser(codepagefile).Lesen(inhalt);
        }
    } catch (const std::bad_alloc&) {
        rc = 1; // no memory even for the message text
    }
    if (rc != 0) CodeTab_Leeren();
    return rc;
}
