// Storage of the program-wide state declared in kalglobals.h.
#include "core/kalglobals.h"

#include "core/anfangswert.h"
#include "core/modulreset.h"
#include "core/protokoll.h"

#include <algorithm>
#include <iterator>
#include <tuple>

CKalDoc* doktab[DOKTAB_SLOTS] = {};
CKalDoc* aktdoc = nullptr;
CKalDoc* lastfocusdoc = nullptr;
short focusdoknum = -1;
short lastaktdoknum = -1;

short prozstufe = 0;
short batchmodus = 0;
short startkdomodus = 0;
short datastufe = 0;
unsigned char fehlerflag = 0;
unsigned char fehlerflag2 = 0;
unsigned char dmsflag = 0;
int maxsatzlen = 1024;

short zellmin = 64;
int satzpuflen = 1024 + 5;
int zellslotlen = 2 * 1024 + 40;
unsigned char meldausgabe = 1;
unsigned char fehlerausgabe = 1;
unsigned char meldstufe = 1;
uint64_t interrzaehler = 0;

unsigned char utfheadles = 2; // Linux files are mostly UTF-8: valid UTF-8 with Latin letters reads as UTF-8
int unicodeantwort = 0;
static char16_t quotezeichenpuf[2] = u"'";
static char16_t variablesignpuf[2] = u"#";
char16_t* quotezeichen = quotezeichenpuf;
char16_t* variablesign = variablesignpuf;

static char16_t quotezeichen2puf[2] = u"\"";
static char16_t verkettzeichenpuf[2] = u"+";
static char16_t cmdchar1puf[2] = u"@";
static char16_t cmdchar2puf[2] = u"\u00A7";
static char16_t stringsubstpuf[2] = u"!";
static char16_t firstrecordpuf[2] = u"%";
static char16_t lastrecordpuf[2] = u"$";
char16_t* quotezeichen2 = quotezeichen2puf;
char16_t* verkettzeichen = verkettzeichenpuf;
char16_t* cmdchar1 = cmdchar1puf;
char16_t* cmdchar2 = cmdchar2puf;
char16_t* stringsubst = stringsubstpuf;
char16_t* firstrecord = firstrecordpuf;
char16_t* lastrecord = lastrecordpuf;
unsigned char stringsubston = 0;
unsigned char casesensitive = 1;
unsigned char doppelquote = 0;
unsigned char ignorezeilfehler = 0;

unsigned char inputstufe = 0;
std::u16string codepagefile;
unsigned char stdcode = 0;

unsigned char haltoffen = 0;
int exitcode = 0;
unsigned char unbeaufsichtigt = 0;
unsigned char fehlergemeldet = 0;
unsigned char haltcodegesetzt = 0;
unsigned char doinputaktiv = 0;
std::u16string loadpath;
std::u16string benutzerverz;
std::u16string shlinifile;
std::u16string bdir;
std::u16string bext;
int bmode = 0;
std::u16string adir;
std::u16string tdir;
int verlorenezeichen = 0;
kalw::CViewBase* focusview = nullptr;
unsigned char embeddingmodus = 0;

unsigned char einfmodus = 1;
short undoanz_aktiv = 25;
unsigned char protseitenweise = 1;
static char16_t multipatternaktpuf[2] = u"*";
static char16_t singlepatternaktpuf[2] = u"/";
char16_t* multipatternakt = multipatternaktpuf;
char16_t* singlepatternakt = singlepatternaktpuf;
int bildschirmbreite = 0;
int bildschirmhoehe = 0;
short vorwahldoknum = -1;
unsigned char beendenlaeuft = 0;
unsigned char protarbanlegen = 0;

unsigned char openmode = 1;
unsigned char stdopenmode = 1;
unsigned char removepagefile = 1;
unsigned char leseaktiv = 0;
unsigned char speichermangel = 0;

unsigned char dateiabbruch = 0;
unsigned char prozabbruch = 0;
unsigned char waitlaeuft = 0;
unsigned char waitabbruch = 0;
unsigned char fernlesen = 0;
unsigned char fernabbruch = 0;
unsigned char ftneulaeuft = 0;
unsigned char ftneuabbruch = 0;
unsigned char treeoeffnen = 0;
unsigned char treeoeffnart = 0;
unsigned char eingabewartet = 0;
unsigned char winupdmodus = 0;
CKalDoc* aktdataarb = nullptr;
unsigned char folgeaktion = 0;
unsigned char dialogmodus = 0;
unsigned char dialogfortsetz = 0;
unsigned char endeanford = 0;
unsigned char markvonplugin = 0;
char16_t fensteranordnung = 0;
char16_t anordnungfaellig = 0;
unsigned char timerlaeuft = 0;
unsigned char timertakt = 0;
unsigned char checkmodus = 0;
short checklimit = 0;
int waitrest = 0;
unsigned char waittimer = 0;
int letztetaste = 0;
unsigned char sdffehler = 0;
std::u16string letztoeffnenverz;
CKalDoc* laufprozarb = nullptr;
unsigned char prozende = 0;
unsigned char dialogunterbr = 0;
short pumpintervall = 10;
short pumpzaehler = 0;
unsigned char fposein = 1; // ON places the view on its first hit unless PARAMS FPOS=N
unsigned char multirvar[3] = {255, 255, 255};

int protzeilen = 200;
unsigned char protokollerase = 1;
unsigned char protack = 1;
unsigned char protwrite = 0;
unsigned char protovr = 0;
unsigned char debugwrite = 0;
unsigned char debugovr = 0;
// Category 0 is always on; the settings fill the rest.
char16_t debugart[65] = u"1000000000000000000000000000000000000000000000000000000000000000";
unsigned char keywait = 1;
unsigned char protdateiproz = 0;
signed char ausgfensternr = -1;

std::u16string ferndirglobal;
unsigned char ferndirglobalein = 0;
// Editing switches set by commands (switch commands)
unsigned char seqmodus = 0;
unsigned char nilmodus = 0;
int updspalte1 = 0;
int updspalte2 = -1;
unsigned char kdolaeuft = 0;
unsigned char progtastwahl = 0;
int progtastnr = 0;
unsigned char progtastlauf = 0;
short eingabesperre = 0;
std::u16string autosaveverweigert;
// The true/false state of the last search, and what the toolbar and the tree
// record for the special variables.
unsigned char truefalsewert = 0;
int aktzeile = 0;
int aktspalte = 0;
std::u16string treeftininum;
std::u16string treeftinifile;
std::u16string treeftprofile;
std::u16string treeftname;

namespace {

// Taken during static initialisation, after every definition above (the order
// of one file), so that each value lives in one place only: its definition.
const auto anfangswerte_kalglobals = std::make_tuple(
    Anfangswert(aktdoc), Anfangswert(lastfocusdoc), Anfangswert(prozstufe), Anfangswert(batchmodus),
    Anfangswert(dateiabbruch), Anfangswert(prozabbruch), Anfangswert(waitlaeuft), Anfangswert(waitabbruch),
    Anfangswert(fernlesen), Anfangswert(fernabbruch), Anfangswert(ftneulaeuft), Anfangswert(ftneuabbruch),
    Anfangswert(treeoeffnen), Anfangswert(treeoeffnart), Anfangswert(eingabewartet), Anfangswert(winupdmodus),
    Anfangswert(aktdataarb), Anfangswert(folgeaktion), Anfangswert(dialogmodus), Anfangswert(dialogfortsetz),
    Anfangswert(endeanford), Anfangswert(markvonplugin), Anfangswert(sdffehler),
    Anfangswert(letztoeffnenverz), Anfangswert(datastufe), Anfangswert(fehlerflag), Anfangswert(dmsflag),
    Anfangswert(maxsatzlen), Anfangswert(fehlerflag2), Anfangswert(zellmin), Anfangswert(satzpuflen),
    Anfangswert(zellslotlen), Anfangswert(meldausgabe), Anfangswert(fehlerausgabe), Anfangswert(meldstufe),
    Anfangswert(interrzaehler), Anfangswert(utfheadles), Anfangswert(unicodeantwort),
    Anfangswert(quotezeichen), Anfangswert(variablesign), Anfangswert(inputstufe), Anfangswert(codepagefile),
    Anfangswert(stdcode), Anfangswert(bdir), Anfangswert(bext), Anfangswert(bmode), Anfangswert(adir),
    Anfangswert(tdir), Anfangswert(verlorenezeichen), Anfangswert(focusview), Anfangswert(embeddingmodus),
    Anfangswert(vorwahldoknum), Anfangswert(beendenlaeuft), Anfangswert(protarbanlegen),
    Anfangswert(openmode), Anfangswert(stdopenmode), Anfangswert(removepagefile), Anfangswert(leseaktiv),
    Anfangswert(speichermangel), Anfangswert(protzeilen), Anfangswert(protokollerase), Anfangswert(protack),
    Anfangswert(protwrite), Anfangswert(protovr), Anfangswert(debugwrite), Anfangswert(debugovr),
    Anfangswert(keywait), Anfangswert(protdateiproz), Anfangswert(ausgfensternr), Anfangswert(quotezeichen2),
    Anfangswert(verkettzeichen), Anfangswert(cmdchar1), Anfangswert(cmdchar2), Anfangswert(stringsubst),
    Anfangswert(firstrecord), Anfangswert(lastrecord), Anfangswert(stringsubston), Anfangswert(casesensitive),
    Anfangswert(doppelquote), Anfangswert(ignorezeilfehler), Anfangswert(startkdomodus),
    Anfangswert(haltoffen), Anfangswert(loadpath), Anfangswert(benutzerverz), Anfangswert(shlinifile));
// The procedures' values, in a tuple of their own so the lists merge line by line.
const auto anfangswerteproz = std::make_tuple(
    Anfangswert(prozabbruch), Anfangswert(winupdmodus), Anfangswert(aktdataarb), Anfangswert(folgeaktion),
    Anfangswert(dialogmodus), Anfangswert(dialogfortsetz), Anfangswert(endeanford), Anfangswert(laufprozarb),
    Anfangswert(prozende), Anfangswert(dialogunterbr), Anfangswert(pumpintervall), Anfangswert(pumpzaehler),
    Anfangswert(fposein));
// The shell's values, in a tuple of their own so the lists merge line by line.
const auto anfangswerteshell =
    std::make_tuple(Anfangswert(exitcode), Anfangswert(focusdoknum), Anfangswert(doinputaktiv));
// The values of a run without a display, in a tuple of their own so the lists merge line by line.
const auto anfangswerteunbeaufsichtigt =
    std::make_tuple(Anfangswert(unbeaufsichtigt), Anfangswert(fehlergemeldet), Anfangswert(haltcodegesetzt));
// The work-area, window and procedure-flow commands' values.
const auto anfangswertearbflow = std::make_tuple(
    Anfangswert(fensteranordnung), Anfangswert(anordnungfaellig), Anfangswert(checkmodus),
    Anfangswert(checklimit), Anfangswert(waitrest), Anfangswert(waittimer), Anfangswert(letztetaste));
// The file-system commands' values, in a tuple of their own so the lists merge line by line.
const auto anfangswertedatei = std::make_tuple(Anfangswert(ferndirglobal), Anfangswert(ferndirglobalein));
// The switch commands' values, in a tuple of their own so the lists merge line by line.
const auto anfangswerteschalter = std::make_tuple(Anfangswert(seqmodus), Anfangswert(nilmodus),
                                                  Anfangswert(updspalte1), Anfangswert(updspalte2));
// The keyboard's values, in a tuple of their own so the lists merge line by line.
const auto anfangswertetastatur = std::make_tuple(Anfangswert(kdolaeuft), Anfangswert(progtastwahl),
                                                  Anfangswert(progtastnr), Anfangswert(progtastlauf));
// The autosave's values, in a tuple of their own so the lists merge line by line.
const auto anfangswerteautosave =
    std::make_tuple(Anfangswert(eingabesperre), Anfangswert(autosaveverweigert));
// The values the settings set at start for other modules.
const auto anfangswerteeinst =
    std::make_tuple(Anfangswert(einfmodus), Anfangswert(undoanz_aktiv), Anfangswert(protseitenweise),
                    Anfangswert(multipatternakt), Anfangswert(singlepatternakt),
                    Anfangswert(bildschirmbreite), Anfangswert(bildschirmhoehe));

} // namespace

std::u16string statustext;
short aendzaehler = 0;
unsigned char aendpruefunglaeuft = 0;

void Reset_KalGlobals() {
    std::fill(std::begin(doktab), std::end(doktab), nullptr);
    Anfangswerte_Zurueck(anfangswerte_kalglobals);
    Anfangswerte_Zurueck(anfangswerteeinst);
    Anfangswerte_Zurueck(anfangswerteshell);
    Anfangswerte_Zurueck(anfangswerteunbeaufsichtigt);
    Anfangswerte_Zurueck(anfangswerteproz);
    Anfangswerte_Zurueck(anfangswertearbflow);
    Anfangswerte_Zurueck(anfangswertedatei);
    Anfangswerte_Zurueck(anfangswerteschalter);
    Anfangswerte_Zurueck(anfangswertetastatur);
    Anfangswerte_Zurueck(anfangswerteautosave);
    // The QUOTE command changes the character in place.
    quotezeichenpuf[0] = u'\'';
    variablesignpuf[0] = u'#';
    quotezeichen2puf[0] = u'"';
    verkettzeichenpuf[0] = u'+';
    cmdchar1puf[0] = u'@';
    cmdchar2puf[0] = u'\u00A7';
    stringsubstpuf[0] = u'!';
    firstrecordpuf[0] = u'%';
    lastrecordpuf[0] = u'$';
    multipatternaktpuf[0] = u'*';
    singlepatternaktpuf[0] = u'/';
    // Stand-ins elsewhere define these; their start values are plain zeros.
    prozzeilnum = 0;
    prozzeile = nullptr;
    std::fill(std::begin(prozarbtab), std::end(prozarbtab), nullptr);
    std::fill(std::begin(dataarbtab), std::end(dataarbtab), nullptr);
    // Only category 0 of the trace; the protocol's own state with it.
    std::fill(std::begin(debugart), std::end(debugart) - 1, u'0');
    debugart[0] = u'1';
    debugart[64] = u'\0';
    Reset_Protokoll();
    for (std::u16string& p : inputpfadtab)
        p.clear();
    programmdatei.clear();
    benutzername.clear();
    aktzeile = aktspalte = 0;
    treeftininum.clear();
    treeftinifile.clear();
    treeftprofile.clear();
    treeftname.clear();
    loopzeichen = u' ';
    loopwert = 0;
    truefalsewert = 0;
    lastaktdoknum = -1;
    std::fill(std::begin(multirvar), std::end(multirvar), 255);
    statustext.clear();
    aendzaehler = 0;
    aendpruefunglaeuft = 0;
}
KALW_MODULRESET(RESET_KALGLOBALS, Reset_KalGlobals)
