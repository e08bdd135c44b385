// Special-variable substitution: a name behind the introducer character
// (stringsubst, default '!'; '&' too when the caller allows it), such as !File
// or &Date, becomes a value of the work area, the running procedure, the
// program or the environment; !%NAME% becomes the environment variable NAME.
// Names are matched without regard to case in a fixed order (FontSize before
// Font); a '.' right behind a name is consumed, so !Name.!Ext joins name and
// extension. Unknown names stay as written. Values are inserted as they are:
// whoever hands the result to the operating system quotes it there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CKalDoc;

// Parts of the area's file name, set by every substitution (shared; the next
// call overwrites them). The extension keeps its leading '.'; the directory its
// trailing '/'. There are no drives: splitdrive stays empty.
extern std::u16string splitdrive;
extern std::u16string splitdir;
extern std::u16string splitname;
extern std::u16string splitext;

// Replaces the special variables of the first laenge characters of text in
// place. kapazitaet is the room of the buffer in characters (0: satzpuflen); the
// output is cut to kapazitaet - 1 characters. When something was replaced the
// output is NUL-terminated; otherwise the buffer is left as it was. A null area
// changes nothing. Returns the new length.
short String_SondErsetz(char16_t* text, int laenge, CKalDoc* doc, unsigned char auchamp, int kapazitaet = 0);
// The same on a string; the result is cut to maxsatzlen characters. Returns 1
// when something was replaced, else 0.
int String_SondErsetz(std::u16string& text, CKalDoc* doc, unsigned char auchamp);

// Further names behind '&' for String_SondErsetzShell (the transfer variables):
// the characters of rest that name one, 0 for none, and its value in wert.
using SondZusatz = size_t (*)(std::u16string_view rest, std::u16string& wert);
// The same for a command line that a shell runs: every value (a special
// variable, an environment variable, a name of zusatz, which may be null) goes
// in as one single-quoted word of data, closing and reopening a quote of the
// text around it, so no file name or other outside text changes what the
// command does; '&' introduces names too, a backslash-escaped introducer stays
// and no inserted value is scanned again. The result is not cut. Returns 1 when
// something was replaced, else 0.
int String_SondErsetzShell(std::u16string& text, CKalDoc* doc, SondZusatz zusatz);

// The own IPv4 address (of the first interface that is up and not loopback) as
// dotted text. Returns 0; on failure ziel becomes "Error" and the result is 1
// (the interfaces cannot be listed), 2 (no such interface) or 3 (the address
// cannot be written as text).
int Get_OwnIP(std::u16string& ziel);
