// The state of the one openFT session between the set-up and the close: the
// sizes the two sides agreed on, the request's element area, the areas the
// S_OPEN and the data phase are built and collected in, and the flags of the
// request. FtNeu_SitzungReset empties it at the start of every run and frees
// the areas at the end, so nothing of one run reaches the next.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct FtNeuElementBereich;

// Largest element part of a PDU (offered from elemax1/elemax2, then the
// host's value of S_ACCEPT) and largest transfer unit (offered from
// tumax1/tumax2, then the host's FTD_tu_max_size of S_OPEN_REPLY).
extern int32_t MaxElementLen;
extern int32_t MaxWert;

// What S_ACCEPT says beside the key material of the security block: its
// header, the host's identification, and which security fields came.
struct FtSacWerte {
    unsigned char kopf[8] = {};        // the first 8 bytes of S_ACCEPT
    unsigned char hostdaten[256] = {}; // field 2
    char hostftname[9] = {};           // field 8, the first 8 value bytes as received
    unsigned char hostkenn[2] = {};    // field 8, sub-field 1
    int hostprotversion = 0;           // field 8, sub-field 2
    unsigned char dritte[10] = {};     // the third component of the public key
    int drittelang = 0;
    unsigned char authmarke = 0;
    uint32_t authnummer = 0;
    int integpos = -1; // where the integrity value starts in the evaluated PDU
    bool publickey = false;
    bool keybest = false;
    bool authent = false;
    bool integwert = false;
};

struct FtNeuSitzung {
    FtNeuElementBereich* elemente = nullptr; // the request's element area
    std::vector<unsigned char> maxele;       // MaxElementLen + 16: S_OPEN and the data PDUs are built here
    std::vector<unsigned char> tuarea;       // MaxWert + 16: the transfer unit being filled
    std::vector<unsigned char> satzarea;     // MaxWert + 16
    std::vector<unsigned char> tutot;        // 4 x MaxWert + 16: collected plain data / the read area
    std::vector<unsigned char> tutcrypt;     // 4 x MaxWert + 16: collected enciphered data
    bool fehler = false;
    bool passwortnochmal = false; // the host refused the file password (0x4084)
    bool attributanfrage = false; // the request reads attributes, not a directory
    bool verschluesselt = false;  // the file phase is encrypted
    int verschluesselwert = 0;    // 128 while the file phase is encrypted
    FtSacWerte sac;               // the evaluated S_ACCEPT
    int hostelemax = 0;           // S_ACCEPT bytes 6-7
};
extern FtNeuSitzung ftsitzung;

// Empties the session state and frees its areas (the element area too).
void FtNeu_SitzungReset();

// The data phase: the whole send side (art 3) and the whole receive side
// (art 1, 2, 4, 5; anfrage is the request's element area). 0 or 1.
int FtNeu_Sende();
int FtNeu_Empfange(FtNeuElementBereich* anfrage);
// The integrity value of an S_OPEN_REPLY (art 0) or a data PDU (art 1):
// SHA-1 over the kept 4-byte header, the hash secret and the plain data,
// compared with the received value. 0 equal, 99 different.
int FtNeu_PruefHash(const unsigned char kopf[4], const unsigned char wert[20], const unsigned char* klar,
                    int klarlaenge, int art);

// One listing entry (satz: an element header of code 1 in front of its groups,
// or null when bereich already holds the values) into the listing file, or,
// without a file, into the job's record fields. 0, or 1 when the record cannot
// be decoded.
int FtNeu_ListEintrag(const unsigned char* satz, int laenge, FtNeuElementBereich* bereich,
                      const FtNeuElementBereich* anfrage, std::FILE* datei);
// The host's 7 date bytes as year, month, day, hour, minute, second (UTC
// converted to local time for hosts of version 9 and above, day not 0).
void FtNeu_HostDatum(int ergebnis[6], const unsigned char datum[7]);
