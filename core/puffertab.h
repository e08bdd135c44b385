// The global buffers whose sizes follow from the maximum record length: all
// allocated once at start-up (Handle_Areas(1)) and kept for the whole run, so
// maxsatzlen cannot change afterwards.
#pragma once

#include <cstdint>

// Element counts computed from maxsatzlen before allocation.
extern int32_t pufgroesse1; // maxsatzlen + 4
extern int32_t pufgroesse2; // 2 x (maxsatzlen + 4)
extern int32_t pufgroesse3; // 3 x (maxsatzlen + 4)

extern char16_t* tabpuffer;      // work buffer of the tab expansion: pufgroesse2 units
extern char16_t* satzpuffer[26]; // further record work buffers: pufgroesse2 units each
extern char16_t* kurzpuffer[11]; // buffers of pufgroesse1 units
extern char16_t* lesepuffer;     // shared read buffer of source-file texts: pufgroesse3 units
extern int32_t* langpuffer;      // pufgroesse2 elements of 4 bytes
extern char16_t* kdomempuf;      // command memory: 16004 units
extern char16_t* tabscmdo;       // pufgroesse1 units
extern char16_t *bdir, *tdir, *protdatei, *debugdatei, *bext, *adir,
    *einsttext7;                 // setting texts: 16004 units
extern char16_t* folgetext;      // pufgroesse1 units
extern char16_t* dateifilter;    // file-dialog filter: 8004 units
extern char16_t* multidateiname; // current file of a multi-file area: 261 units

// Mode 1 allocates every buffer (1 done; 0 after message 3051 at the first
// failure, the buffers before it stay allocated); mode 0 frees them (1).
int Handle_Areas(int modus);
