// Ini_Einstellungen: moves the main options between the settings store and their
// globals by walking the table of core/optionentab.cpp, then hands the lists to the
// routines of core/einstlisten.cpp. Reading never fails (missing keys take their
// defaults); writing only counts failures, which the caller reports once.
#include "core/einstlisten.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/optionen_intern.h"
#include "lang/syhili.h"
#include "platform/ustring.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace {

// Reads one table row into its global, converted by the row's type. The closing hook nachlesen
// runs for every type, also when a branch left the switch early. Number rows pass it the number
// read, the text types pass 0.
void Lese_Zeile(const OptionEintrag& z) {
    int wert = 0;
    switch (z.typ) {
    case OptTyp::Byte:
    case OptTyp::Short:
    case OptTyp::Int:
    case OptTyp::Zeichen:
    case OptTyp::ZeichenZeiger:
        wert = Ini_LeseInt(z.sektion, z.schluessel, z.vorgabe, INI_ALLE);
        // A number row may have no global. The break leaves only the switch, so the number still
        // reaches nachlesen, which is then the one receiver of the value.
        if (!z.ziel) break;
        // Narrow globals keep the low bits of the stored number, as the Windows program did.
        if (z.typ == OptTyp::Byte) *static_cast<unsigned char*>(z.ziel) = static_cast<unsigned char>(wert);
        // Only the global is narrowed; wert keeps the full number for nachlesen. A stored 300 in a
        // Byte row leaves 44 in the global, while the hook gets 300.
        if (z.typ == OptTyp::Short) *static_cast<short*>(z.ziel) = static_cast<short>(wert);
        if (z.typ == OptTyp::Int) *static_cast<int*>(z.ziel) = wert;
        if (z.typ == OptTyp::Zeichen || z.typ == OptTyp::ZeichenZeiger) {
            // Zeichen rows point at the two-unit array itself, ZeichenZeiger rows at a pointer to
            // it, hence the extra dereference. The setting holds the character's number, so 59
            // becomes ";" followed by the terminator.
            char16_t* puf =
                z.typ == OptTyp::Zeichen ? static_cast<char16_t*>(z.ziel) : *static_cast<char16_t**>(z.ziel);
            puf[0] = static_cast<char16_t>(wert);
            puf[1] = 0;
        }
        break;
    case OptTyp::Text: {
        // A fixed default text wins; without one vorgabefn must be set, and it works the default
        // out at the moment of reading. The local string keeps the default alive during the store
        // call.
        const std::u16string vorgabe = z.vorgabetext ? std::u16string(z.vorgabetext) : z.vorgabefn();
        *static_cast<std::u16string*>(z.ziel) =
            Ini_LeseString(z.sektion, z.schluessel, vorgabe.c_str(), INI_ALLE);
        break;
    }
    case OptTyp::Puffer: {
        // Every text buffer of the buffer table holds more than a settings value
        // (INI_PUFLEN units); before the table is allocated there is nowhere to read to.
        char16_t* puf = *static_cast<char16_t**>(z.ziel);
        assert(puf);
        if (!puf) break;
        const std::u16string_view wert(Ini_LeseString(z.sektion, z.schluessel, z.vorgabetext, INI_ALLE));
        // copy returns the number of units it moved, at most INI_PUFLEN - 1, and that number is
        // the index of the terminator. An empty text therefore gives puf[0] = 0.
        puf[wert.copy(puf, INI_PUFLEN - 1)] = 0;
        // Marks the buffer as holding a terminated text, even an empty one. Schreib_Zeile and
        // Opt_Text look at this mark before they touch the contents.
        Einst_PufferGefuellt(puf);
        break;
    }
    case OptTyp::Sonder:
        if (z.sonderlesen) z.sonderlesen(Ini_LeseString(z.sektion, z.schluessel, z.vorgabetext, INI_ALLE));
        break;
    }
    if (z.nachlesen) z.nachlesen(wert);
}

// Counterpart of Lese_Zeile: stores the global's present value under the row's key. It does not
// look at z.art, so the callers decide which rows may be written.
void Schreib_Zeile(const OptionEintrag& z) {
    switch (z.typ) {
    case OptTyp::Byte:
        Ini_SchreibInt(z.sektion, z.schluessel, *static_cast<unsigned char*>(z.ziel), INI_ALLE);
        break;
    case OptTyp::Short:
        Ini_SchreibInt(z.sektion, z.schluessel, *static_cast<short*>(z.ziel), INI_ALLE);
        break;
    case OptTyp::Int:
        Ini_SchreibInt(z.sektion, z.schluessel, *static_cast<int*>(z.ziel), INI_ALLE);
        break;
    case OptTyp::Zeichen:
        Ini_SchreibInt(z.sektion, z.schluessel, static_cast<char16_t*>(z.ziel)[0], INI_ALLE);
        break;
    case OptTyp::ZeichenZeiger:
        Ini_SchreibInt(z.sektion, z.schluessel, (*static_cast<char16_t**>(z.ziel))[0], INI_ALLE);
        break;
    case OptTyp::Text:
        Ini_SchreibString(z.sektion, z.schluessel, static_cast<std::u16string*>(z.ziel)->c_str(), INI_ALLE);
        break;
    case OptTyp::Puffer: {
        const char16_t* puf = *static_cast<char16_t**>(z.ziel);
        // A buffer that was never filled has no defined contents, so its key is left as it stands
        // in the store.
        if (Einst_IstGefuellt(puf)) Ini_SchreibString(z.sektion, z.schluessel, puf, INI_ALLE);
        break;
    }
    case OptTyp::Sonder:
        Ini_SchreibString(z.sektion, z.schluessel, z.sonderschreiben().c_str(), INI_ALLE);
        break;
    }
}

// One call handles one of two separate groups: true reads just the OPT_FRUEH rows, false the
// others. OPT_NURSCHREIBEN rows are read in neither pass. Rows are taken in table order, which is
// also the order in which their nachlesen hooks run.
void Lese_Zeilen(bool frueh) {
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        const bool istfrueh = z.art == OPT_FRUEH;
        if (istfrueh == frueh && z.art != OPT_NURSCHREIBEN) Lese_Zeile(z);
    }
}

// Writes OPT_IMMER and OPT_NURSCHREIBEN rows; all other kinds, the early ones among them, are read
// without ever being written here.
void Schreib_Zeilen() {
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        if (z.art == OPT_IMMER || z.art == OPT_NURSCHREIBEN) Schreib_Zeile(z);
    }
}

// Writes the first row whose section and key both match, whatever its z.art. The names are
// compared by content through string_view, since equal literals need not share an address. With
// asserts compiled out an unknown key writes nothing.
void Schreib_Schluessel(const char16_t* sektion, const char16_t* schluessel) {
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        if (std::u16string_view(z.sektion) == sektion && std::u16string_view(z.schluessel) == schluessel) {
            Schreib_Zeile(z);
            return;
        }
    }
    assert(!"key not in the option table");
}

} // namespace

int Ini_Einstellungen(int modus) {
    switch (modus) {
    case OPT_START:
        // Room for the longest records until the command line and Check_Grenzwerte decide.
        maxsatzlen = 32767;
        satzpuflen = 32772;
        zellmin = 64;
        // The limits above must be set before this pass, because early rows and their hooks may
        // replace them, and Check_Grenzwerte then judges the result.
        Lese_Zeilen(true);
        Check_Grenzwerte();
        break;
    case OPT_LESEN:
        Lese_Zeilen(false);
        Ini_Farben(EINST_LESEN);
        Ini_LetzteDateien(EINST_LESEN);
        Ini_KdoMem(EINST_LESEN);
        Ini_ProgTasten(EINST_LESEN);
        Mach_Filter(EINST_LESEN);
        Syhili_Einstellungen(EINST_LESEN);
        break;
    case OPT_SCHREIBEN:
        Schreib_Zeilen();
        Ini_Farben(EINST_SCHREIBEN);
        // In embedding mode the last-used files and the filters stay as stored, while options,
        // colours and highlighting are still written.
        if (!embeddingmodus) {
            Ini_LetzteDateien(EINST_SCHREIBEN);
            Mach_Filter(EINST_SCHREIBEN);
        }
        Syhili_Einstellungen(EINST_SCHREIBEN);
        break;
    case OPT_SPLITWND:
        Ini_SchreibInt(SEK_SETTINGS, u"SplitWnd", 1, INI_ALLE);
        break;
    case OPT_SICHERN:
        for (const char16_t* schluessel : {u"SaveIniAtEnd", u"SaveCmdAtEnd", u"SaveKeyAtEnd"})
            Schreib_Schluessel(SEK_SETTINGS, schluessel);
        break;
    default:
        break;
    }
    return -1;
}

namespace {

// Finds the row behind the Opt_ accessors. Rows without a global are passed over unless they are
// Sonder, because the accessors dereference ziel for every other type; a later row with the same
// key can still match.
const OptionEintrag& Opt_Zeile(const char16_t* sektion, const char16_t* schluessel) {
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        if (z.ziel && std::u16string_view(z.sektion) == sektion &&
            std::u16string_view(z.schluessel) == schluessel)
            return z;
        if (z.typ == OptTyp::Sonder && std::u16string_view(z.sektion) == sektion &&
            std::u16string_view(z.schluessel) == schluessel)
            return z;
    }
    assert(!"key not in the option table");
    // A reference must be returned and there is no row to refer to, so the program ends here even
    // when asserts are compiled out.
    std::abort();
}

} // namespace

int Opt_Zahl(const char16_t* sektion, const char16_t* schluessel) {
    const OptionEintrag& z = Opt_Zeile(sektion, schluessel);
    switch (z.typ) {
    case OptTyp::Byte:
        return *static_cast<unsigned char*>(z.ziel);
    case OptTyp::Short:
        return *static_cast<short*>(z.ziel);
    case OptTyp::Int:
        return *static_cast<int*>(z.ziel);
    case OptTyp::Zeichen:
        return static_cast<char16_t*>(z.ziel)[0];
    case OptTyp::ZeichenZeiger:
        return (*static_cast<char16_t**>(z.ziel))[0];
    default:
        assert(!"not a number");
        return 0;
    }
}

// Narrows like Lese_Zeile, so Opt_Zahl may return another number than was set: 300 put into a Byte
// row reads back as 44.
void Opt_SetzeZahl(const char16_t* sektion, const char16_t* schluessel, int wert) {
    const OptionEintrag& z = Opt_Zeile(sektion, schluessel);
    switch (z.typ) {
    case OptTyp::Byte:
        *static_cast<unsigned char*>(z.ziel) = static_cast<unsigned char>(wert);
        break;
    case OptTyp::Short:
        *static_cast<short*>(z.ziel) = static_cast<short>(wert);
        break;
    case OptTyp::Int:
        *static_cast<int*>(z.ziel) = wert;
        break;
    case OptTyp::Zeichen:
    case OptTyp::ZeichenZeiger: {
        char16_t* puf =
            z.typ == OptTyp::Zeichen ? static_cast<char16_t*>(z.ziel) : *static_cast<char16_t**>(z.ziel);
        puf[0] = static_cast<char16_t>(wert);
        puf[1] = 0;
        break;
    }
    default:
        assert(!"not a number");
        break;
    }
}

std::u16string Opt_Text(const char16_t* sektion, const char16_t* schluessel) {
    const OptionEintrag& z = Opt_Zeile(sektion, schluessel);
    switch (z.typ) {
    case OptTyp::Text:
        return *static_cast<std::u16string*>(z.ziel);
    case OptTyp::Puffer: {
        // A buffer that reading never filled holds no text yet, not even its end.
        const char16_t* puf = *static_cast<char16_t**>(z.ziel);
        return puf && Einst_IstGefuellt(puf) ? std::u16string(puf) : std::u16string();
    }
    case OptTyp::Sonder:
        return z.sonderschreiben ? z.sonderschreiben() : std::u16string();
    default:
        assert(!"not a text");
        return {};
    }
}

void Opt_SetzeText(const char16_t* sektion, const char16_t* schluessel, std::u16string_view text) {
    const OptionEintrag& z = Opt_Zeile(sektion, schluessel);
    switch (z.typ) {
    case OptTyp::Text:
        *static_cast<std::u16string*>(z.ziel) = text;
        break;
    case OptTyp::Puffer: {
        char16_t* puf = *static_cast<char16_t**>(z.ziel);
        if (!puf) break;
        puf[text.copy(puf, INI_PUFLEN - 1)] = 0;
        // Without this mark a text set before the first reading would be invisible to Opt_Text and
        // skipped by Schreib_Zeile.
        Einst_PufferGefuellt(puf);
        break;
    }
    case OptTyp::Sonder:
        // The view need not be terminated, so a temporary string supplies the end. It dies with
        // this statement, so the reader has to copy what it wants to keep.
        if (z.sonderlesen) z.sonderlesen(std::u16string(text).c_str());
        break;
    default:
        assert(!"not a text");
        break;
    }
}

// Builds the path only and creates no folder. An absolute XDG_STATE_HOME comes first, then HOME,
// then the home folder of the user's password entry.
std::u16string Opt_StatusVerz(const char16_t* unter) {
    std::u16string basis;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && *xdg == '/') { // a relative XDG path is invalid by its own rules
        basis = kalw::NameFromNative(xdg);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        // No home: no default folder rather than one others could write into.
        if (!home || !*home) return {};
        basis = kalw::NameFromNative(home) + u"/.local/state";
    }
    // Trailing slashes go, so that the join adds exactly one: "/var/state//" with unter "backup"
    // gives "/var/state/kalw/backup/". The size test keeps the string from becoming empty.
    while (basis.size() > 1 && basis.back() == u'/')
        basis.pop_back();
    return basis + u"/kalw/" + unter + u"/";
}

// Reads up to anz numbers separated by blanks or tabs and returns how many it stored; elements
// from that index on keep their old values. Anything else ends the list: "12 -5 x" stores 12 and
// -5 and returns 2, "10,20" returns 1.
int Einst_LeseZahlen(std::u16string_view text, int* werte, int anz) {
    size_t i = 0;
    int n = 0;
    for (; n < anz; ++n) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        const bool negativ = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
        // A sign needs a digit directly after it, so "- 5" ends the list here.
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9') break;
        int64_t wert = 0;
        // Growth stops once wert exceeds INT32_MAX, which keeps it far inside 64 bits, but the
        // remaining digits are still consumed so they are not taken for the next number.
        // "99999999999" stops growing at 9999999999 and is stored as 2147483647.
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            if (wert <= INT32_MAX) wert = wert * 10 + (text[i] - u'0');
        if (negativ) wert = -wert;
        werte[n] = static_cast<int>(wert < INT32_MIN ? INT32_MIN : wert > INT32_MAX ? INT32_MAX : wert);
    }
    return n;
}

std::u16string Einst_Zahl(int wert) {
    return kalw::AsciiToU16(std::to_string(wert));
}

// The number is appended without padding or separator: "Key" and 7 give "Key7".
std::u16string Einst_Schluessel(const char16_t* name, int nummer) {
    return name + Einst_Zahl(nummer);
}

namespace {
// Buffers are recognised by address, not by contents, so a check never reads a buffer that may
// lack its terminator.
std::set<const char16_t*> gefuelltepuffer;
}

void Einst_PufferGefuellt(const char16_t* puffer) {
    gefuelltepuffer.insert(puffer);
}

bool Einst_IstGefuellt(const char16_t* puffer) {
    return puffer && gefuelltepuffer.count(puffer) != 0;
}
