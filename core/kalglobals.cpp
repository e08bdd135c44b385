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

std::u16string codepagefile;
unsigned char stdcode = 0;
