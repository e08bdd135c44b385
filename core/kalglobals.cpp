// Storage of the program-wide state declared in kalglobals.h.
#include "core/kalglobals.h"

#include <algorithm>
#include <iterator>

CKalDoc* doktab[DOKTAB_SLOTS] = {};
CKalDoc* aktdoc = nullptr;
CKalDoc* lastfocusdoc = nullptr;

short prozstufe = 0;
short batchmodus = 0;
short datastufe = 0;
unsigned char fehlerflag = 0;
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

unsigned char inputstufe = 0;
std::u16string codepagefile;
unsigned char stdcode = 0;

std::u16string bdir;
std::u16string bext;
int bmode = 0;
std::u16string adir;
std::u16string tdir;
int verlorenezeichen = 0;
CKalView* focusview = nullptr;
unsigned char embeddingmodus = 0;

short vorwahldoknum = -1;
unsigned char beendenlaeuft = 0;
unsigned char protarbanlegen = 0;

void Reset_KalGlobals() {
    std::fill(std::begin(doktab), std::end(doktab), nullptr);
    aktdoc = nullptr;
    lastfocusdoc = nullptr;
    prozstufe = 0;
    batchmodus = 0;
    datastufe = 0;
    fehlerflag = 0;
    dmsflag = 0;
    maxsatzlen = 1024;
    zellmin = 64;
    satzpuflen = 1024 + 5;
    zellslotlen = 2 * 1024 + 40;
    meldausgabe = 1;
    fehlerausgabe = 1;
    meldstufe = 1;
    interrzaehler = 0;
    beep = 0;
    prozzeilnum = 0;
    prozzeile = nullptr;
    quotezeichenpuf[0] = u'\'';
    variablesignpuf[0] = u'#';
    quotezeichen = quotezeichenpuf;
    variablesign = variablesignpuf;
    inputstufe = 0;
    codepagefile.clear();
    stdcode = 0;
    bdir.clear();
    bext.clear();
    bmode = 0;
    adir.clear();
    tdir.clear();
    verlorenezeichen = 0;
    focusview = nullptr;
    embeddingmodus = 0;
    vorwahldoknum = -1;
    beendenlaeuft = 0;
    protarbanlegen = 0;
}
