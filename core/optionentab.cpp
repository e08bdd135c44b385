// The main options: their globals and the one table of keys that Ini_Einstellungen
// walks in both directions, with the rules that follow reading some of them. The
// rows stand in the order in which the Windows program read and wrote them, so that
// a file written here lists its keys as a file written there.
#include "core/codetab.h"
#include "core/anfangswert.h"
#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/inisektionen.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/optionen_intern.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "kalcode/kodedatei.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <string>

// Defines the option variables with their built-in values, captures those values for a reset, and
// binds the variables to ini keys through constant rows. A value read for a row goes into the
// row's target first; then its rule, if it has one, limits it, copies it to a working variable or
// combines it with targets filled by earlier rows. Row order is therefore part of the logic, not
// just of the file layout. Rows of type Sonder have no target and work through their own text
// functions. Most built-in values stand twice, as initialisers and as row defaults, so a change to
// one needs the same change in the other.
AnzeigeEinst fensterschrift;
AnzeigeEinst fensterschrift2;

std::u16string drivelist;
// Byte options keep the low 8 bits of the stored number, so 256 in the file arrives here as 0 and
// 257 as 1.
unsigned char insertmode = 1, inputsilentmode = 1, scrollbarhori = 1, scrollbarvert = 1;
int scrollspeed = 50;
short numberofundos = 25;
unsigned char linenumbermode = 1, buttonsdftest = 1, buttonuplow = 0, memausgabe = 1, sdfteststmt = 1;
unsigned char recordendmode = 1, inputmode = 0, longmode = 0, scalemode = 1;
unsigned char lowmode = 1, showlowmode = 1, indentmode = 0;
unsigned char saveiniatend = 1, savecmdatend = 1, savekeyatend = 1, insertreset = 0, truefalseglobal = 0;
unsigned char dataselectdelete = 1, dragdrop = 0, protectpositioning = 2, farreadwritebox = 82;
unsigned char namechangewrite = 1, namechangesaveas = 1, markcolumnall = 0, beep = 0, cursorafterdata = 0;
unsigned char dategerman = 1, uselrfdata = 1, helpmode = 1, ftmode = 1;
int usepicforprn = 1;
int seqcol = 73, seqstart = 100, seqstep = 100, renstart = 10000, renstep = 10000;
unsigned char columnsalllines = 1;
unsigned char splash = 1;

unsigned char printhexa = 0, printhexaart = 0, printscale = 0, printlong = 1, printlinenr = 1,
              printheadfoot = 1;
int printtop = 20, printbottom = 20, printleft = 20, printright = 20;

int loglevel = 1, msgtype = 2, translatetype = 0, no_splitting = 1, compression = 0;
int checkpointt = 1000, checkpointb = 1000;

// iniautofindreset and inicasesensitive are the stored settings and the targets of their rows;
// autofindreset and casesensitive are the working values copied from them after reading. A change
// to a working value alone is not written back.
unsigned char autofindreset = 0, iniautofindreset = 0, inicasesensitive = 1;
unsigned char patternexact = 0, findall = 1, deleteemptyrecords = 1, outlinedblclk = 0;
short findposition = 4;
// One place more than OPT_DELIMITERS_MAX, for the terminator. The tab is a real character here,
// while the default in the table row spells it as backslash and t for Lese_Delimiters to
// translate.
char16_t delimiters[OPT_DELIMITERS_MAX + 1] = u"+.!*();-/,?:'=\" \t";
// Starts as a copy of the array above, so both agree before any file is read. This string is the
// form that is written to the file; Lese_Delimiters fills both together.
std::u16string inidelimiters = delimiters;

// Short options keep the low 16 bits of the stored number: 70000 in the file would arrive as 4464.
short autosavetime = 300, checkmodifytime = 60, lastrecentfiles = 4;
unsigned char wrtemp = 0;

short tabexpand = 8;
unsigned char showfix = 0;

// protzeilen, protokollerase, protack, protwrite, protovr, debugwrite, debugovr: kalglobals.cpp
std::u16string debugarttext;

namespace {
// The one-character texts of "SingleChars".
char16_t outnotprintablepuf[2] = {127, 0}, outrecordendpuf[2] = {182, 0};
char16_t outnilpointpuf[2] = {183, 0}, cmdsplitpuf[2] = u";";
char16_t doscmdpuf[2] = u"!";
char16_t wholeareapuf[2] = u"&", multipatternpuf[2] = u"*", singlepatternpuf[2] = u"/";
char16_t commentarpuf[2] = u";", labelpuf[2] = u":", markareapuf[2] = u"|";
} // namespace
// The rows hold the addresses of these pointers, not of the buffers, so reading and writing follow
// whatever a pointer points to at that moment. Pointers and buffers are both in the snapshot
// below, because restoring only one of them could leave a changed character or a redirected
// pointer behind.
char16_t* outnotprintable = outnotprintablepuf;
char16_t* outrecordend = outrecordendpuf;
char16_t* outnilpoint = outnilpointpuf;
char16_t* cmdsplit = cmdsplitpuf;
char16_t* doscmd = doscmdpuf;
char16_t* wholearea = wholeareapuf;
char16_t* multipattern = multipatternpuf;
char16_t* singlepattern = singlepatternpuf;
char16_t* commentar = commentarpuf;
char16_t* label = labelpuf;
char16_t* markarea = markareapuf;
unsigned char nilpixel = 1;

// The blank after -c belongs to the value; the default of the SysCommandParam row carries it too.
std::u16string syscommand = u"/bin/sh", syscommandparam = u"-c ";

short cursorwidth = 3, cursortype = 1, cursortypu = 1;

std::u16string schriftbildname = OPT_SCHRIFT;
int schriftbildgroesse = 100;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_optionentab = std::make_tuple(
    Anfangswert(drivelist), Anfangswert(insertmode), Anfangswert(inputsilentmode), Anfangswert(scrollbarhori),
    Anfangswert(scrollbarvert), Anfangswert(scrollspeed), Anfangswert(numberofundos),
    Anfangswert(linenumbermode), Anfangswert(buttonsdftest), Anfangswert(buttonuplow),
    Anfangswert(memausgabe), Anfangswert(sdfteststmt), Anfangswert(recordendmode), Anfangswert(inputmode),
    Anfangswert(longmode), Anfangswert(scalemode), Anfangswert(lowmode), Anfangswert(showlowmode),
    Anfangswert(indentmode), Anfangswert(saveiniatend), Anfangswert(savecmdatend), Anfangswert(savekeyatend),
    Anfangswert(insertreset), Anfangswert(truefalseglobal), Anfangswert(dataselectdelete),
    Anfangswert(dragdrop), Anfangswert(protectpositioning), Anfangswert(farreadwritebox),
    Anfangswert(namechangewrite), Anfangswert(namechangesaveas), Anfangswert(markcolumnall),
    Anfangswert(beep), Anfangswert(cursorafterdata), Anfangswert(dategerman), Anfangswert(uselrfdata),
    Anfangswert(helpmode), Anfangswert(ftmode), Anfangswert(usepicforprn), Anfangswert(seqcol),
    Anfangswert(seqstart), Anfangswert(seqstep), Anfangswert(renstart), Anfangswert(renstep),
    Anfangswert(columnsalllines), Anfangswert(splash), Anfangswert(printhexa), Anfangswert(printhexaart),
    Anfangswert(printscale), Anfangswert(printlong), Anfangswert(printlinenr), Anfangswert(printheadfoot),
    Anfangswert(printtop), Anfangswert(printbottom), Anfangswert(printleft), Anfangswert(printright),
    Anfangswert(loglevel), Anfangswert(msgtype), Anfangswert(translatetype), Anfangswert(no_splitting),
    Anfangswert(compression), Anfangswert(checkpointt), Anfangswert(checkpointb), Anfangswert(autofindreset),
    Anfangswert(iniautofindreset), Anfangswert(inicasesensitive), Anfangswert(patternexact),
    Anfangswert(findall), Anfangswert(deleteemptyrecords), Anfangswert(outlinedblclk),
    Anfangswert(findposition), Anfangswert(delimiters), Anfangswert(inidelimiters), Anfangswert(autosavetime),
    Anfangswert(checkmodifytime), Anfangswert(lastrecentfiles), Anfangswert(wrtemp), Anfangswert(tabexpand),
    Anfangswert(showfix), Anfangswert(debugarttext), Anfangswert(outnotprintablepuf),
    Anfangswert(outrecordendpuf), Anfangswert(outnilpointpuf), Anfangswert(cmdsplitpuf),
    Anfangswert(doscmdpuf), Anfangswert(wholeareapuf), Anfangswert(multipatternpuf),
    Anfangswert(singlepatternpuf), Anfangswert(commentarpuf), Anfangswert(labelpuf), Anfangswert(markareapuf),
    Anfangswert(outnotprintable), Anfangswert(outrecordend), Anfangswert(outnilpoint), Anfangswert(cmdsplit),
    Anfangswert(doscmd), Anfangswert(wholearea), Anfangswert(multipattern), Anfangswert(singlepattern),
    Anfangswert(commentar), Anfangswert(label), Anfangswert(markarea), Anfangswert(nilpixel),
    Anfangswert(syscommand), Anfangswert(syscommandparam), Anfangswert(cursorwidth), Anfangswert(cursortype),
    Anfangswert(cursortypu), Anfangswert(schriftbildname), Anfangswert(schriftbildgroesse));
} // namespace

// Restores what the tuple above captured. A global added to this file needs its own entry there,
// or it keeps its last value across a reset. Row targets defined in other files, such as bdir or
// bmode, are not covered here.
void Reset_Optionen() {
    Anfangswerte_Zurueck(anfangswerte_optionentab);
}
KALW_MODULRESET(RESET_OPTIONEN, Reset_Optionen)

namespace {

using kalw::Utf8ToU16;

// Serves both as the default of SysCommand and as the replacement when the text read is empty.
constexpr char16_t OPT_SHELL[] = u"/bin/sh";
// Default of SizeFontScreen2 and SizeFontPrint2, and the value the rules of the old keys test for.
// A file that really stores 9999 is therefore treated like one without the key.
constexpr int GROESSE_FEHLT = 9999;    // "SizeFont...2" missing: the old key decides
constexpr size_t DEBUGART_LAENGE = 64; // one character per trace category

// ---- Defaults found at run time ----

std::u16string Vorgabe_BDir() {
    // The rows store this function and the ones below as pointers, so the default is worked out
    // when it is asked for and not when the table is initialised. Paths and font names may thus be
    // found after start-up.
    return Opt_StatusVerz(OPT_BACKUPVERZ);
}
std::u16string Vorgabe_ADir() {
    return Opt_StatusVerz(OPT_AUTOSAVEVERZ);
}
std::u16string Vorgabe_BildSchrift() {
    return fensterschrift.aktbildname;
}
std::u16string Vorgabe_DruckSchrift() {
    return fensterschrift.aktdruckname;
}
std::u16string Vorgabe_Shell() {
    return OPT_SHELL;
}

// ---- Rules after reading ----

void Nach_InsertMode(int) {
    // The working mode starts from the setting. The row writes insertmode, so a later switch of
    // einfmodus alone does not reach the file.
    einfmodus = insertmode;
}
void Nach_StdOpenMode(int) {
    // Hangs on an early key, so openmode is already set after mode 3, before the bulk of the
    // options is read.
    openmode = stdopenmode;
}
// The capacity sizes each work area's undo arrays; a negative one has no meaning.
void Nach_NumberOfUndos(int) {
    // The limit comes before the copy, so undoanz_aktiv never receives a negative number from
    // here: a stored -5 gives 0 in both variables.
    if (numberofundos < 0) numberofundos = 0;
    undoanz_aktiv = numberofundos;
}
void Nach_Checkpoint(int) {
    // Hangs on CheckpointB, the later of the two keys, so that both values have been read and
    // neither is overwritten afterwards. The rule needs iniversion to be set before this row; a
    // file older than OPT_VERSION_CHECKPOINT gets 1000 for both, whatever it stores.
    if (iniversion < OPT_VERSION_CHECKPOINT) checkpointt = checkpointb = 1000;
}
void Nach_AutoFindReset(int) {
    autofindreset = iniautofindreset;
}
void Nach_CaseSensitive(int) {
    casesensitive = inicasesensitive;
}
void Nach_LastRecentFiles(int) {
    // Brings the number into 0 to 255 by dropping the higher bits, not by clamping: 260 becomes 4
    // and -1 becomes 255.
    lastrecentfiles &= 0xFF;
}
// The backup mode must fit the directory and extension it needs.
void Nach_BMode(int) {
    // bdir and bext come from rows above BMode and must be read before this rule runs. Each
    // variable holds the mode its setting allows, or 0 when that setting is empty, so it can be
    // assigned directly as the fallback. Example: a directory is set, Ext is empty and BMode is 1;
    // mitverz is 2 and mitext is 0, so bmode becomes 2.
    const int mitverz = bdir.empty() ? 0 : 2;
    const int mitext = bext.empty() ? 0 : 1;
    // -1 is the row's default and means that no mode was chosen: the directory wins over the
    // extension, and with neither the result is 0. Values other than -1, 1 and 2 pass through
    // unchanged.
    if (bmode == -1)
        bmode = mitverz ? mitverz : mitext;
    else if (bmode == 2 && !mitverz)
        bmode = mitext;
    else if (bmode == 1 && !mitext)
        bmode = mitverz;
}
void Nach_TabsCmdo(int) {
    // The pointer is tested first because the buffer may not be allocated yet. Set_TabPositionen
    // is called for an empty text as well, since the text is only examined after the call. The
    // rule can switch tabsein on but never off: that takes a result of 0 and a first character
    // that is neither the terminator nor a blank.
    if (tabscmdo && Set_TabPositionen(tabscmdo) == 0 && tabscmdo[0] && tabscmdo[0] != u' ') tabsein = 1;
}
void Nach_Ack(int) {
    protseitenweise = protack;
}
// Character 0 switches the trace's own lines, which are always written.
void Nach_DebugArt(int) {
    // An empty text becomes 64 zeros and a longer one is cut to 64, while a shorter one keeps its
    // length. This step must precede the assignment to character 0, which needs at least one
    // character. Example: "0110" becomes "1110" and stays four characters long.
    if (debugarttext.empty()) debugarttext.assign(DEBUGART_LAENGE, u'0');
    if (debugarttext.size() > DEBUGART_LAENGE) debugarttext.resize(DEBUGART_LAENGE);
    debugarttext[0] = u'1';
    // Passed on only after the text has been brought into form. The same corrected text is what
    // the row writes later.
    Set_DebugArt(debugarttext);
}
// The old keys held a font height in pixels at 96 dpi (negative) or a size in tenths
// of a point; |h| * 10 / 1.3 in integers, so -13 gives exactly 100.
int AlteGroesse(int wert) {
    // Positive sizes are taken as they are; negative heights are converted and rounded down, so
    // -16 gives 1600 / 13 = 123. The product is formed in 64 bits because a height above about 21
    // million times 100 no longer fits an int.
    return wert < 0 ? static_cast<int>(-static_cast<int64_t>(wert) * 100 / 13) : wert;
}
void Nach_AlteBildGroesse(int wert) {
    // SizeFontScreen2 stands directly above the old key, so its value or the marker is already in
    // place here. The old row has no target and hands its number over only as wert. With neither
    // key in the file, the marker meets the old default -13 and the size becomes 100; with the new
    // key present, the old one has no effect.
    if (fensterschrift.bildgroesse == GROESSE_FEHLT) fensterschrift.bildgroesse = AlteGroesse(wert);
}
void Nach_AlteDruckGroesse(int wert) {
    // The same rule for the printer font: an old value of -20 gives 2000 / 13 = 153, but only if
    // SizeFontPrint2 left the marker.
    if (fensterschrift.druckgroesse == GROESSE_FEHLT) fensterschrift.druckgroesse = AlteGroesse(wert);
}
// After the last font key the tree of the left bar takes the screen face, and the
// special variables see the screen font.
void Nach_Schriften(int) {
    // Hangs on the last font row and ignores that row's own value. It must run after the rule for
    // the old screen size, otherwise schriftbildgroesse could pick up the marker 9999. A font row
    // added later belongs above the one that carries this rule.
    schriftbildname = fensterschrift.bildname;
    schriftbildgroesse = fensterschrift.bildgroesse;
    // The options can be read while no main frame exists; the tree font is then not set from here.
    if (hauptrahmen) hauptrahmen->Setze_BaumSchrift(fensterschrift.bildname);
}
void Nach_SinglePattern(int) {
    // MultiPattern stands directly above SinglePattern, so one rule can refresh both working
    // copies. Only the first character is taken, and the terminator is written each time.
    multipatternakt[0] = multipattern[0];
    multipatternakt[1] = 0;
    singlepatternakt[0] = singlepattern[0];
    singlepatternakt[1] = 0;
}
// The one-character commands of the first four table rows follow the settings.
void Nach_NilPixel(int) {
    // Uses NilPixel, the last row of its section, as the point at which DosCmd, VariableSign,
    // FirstRecord and LastRecord have all been read. Moving one of those rows below it would pass
    // on the previous character.
    KdoTab_SetzeSonderzeichen(doscmd[0], variablesign[0], firstrecord[0], lastrecord[0]);
}
void Nach_SysCommand(int) {
    // The row's default covers a missing key; this covers a text that was read but is empty, so
    // that syscommand always names a program after reading.
    if (syscommand.empty()) syscommand = OPT_SHELL;
}

// ---- Keys with their own text form ----

// A number is a code number (UNICODE and anything out of range as in the table
// rule), a name a code's name or alias; "Auto" is the standard marker anzcodes.
void Lese_StdCode(const char16_t* text) {
    // The first character alone decides between number and name. Digits are read up to the first
    // other character and the rest is ignored, so "3x" counts as 3.
    if (text[0] >= u'0' && text[0] <= u'9') {
        long n = 0;
        // The bound on n ends the loop as soon as the number exceeds anzcodes, so a long run of
        // digits cannot overflow. Stopping early does not change the result, because any number
        // above anzcodes ends up as codeansi.
        for (const char16_t* p = text; *p >= u'0' && *p <= u'9' && n <= anzcodes; ++p)
            n = n * 10 + (*p - u'0');
        // This test comes first because codeunicode must lead to the marker and not to its own
        // number. The value anzcodes itself falls through to the last branch and is stored as it
        // stands, which is the marker again.
        if (n == codeunicode)
            stdcode = anzcodes;
        else if (n > anzcodes)
            stdcode = codeansi;
        else
            stdcode = static_cast<unsigned char>(n);
        return;
    }
    const std::u16string_view t(text);
    // Setting bit 0x20 folds ASCII capitals to small letters, so "AUTO" and "auto" both match. The
    // length must be exactly four; a longer word that begins the same way is looked up as a code
    // name.
    if (t.size() == 4 && (t[0] | 0x20) == u'a' && (t[1] | 0x20) == u'u' && (t[2] | 0x20) == u't' &&
        (t[3] | 0x20) == u'o') {
        stdcode = anzcodes;
        return;
    }
    // A name that is not found gives a negative index and falls back to codeansi. The row's
    // default "ANSI" takes this path too.
    const int code = Get_CodeIndex(text);
    stdcode = code < 0 ? codeansi : static_cast<unsigned char>(code);
}
std::u16string Schreib_StdCode() {
    const std::u16string name = Get_CodeName(stdcode);
    return name == u"???" ? u"Auto" : name;
}

// The Windows program stored the tab of its default set as the two characters
// backslash and t; they mean the tab here, so the letter t is no delimiter.
void Lese_Delimiters(const char16_t* text) {
    inidelimiters.clear();
    for (const char16_t* p = text; *p; ++p) {
        // Looking at p[1] stays within the text, because p[0] is not the terminator here. The text
        // ";\t", three characters in the file, gives two delimiters; a backslash before any other
        // character is kept as a delimiter itself.
        if (p[0] == u'\\' && p[1] == u't') {
            inidelimiters += u'\t';
            ++p;
        } else {
            inidelimiters += *p;
        }
    }
    // Cut after the translation, so a backslash and t count as one delimiter. The limit guarantees
    // that the index used for the terminator below stays inside the array.
    if (inidelimiters.size() > OPT_DELIMITERS_MAX) inidelimiters.resize(OPT_DELIMITERS_MAX);
    // copy() takes at most the string's length and adds no terminator, so the next line has to.
    // With the 17 characters of the default set, the 0 goes to index 17 and hides what a longer
    // earlier set left behind it.
    inidelimiters.copy(delimiters, OPT_DELIMITERS_MAX);
    delimiters[inidelimiters.size()] = 0;
}
std::u16string Schreib_Delimiters() {
    std::u16string text;
    // Reverses the translation of Lese_Delimiters, so a tab goes to the file as two visible
    // characters. It starts from inidelimiters, not from the working array.
    for (char16_t c : inidelimiters)
        text += c == u'\t' ? std::u16string(u"\\t") : std::u16string(1, c);
    return text;
}

std::u16string Schreib_Version() {
    // The text comes from the constant and not from the version that was read, so a rewritten file
    // carries the version of the program that wrote it.
    return OPT_VERSION;
}

// An empty text keeps the built-in key tables; a bad one is reported and changes nothing.
void Lese_KodSchluessel(const char16_t* text) {
    // The row belongs to the early keys and has no writer, so the text is taken in mode 3 and
    // never written back. The error text is UTF-8 and is converted before it goes into the
    // message.
    std::string fehler;
    if (Kod_SetzeSchluessel(text, fehler) != 0)
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3591), Utf8ToU16(fehler)));
}

// ---- Row builders ----

using Nach = void (*)(int);

// A row keeps its target as a plain void pointer, and the reader trusts typ to know what lies
// behind it. The typed parameter z of each builder is the check that both agree: a short passed to
// B does not compile. Build rows through these functions and not with braces.
constexpr OptionEintrag B(const char16_t* s, const char16_t* k, int v, unsigned char* z,
                          uint8_t art = OPT_IMMER, Nach n = nullptr) {
    return {s, k, OptTyp::Byte, art, v, nullptr, nullptr, z, n, nullptr, nullptr};
}
// Takes no art, so rows built here are both read and written; the same holds for T, TF, P, Z and
// ZZ.
constexpr OptionEintrag S(const char16_t* s, const char16_t* k, int v, short* z, Nach n = nullptr) {
    return {s, k, OptTyp::Short, OPT_IMMER, v, nullptr, nullptr, z, n, nullptr, nullptr};
}
// The target may be nullptr, as for the two old font size keys. Such a row needs OPT_NURLESEN,
// since it has nothing to write, and a rule, since the number is otherwise lost.
constexpr OptionEintrag I(const char16_t* s, const char16_t* k, int v, int* z, uint8_t art = OPT_IMMER,
                          Nach n = nullptr) {
    return {s, k, OptTyp::Int, art, v, nullptr, nullptr, z, n, nullptr, nullptr};
}
constexpr OptionEintrag T(const char16_t* s, const char16_t* k, const char16_t* v, std::u16string* z,
                          Nach n = nullptr) {
    return {s, k, OptTyp::Text, OPT_IMMER, 0, v, nullptr, z, n, nullptr, nullptr};
}
// Leaves vorgabetext at nullptr, which is the sign that the default comes from the function. T
// does the opposite, so it must be given a text, even if an empty one.
constexpr OptionEintrag TF(const char16_t* s, const char16_t* k, std::u16string (*v)(), std::u16string* z,
                           Nach n = nullptr) {
    return {s, k, OptTyp::Text, OPT_IMMER, 0, nullptr, v, z, n, nullptr, nullptr};
}
// Takes the address of the pointer, because the buffer may be allocated after the table is
// initialised. A null pointer at reading time means that the row is skipped.
constexpr OptionEintrag P(const char16_t* s, const char16_t* k, const char16_t* v, char16_t** z,
                          Nach n = nullptr) {
    return {s, k, OptTyp::Puffer, OPT_IMMER, 0, v, nullptr, z, n, nullptr, nullptr};
}
// Takes the character array itself, unlike ZZ, which takes the address of a pointer to one. The
// two forms are not interchangeable, because the reader follows one more pointer for
// ZeichenZeiger.
constexpr OptionEintrag Z(const char16_t* s, const char16_t* k, int v, char16_t* z) {
    return {s, k, OptTyp::Zeichen, OPT_IMMER, v, nullptr, nullptr, z, nullptr, nullptr, nullptr};
}
constexpr OptionEintrag ZZ(const char16_t* s, const char16_t* k, int v, char16_t** z, Nach n = nullptr) {
    return {s, k, OptTyp::ZeichenZeiger, OPT_IMMER, v, nullptr, nullptr, z, n, nullptr, nullptr};
}
// Rows built here have neither target nor rule; everything after reading has to happen in lesen. A
// function may be nullptr for a direction the row's art excludes: KalCodeKeys has no writer and
// Version has no reader.
constexpr OptionEintrag X(const char16_t* s, const char16_t* k, uint8_t art, const char16_t* v,
                          void (*lesen)(const char16_t*), std::u16string (*schreiben)()) {
    return {s, k, OptTyp::Sonder, art, 0, v, nullptr, nullptr, nullptr, lesen, schreiben};
}

constexpr const char16_t* SET = SEK_SETTINGS;
constexpr const char16_t* PRN = SEK_PRINT;
constexpr const char16_t* FT = SEK_FILETRANSFER;
constexpr const char16_t* FIND = SEK_FIND;
constexpr const char16_t* BAK = SEK_BACKUP;
constexpr const char16_t* TAB = SEK_TABULATOR;
constexpr const char16_t* PROT = SEK_PROTOCOLL;
constexpr const char16_t* FONT = SEK_FONTS;
constexpr const char16_t* CHR = SEK_SINGLECHARS;
constexpr const char16_t* SHL = SEK_SHELL;
constexpr const char16_t* CUR = SEK_CURSOR;

// Only another name for fensterschrift. Being a constexpr reference, it lets the addresses of its
// members stand in the table as constants.
constexpr AnzeigeEinst& fs = fensterschrift;

} // namespace

// The rules of CheckpointB, BMode, both old font sizes, SinglePattern, NilPixel and the last font
// row use values from rows above them, so keep those groups in order when adding or moving a row.
// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file.
const OptionEintrag optionentab[] = {
    // Early keys (mode 3)
    B(SET, u"Splash", 1, &splash, OPT_FRUEH),
    B(SET, u"StdOpenMode", 1, &stdopenmode, OPT_FRUEH, Nach_StdOpenMode),
    B(SET, u"RemovePageFile", 1, &removepagefile, OPT_FRUEH),
    X(SET, u"KalCodeKeys", OPT_FRUEH, u"", Lese_KodSchluessel, nullptr),

    T(SET, u"DriveList", u"", &drivelist),
    B(SET, u"InsertMode", 1, &insertmode, OPT_IMMER, Nach_InsertMode),
    B(SET, u"InputSilentMode", 1, &inputsilentmode, OPT_NURLESEN),
    B(SET, u"ScrollbarHori", 1, &scrollbarhori),
    B(SET, u"ScrollbarVert", 1, &scrollbarvert),
    I(SET, u"ScrollSpeed", 50, &scrollspeed),
    S(SET, u"NumberOfUndos", 25, &numberofundos, Nach_NumberOfUndos),
    B(SET, u"LineNumberMode", 1, &linenumbermode),
    B(SET, u"ButtonSdfTest", 1, &buttonsdftest),
    B(SET, u"ButtonUpLow", 0, &buttonuplow),
    B(SET, u"MemAusgabe", 1, &memausgabe, OPT_NURLESEN),
    B(SET, u"SDFTestStmt", 1, &sdfteststmt),
    B(SET, u"RecordEndMode", 1, &recordendmode),
    B(SET, u"InputMode", 0, &inputmode),
    B(SET, u"LongMode", 0, &longmode),
    B(SET, u"StringSubstOn", 0, &stringsubston),
    B(SET, u"ScaleMode", 1, &scalemode),
    B(SET, u"LowMode", 1, &lowmode),
    B(SET, u"ShowLowMode", 1, &showlowmode),
    B(SET, u"IndentMode", 0, &indentmode),
    B(SET, u"SaveIniAtEnd", 1, &saveiniatend),
    B(SET, u"SaveCmdAtEnd", 1, &savecmdatend),
    B(SET, u"SaveKeyAtEnd", 1, &savekeyatend),
    B(SET, u"InsertReset", 0, &insertreset),
    B(SET, u"OnlyFixFonts", 1, &fs.nurfix),
    B(SET, u"OnlyTrueTypeFonts", 1, &fs.nurtruetype),
    B(SET, u"TrueFalseGlobal", 0, &truefalseglobal),
    B(SET, u"DataSelectDelete", 1, &dataselectdelete),
    B(SET, u"DragDrop", 0, &dragdrop),
    B(SET, u"ProtectPositioning", 2, &protectpositioning),
    B(SET, u"FarReadWriteBox", 82, &farreadwritebox),
    B(SET, u"NameChangeWrite", 1, &namechangewrite),
    B(SET, u"NameChangeSaveAs", 1, &namechangesaveas),
    B(SET, u"MarkColumnAll", 0, &markcolumnall),
    B(SET, u"Beep", 0, &beep),
    B(SET, u"CursorAfterData", 0, &cursorafterdata),
    B(SET, u"DateGerman", 1, &dategerman),
    B(SET, u"UseLrfData", 1, &uselrfdata),
    B(SET, u"HelpMode", 1, &helpmode),
    B(SET, u"FtMode", 1, &ftmode),
    I(SET, u"UsePicForPrn", 1, &usepicforprn),
    X(SET, u"StdCode", OPT_IMMER, u"ANSI", Lese_StdCode, Schreib_StdCode),
    I(SET, u"SeqCol", 73, &seqcol),
    I(SET, u"SeqStart", 100, &seqstart),
    I(SET, u"SeqStep", 100, &seqstep),
    I(SET, u"RenStart", 10000, &renstart),
    I(SET, u"RenStep", 10000, &renstep),
    B(SET, u"ColumnsAllLines", 1, &columnsalllines),
    B(SET, u"Language", 0, &sprache, OPT_NURSCHREIBEN),
    X(SET, u"Version", OPT_NURSCHREIBEN, OPT_VERSION, nullptr, Schreib_Version),

    B(PRN, u"PrintHexa", 0, &printhexa),
    B(PRN, u"PrintHexaArt", 0, &printhexaart),
    B(PRN, u"PrintScale", 0, &printscale),
    B(PRN, u"PrintLong", 1, &printlong),
    B(PRN, u"PrintLineNr", 1, &printlinenr),
    B(PRN, u"PrintHeadFoot", 1, &printheadfoot),
    I(PRN, u"PrintTop", 20, &printtop),
    I(PRN, u"PrintBottom", 20, &printbottom),
    I(PRN, u"PrintLeft", 20, &printleft),
    I(PRN, u"PrintRight", 20, &printright),

    I(FT, u"LogLevel", 1, &loglevel),
    I(FT, u"MsgType", 2, &msgtype),
    I(FT, u"TranslateType", 0, &translatetype),
    I(FT, u"No_Splitting", 1, &no_splitting),
    I(FT, u"Compression", 0, &compression),
    I(FT, u"CheckpointT", 1000, &checkpointt),
    I(FT, u"CheckpointB", 1000, &checkpointb, OPT_IMMER, Nach_Checkpoint),

    B(FIND, u"AutoFindReset", 0, &iniautofindreset, OPT_IMMER, Nach_AutoFindReset),
    B(FIND, u"PatternExact", 0, &patternexact),
    B(FIND, u"FindAll", 1, &findall),
    B(FIND, u"DeleteEmptyRecords", 1, &deleteemptyrecords),
    B(FIND, u"OutlineDblClk", 0, &outlinedblclk),
    B(FIND, u"CaseSensitive", 1, &inicasesensitive, OPT_IMMER, Nach_CaseSensitive),
    S(FIND, u"FindPosition", 4, &findposition),
    X(FIND, u"Delimiters", OPT_IMMER, u"+.!*();-/,?:'=\" \\t", Lese_Delimiters, Schreib_Delimiters),

    TF(BAK, u"BDir", Vorgabe_BDir, &bdir),
    T(BAK, u"TDir", u"", &tdir), // empty: TMP, TEMP, TMPDIR, then /tmp
    TF(BAK, u"ADir", Vorgabe_ADir, &adir),
    T(BAK, u"Ext", u"BAK", &bext),
    S(BAK, u"AutoSaveTime", 300, &autosavetime),
    S(BAK, u"CheckModifyTime", 60, &checkmodifytime),
    S(BAK, u"LastRecentFiles", 4, &lastrecentfiles, Nach_LastRecentFiles),
    I(BAK, u"BMode", -1, &bmode, OPT_IMMER, Nach_BMode),
    B(BAK, u"WrTemp", 0, &wrtemp),

    S(TAB, u"Expand", 8, &tabexpand),
    B(TAB, u"ShowFix", 0, &showfix, OPT_NURLESEN),
    Z(TAB, u"Output", 187, fs.tabausgabe),
    Z(TAB, u"Input", 32, fs.tabeingabe),
    P(TAB, u"TabsCmdo", u"", &tabscmdo, Nach_TabsCmdo),

    I(PROT, u"Lines", 200, &protzeilen),
    B(PROT, u"Erase", 1, &protokollerase),
    B(PROT, u"Ack", 1, &protack, OPT_IMMER, Nach_Ack),
    P(PROT, u"File", u"KALWPROT.TXT", &protdatei),
    P(PROT, u"DebugFile", u"KALDEBUG.TXT", &debugdatei),
    T(PROT, u"DebugArt", u"", &debugarttext, Nach_DebugArt),
    B(PROT, u"Write", 0, &protwrite),
    B(PROT, u"DebugWrite", 0, &debugwrite),
    B(PROT, u"Ovr", 0, &protovr),
    B(PROT, u"DebugOvr", 0, &debugovr),

    TF(FONT, u"StdFontScreen", Vorgabe_BildSchrift, &fs.bildname),
    I(FONT, u"SizeFontScreen2", GROESSE_FEHLT, &fs.bildgroesse),
    I(FONT, u"SizeFontScreen", -13, nullptr, OPT_NURLESEN, Nach_AlteBildGroesse),
    TF(FONT, u"StdFontPrint", Vorgabe_DruckSchrift, &fs.druckname),
    I(FONT, u"SizeFontPrint2", GROESSE_FEHLT, &fs.druckgroesse),
    I(FONT, u"SizeFontPrint", -13, nullptr, OPT_NURLESEN, Nach_AlteDruckGroesse),
    I(FONT, u"WeightFontScreen", 400, &fs.bildgewicht),
    I(FONT, u"WeightFontPrint", 400, &fs.druckgewicht),
    I(FONT, u"PicAddWidth", 100, &fs.bildzusatzbreite),
    I(FONT, u"PrnAddWidth", 100, &fs.druckzusatzbreite),
    B(FONT, u"ItalicFontScreen", 0, &fs.bildkursiv),
    B(FONT, u"ItalicFontPrint", 0, &fs.druckkursiv),
    B(FONT, u"QualityFontScreen", 0, &fs.bildqualitaet, OPT_NURLESEN),
    B(FONT, u"QualtityFontPrint", 0, &fs.druckqualitaet, OPT_NURLESEN, Nach_Schriften), // spelled so

    ZZ(CHR, u"OutNotPrintable", 127, &outnotprintable),
    ZZ(CHR, u"StringSubst", u'!', &stringsubst),
    ZZ(CHR, u"OutRecordEnd", 182, &outrecordend),
    ZZ(CHR, u"OutNilPoint", 183, &outnilpoint),
    ZZ(CHR, u"FirstRecord", u'%', &firstrecord),
    ZZ(CHR, u"CmdSplit", u';', &cmdsplit),
    ZZ(CHR, u"CmdChar1", u'@', &cmdchar1),
    ZZ(CHR, u"CmdChar2", 0xA7, &cmdchar2),
    ZZ(CHR, u"DosCmd", u'!', &doscmd),
    ZZ(CHR, u"LastRecord", u'$', &lastrecord),
    ZZ(CHR, u"WholeArea", u'&', &wholearea),
    ZZ(CHR, u"MultiPattern", u'*', &multipattern),
    ZZ(CHR, u"SinglePattern", u'/', &singlepattern, Nach_SinglePattern),
    ZZ(CHR, u"VariableSign", u'#', &variablesign),
    ZZ(CHR, u"Commentar", u';', &commentar),
    ZZ(CHR, u"Label", u':', &label),
    ZZ(CHR, u"MarkArea", u'|', &markarea),
    B(CHR, u"NilPixel", 1, &nilpixel, OPT_IMMER, Nach_NilPixel),

    TF(SHL, u"SysCommand", Vorgabe_Shell, &syscommand, Nach_SysCommand),
    T(SHL, u"SysCommandParam", u"-c ", &syscommandparam),
    B(SHL, u"UtfHeadLes", 2, &utfheadles), // Linux files are mostly UTF-8

    S(CUR, u"Width", 3, &cursorwidth),
    S(CUR, u"TypE", 1, &cursortype),
    S(CUR, u"TypU", 1, &cursortypu),
};
// Counted here because the array's size is known only where it is defined; the header declares it
// without bounds. The table has no closing row, so loops over it must stop at this number.
const int optionenanz = sizeof(optionentab) / sizeof(optionentab[0]);
