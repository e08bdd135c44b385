// Masking of secrets in the lines that the protocol area, the protocol file, the
// trace and the saved command memory keep. Command lines carry passwords as the
// LP=, FP= and TA= options of a remote file operand and as the value that SETENV gives
// a secret variable, and the environment listing of SETENV shows such a variable
// as NAME=value at the start of a line. Only the values are replaced, so a masked
// line still shows which command ran with which options.
#include "core/protokoll.h"

#include "core/kalglobals.h"
#include "core/codetab.h"

#include <array>

namespace {

constexpr std::u16string_view MASKE = u"***";
constexpr std::array<std::u16string_view, 3> OPTIONEN = {u"LP=", u"FP=", u"TA="};
// A variable whose name holds one of these (any case) holds a secret.
constexpr std::array<std::u16string_view, 6> PASSWORTNAMEN = {u"PASS",   u"KENNWORT", u"TOKEN",
                                                              u"SECRET", u"PW",       u"KEY"};

bool Wortzeichen(char16_t c) {
    const char16_t g = Gross_Ascii(c);
    return (c >= u'0' && c <= u'9') || (g >= u'A' && g <= u'Z') || c == u'_';
}

bool Blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// wort (upper-case ASCII) stands at pos, in any case.
bool Steht(const std::u16string& s, size_t pos, std::u16string_view wort) {
    if (pos + wort.size() > s.size()) return false;
    for (size_t i = 0; i < wort.size(); ++i)
        if (Gross_Ascii(s[pos + i]) != wort[i]) return false;
    return true;
}

bool Passwortname(const std::u16string& s, size_t anf, size_t ende) {
    for (size_t i = anf; i < ende; ++i)
        for (std::u16string_view teil : PASSWORTNAMEN)
            if (i + teil.size() <= ende && Steht(s, i, teil)) return true;
    return false;
}

// End of an option value: a blank outside double quotes (which may enclose
// blanks), or the quote that closes the operand around the option (a doubled
// quote belongs to the value).
size_t OptionsEnde(const std::u16string& s, size_t pos) {
    const char16_t quote = quotezeichen ? *quotezeichen : u'\'';
    bool doppelt = false;
    while (pos < s.size()) {
        const char16_t c = s[pos];
        if (c == u'"') {
            doppelt = !doppelt;
        } else if (!doppelt && Blank(c)) {
            break;
        } else if (!doppelt && c == quote) {
            if (pos + 1 >= s.size() || s[pos + 1] != quote) break;
            ++pos;
        }
        ++pos;
    }
    return pos;
}

// End of a SETENV value: the command separator outside quotes. Blanks do not end
// it: whatever follows the value up to the separator may be part of the secret.
size_t WertEnde(const std::u16string& s, size_t pos) {
    const char16_t quote = quotezeichen ? *quotezeichen : u'\'';
    bool inquote = false;
    for (; pos < s.size(); ++pos) {
        const char16_t c = s[pos];
        if (c == quote || c == u'"')
            inquote = !inquote;
        else if (!inquote && c == u';')
            break;
    }
    return pos;
}

// Replaces s[anf, ende) by the mask; returns the position behind it.
size_t Maskiere(std::u16string& s, size_t anf, size_t ende) {
    if (ende <= anf) return anf;
    s.replace(anf, ende - anf, MASKE);
    return anf + MASKE.size();
}

void Mask_Optionen(std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && Wortzeichen(s[i - 1])) continue;
        for (std::u16string_view opt : OPTIONEN) {
            if (!Steht(s, i, opt)) continue;
            const size_t anf = i + opt.size();
            i = Maskiere(s, anf, OptionsEnde(s, anf)) - 1;
            break;
        }
    }
}

// NAME=value from pos on (blanks before the name skipped): the value is masked
// when NAME is a secret variable, up to the line's end when zeilenende is set (a
// line of the environment listing holds nothing but the value), else up to the
// command separator.
void Mask_Zuweisung(std::u16string& s, size_t pos, bool zeilenende) {
    while (pos < s.size() && Blank(s[pos]))
        ++pos;
    const size_t name = pos;
    while (pos < s.size() && s[pos] != u'=' && !Blank(s[pos]) && s[pos] != u';')
        ++pos;
    if (pos == name || pos >= s.size() || s[pos] != u'=') return;
    if (Passwortname(s, name, pos)) Maskiere(s, pos + 1, zeilenende ? s.size() : WertEnde(s, pos + 1));
}

void Mask_SetEnv(std::u16string& s) {
    constexpr std::u16string_view SETENV = u"SETENV";
    for (size_t i = 0; i < s.size(); ++i) {
        if ((i > 0 && Wortzeichen(s[i - 1])) || !Steht(s, i, SETENV)) continue;
        Mask_Zuweisung(s, i + SETENV.size(), false);
    }
}

} // namespace

void Prot_MaskGeheim(std::u16string& zeile) {
    // Every form masked is an assignment: a line without '=' (most lines,
    // such as the records PRINT lists) has nothing to hide.
    // Counted without an early exit, so the loop runs wide.
    size_t gleich = 0;
    for (const char16_t c : zeile)
        gleich += c == u'=';
    if (gleich == 0) return;
    Mask_Optionen(zeile);
    Mask_SetEnv(zeile);
    Mask_Zuweisung(zeile, 0, true); // a line of the environment listing
}
