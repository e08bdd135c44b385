// The transfer message channel: level filter, output in the kind the user chose,
// trace category 7, the collected-lines box and the dump file.
#include "transfer/ftmeldung.h"

#include "core/anfangswert.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "fileio/dateimenue.h"
#include "interp/msgpump.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ebcdiclatin1.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Bound to the setting, not copied from it, so a new level counts from the next message on.
// Writing to this name would change the user's setting.
int& ftmeldstufe = loglevel;

namespace {

constexpr int KATEGORIE_FT = 7;
constexpr int STUFE_STATUS = 99;
constexpr size_t DUMPNAME_MAX = 519;
constexpr size_t EBCDIC_ZEILE_MAX = 1030;
constexpr int HEX_BLOCK = 32;
constexpr int HEX_ZEILE = 75;

// An empty name means that nothing is written, even while the level asks for dumps. It can be set
// or cleared only while the level is at least FTSTUFE_DUMP, because Ft_Dump turns back below that.
std::string dumpname;
// Collected lines, each ended by a line feed. sammelzeilen counts them, so the two must be changed
// and cleared together.
std::u16string sammelpuffer;
int sammelzeilen = 0;
// Start values of the state above, for Reset_FtMeldung.
const auto anfangswerte_ftmeldung =
    std::make_tuple(Anfangswert(dumpname), Anfangswert(sammelpuffer), Anfangswert(sammelzeilen));

// The position in this table is the index that Get_CCSName and Get_CCSIndex exchange with their
// callers, so entries must keep their places. A new name belongs at the end, together with a
// larger FT_CCS_ANZAHL.
constexpr const char* CCSNAMEN[FT_CCS_ANZAHL] = {
    "EDF03",    "EDF03IRV", "EDF03DRV", "EDF041",   "EDF042",   "EDF043",   "EDF044",   "EDF045",
    "EDF046",   "EDF047",   "EDF048",   "EDF049",   "EDF04C",   "EDF04D",   "EDF04E",   "EDF04F",
    "EDF04G",   "UTF8",     "UTF16",    "UTFE",     "ISO646",   "ISO88591", "ISO88592", "ISO88593",
    "ISO88594", "ISO88595", "ISO88596", "ISO88597", "ISO88598", "ISO88599", "ISO8859A", "ISO8859B",
    "ISO8859C", "ISO8859D", "ISO8859E", "ISO8859F", "ISO8859?", "EDF04XXX",
};

// Level 1 passes even when the setting is 0: with ftmeldstufe 0, stufe 1 gives true and stufe 2
// gives false. Errors therefore cannot be switched off by the level alone.
bool Durchlass(int stufe) {
    return stufe <= ftmeldstufe || (stufe == 1 && ftmeldstufe == 0);
}

bool Druckbar(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

// Passwords must not reach a box, the protocol, the trace or the dump in the
// clear: the masks of the protocol, and the argument of an FTP PASS command.
void Ft_MaskGeheim(std::u16string& text) {
    Prot_MaskGeheim(text);
    for (size_t p = 0; (p = text.find(u"PASS ", p)) != std::u16string::npos; p += 5) {
        // Only the command as sent: at a line start or after "PUT: ".
        if (p > 0 && text[p - 1] != u'\n' && !(p >= 2 && text[p - 2] == u':' && text[p - 1] == u' '))
            continue;
        // The argument runs to the end of the line, so blanks in a password are covered too. In
        // "PUT: PASS abc" p is 5 and e ends at 13, which gives "PUT: PASS ***". An empty argument
        // gets no mask.
        size_t e = p + 5;
        while (e < text.size() && text[e] != u'\r' && text[e] != u'\n')
            ++e;
        if (e > p + 5) text.replace(p + 5, e - p - 5, FT_MASKE16);
    }
}

// The narrow form takes the detour through UTF-16 so that there is one set of masking rules for
// both kinds of text.
std::string Ft_MaskGeheimA(std::string_view text) {
    std::u16string w = kalw::Latin1ToU16(text);
    Ft_MaskGeheim(w);
    return kalw::U16ToLatin1(w);
}

// Writes two lines for each block of 32 bytes: the offset with the characters, and below it the
// hexadecimal values. Every byte takes two columns in both lines, so a character stands above its
// value. With ebcdic those two columns hold the byte read as EBCDIC and as ASCII. For 40 bytes
// there are blocks at 0 and 32, the second with n = 8. The 6 blanks that start z2 match the width
// of "%.5d ".
void Ft_HexDump(std::FILE* f, const unsigned char* daten, int laenge, bool ebcdic) {
    for (int block = 0; block < laenge; block += HEX_BLOCK) {
        const int n = std::min(HEX_BLOCK, laenge - block);
        char nr[16];
        std::snprintf(nr, sizeof nr, "%.5d ", block);
        std::string z1(nr), z2(6, ' ');
        for (int i = 0; i < n; ++i) {
            const unsigned char c = daten[block + i];
            if (ebcdic) {
                const unsigned char e = FT_EBCDIC_LATIN1[c];
                z1 += Druckbar(e) ? static_cast<char>(e) : ' ';
                z1 += Druckbar(c) ? static_cast<char>(c) : ' ';
            } else {
                z1 += static_cast<char>(c);
                z1 += ' ';
            }
            char hex[4];
            std::snprintf(hex, sizeof hex, "%.2X", c);
            z2 += hex;
        }
        // A full block needs 6 + 32 * 2 = 70 columns, which is below HEX_ZEILE, so this only pads
        // and cuts nothing.
        z1.resize(std::max<size_t>(z1.size(), HEX_ZEILE), ' ');
        z2.resize(std::max<size_t>(z2.size(), HEX_ZEILE), ' ');
        std::fprintf(f, "%s\n%s\n", z1.c_str(), z2.c_str());
    }
}

} // namespace

// Masks first, because each way out below shows or stores the text. Level 0 brings up its two
// boxes and then still goes through the filter like other messages; level 99 goes to the status
// pane alone and is neither filtered nor traced.
void Ft_Meldung(std::u16string_view eingabe, int stufe) {
    std::u16string text(eingabe);
    Ft_MaskGeheim(text);
    if (stufe == STUFE_STATUS) {
        kalw::Ui().SetStatusPane(1, text);
        return;
    }
    if (stufe == 0) {
        Box_Fehler(text);
        Box_Fehler(u"Achtung - KALW wird abnormal beendet\nAttention - KALW is terminating abnormally");
    }
    if (Durchlass(stufe)) {
        switch (msgtype) {
        case 0:
            Meld_ERR(text);
            break;
        case 1:
            Show_StatusText(text);
            break;
        case 2:
            Prot_ZeitText(text.c_str());
            if (stufe == 1) Show_StatusText(text);
            break;
        default:
            break;
        }
    }
    // Stands outside the level filter, so a message that was held back above still reaches the
    // trace. A text with a percent sign goes to the status text instead.
    if (text.find(u'%') != std::u16string::npos)
        Show_StatusText(text);
    else
        Trace_Text(text, KATEGORIE_FT);
}

// With msgtype 0, lines that pass the filter are collected into one box instead of opening a box
// each; they show when the box is full or when Ft_MeldSammeln gets null. The line is offered to
// the dump file whatever its own level, since Ft_Dump looks only at ftmeldstufe.
int Ft_MeldungA(const char* text, int stufe) {
    if (!text) text = "";
    const std::u16string breit = kalw::Latin1ToU16(text);
    if (stufe >= STUFE_STATUS) {
        std::u16string t = breit;
        Ft_MaskGeheim(t);
        return kalw::Ui().SetStatusPane(1, t);
    }
    if (Durchlass(stufe) && msgtype == 0) {
        std::u16string t = breit;
        Ft_MaskGeheim(t);
        Ft_MeldSammeln(t.c_str());
        Trace_Text(t, KATEGORIE_FT);
    } else {
        Ft_Meldung(breit, stufe);
    }
    return Ft_Dump(text, 0, FTDUMP_TEXT);
}

void Ft_MeldSammeln(const char16_t* text) {
    // The 33rd line first brings up the box with the 32 before it and then starts a new one. Null
    // shows what there is, opens no box when nothing was collected, and adds nothing.
    if (!text || sammelzeilen >= FT_SAMMEL_ZEILEN) {
        if (sammelzeilen > 0) Box_Fehler(sammelpuffer);
        sammelpuffer.clear();
        sammelzeilen = 0;
        if (!text) return;
    }
    // A line longer than the box is cut so that it fits alone.
    std::u16string_view t(text);
    // At most 4094 code units stay. With the 2 added in the next test that makes 4096, which is
    // not over the limit, so a long line never causes an empty box to be shown.
    t = t.substr(0, FT_SAMMEL_MAX - 2);
    if (sammelpuffer.size() + t.size() + 2 > static_cast<size_t>(FT_SAMMEL_MAX)) {
        Box_Fehler(sammelpuffer);
        sammelpuffer.clear();
        sammelzeilen = 0;
    }
    sammelpuffer += t;
    sammelpuffer += u'\n';
    ++sammelzeilen;
}

// The level is asked before the mode, so below FTSTUFE_DUMP even setting or clearing the name does
// nothing and returns 0. The file is opened for appending and closed again in each call, which
// keeps no handle open between messages.
int Ft_Dump(const void* daten, int laenge, int modus) {
    if (modus == FTDUMP_FRAGE) return ftmeldstufe >= FTSTUFE_DUMP ? 1 : 0;
    if (ftmeldstufe < FTSTUFE_DUMP) return 0;
    const auto* bytes = static_cast<const unsigned char*>(daten);
    if (modus == FTDUMP_NAME) {
        const char* name = bytes ? reinterpret_cast<const char*>(bytes) : "";
        dumpname.assign(name, strnlen(name, DUMPNAME_MAX));
        return 1;
    }
    if (modus == FTDUMP_AUS) {
        dumpname.clear();
        return 1;
    }
    if (dumpname.empty()) return 1;
    std::FILE* f = std::fopen(dumpname.c_str(), "a");
    if (!f) {
        // Reported with Ft_Meldung on purpose: Ft_MeldungA would dump its own text, fail to open
        // the file again and so call itself without end.
        Ft_Meldung(u"Error Opening DUMP-File", 1);
        Ft_Meldung(kalw::Latin1ToU16(dumpname), 1);
        return 0;
    }
    // Modes above 100 are split into the kind and the missing line end: 101 gives art 1 and an
    // empty ende, 1 gives art 1 and a line feed.
    const int art = modus > FTDUMP_OHNEZEILENENDE ? modus - FTDUMP_OHNEZEILENENDE : modus;
    const char* ende = modus >= FTDUMP_OHNEZEILENENDE ? "" : "\n";
    if (art == FTDUMP_TEXT) {
        const std::string zeile = Ft_MaskGeheimA(bytes ? reinterpret_cast<const char*>(bytes) : "");
        std::fprintf(f, "%s%s", zeile.c_str(), ende);
    } else if (art == FTDUMP_EBCDIC) {
        std::string zeile;
        for (size_t i = 0; bytes && i < EBCDIC_ZEILE_MAX && bytes[i] != 0; ++i) {
            const unsigned char c = FT_EBCDIC_LATIN1[bytes[i]];
            zeile += Druckbar(c) ? static_cast<char>(c) : ' ';
        }
        // Masking comes after the translation, because the masks look for readable text and would
        // find nothing in EBCDIC bytes.
        zeile = Ft_MaskGeheimA(zeile);
        std::fprintf(f, "%s%s", zeile.c_str(), ende);
    } else if (bytes) {
        // At level 10 a dump shows no more than the first 32 bytes, from level 11 on all of
        // laenge.
        const int n = ftmeldstufe >= FTSTUFE_DUMPGANZ ? laenge : std::min(laenge, HEX_BLOCK);
        Ft_HexDump(f, bytes, n, art == FTDUMP_HEXEBCDIC);
    }
    std::fclose(f);
    return 1;
}

int Ft_MsgPump(int modus) {
    return Msg_Pump(modus);
}

const std::string& Ft_DumpName() {
    return dumpname;
}

int Ft_SammelZeilen() {
    return sammelzeilen;
}

// variante only appears in the trace line and has no influence on the name.
std::string Get_CCSName(int index, int variante) {
    const std::string name = index >= 0 && index < FT_CCS_ANZAHL ? CCSNAMEN[index] : "";
    char zeile[128];
    std::snprintf(zeile, sizeof zeile, "Get_CCSName: CCS for Index %d/%d = %s", index, variante,
                  name.c_str());
    Ft_MeldungA(zeile, 4);
    return name;
}

// The two names tested first give the same numbers as their places in the table, but leave no
// trace line. The rest are compared at full length without regard to case; the cut to 64
// characters in n serves the message only.
int Get_CCSIndex(std::string_view name) {
    if (name == "EDF03IRV") return 1;
    if (name == "EDF03DRV") return 2;
    const std::string n(name.substr(0, 64));
    char zeile[160];
    for (int i = 0; i < FT_CCS_ANZAHL; ++i) {
        const std::string_view c(CCSNAMEN[i]);
        if (c.size() == name.size() && std::equal(c.begin(), c.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            })) {
            std::snprintf(zeile, sizeof zeile, "Get_CCSIndex: Index for %s = %d", n.c_str(), i);
            Ft_MeldungA(zeile, 4);
            return i;
        }
    }
    std::snprintf(zeile, sizeof zeile, "Get_CCSIndex: No Index found for %s", n.c_str());
    Ft_MeldungA(zeile, 4);
    return -1;
}

void Reset_FtMeldung() {
    Anfangswerte_Zurueck(anfangswerte_ftmeldung);
}
KALW_MODULRESET(RESET_FTMELDUNG, Reset_FtMeldung)
