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

unsigned char openmode = 1;
unsigned char stdopenmode = 1;
unsigned char removepagefile = 1;
short zellmin = 64;
unsigned char leseaktiv = 0;
unsigned char speichermangel = 0;
int satzpuflen = 1024 + 5;
