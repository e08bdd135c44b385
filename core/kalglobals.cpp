// Storage of the program-wide state declared in kalglobals.h.
#include "core/kalglobals.h"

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

static char16_t quotezeichenpuf[2] = u"'";
static char16_t variablesignpuf[2] = u"#";
char16_t* quotezeichen = quotezeichenpuf;
char16_t* variablesign = variablesignpuf;
static char16_t quotezeichen2puf[2] = u"\"";
char16_t* quotezeichen2 = quotezeichen2puf;

unsigned char inputstufe = 0;
std::u16string codepagefile;
unsigned char stdcode = 0;

unsigned char stdopenmode = 1;
unsigned char openmode = 1;
unsigned char removepagefile = 1;
int prozessnr = 0;
short startkdomodus = 0;
unsigned char embeddingmodus = 0;
unsigned char haltoffen = 0;
std::u16string loadpath;
std::u16string benutzerverz;
std::u16string shlinifile;
