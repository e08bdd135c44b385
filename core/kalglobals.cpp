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

unsigned char einfmodus = 1;
short undoanz_aktiv = 25;
unsigned char protseitenweise = 1;
static char16_t multipatternaktpuf[2] = u"*";
static char16_t singlepatternaktpuf[2] = u"/";
char16_t* multipatternakt = multipatternaktpuf;
char16_t* singlepatternakt = singlepatternaktpuf;
unsigned char embeddingmodus = 0;
int bildschirmbreite = 0;
int bildschirmhoehe = 0;
