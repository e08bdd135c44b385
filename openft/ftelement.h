// The element coder of openFT's file-level PDUs: one table describes every
// element (its place in the tree, code, type, maximum length, the kinds of
// request it is sent in and the protocol versions); an element area holds one
// value per element; the encoder writes the present values of an area, the
// decoder fills an area from received elements, every length checked against
// its buffer first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of the table, in its order.
enum FtNeuElementZeile : int {
    FTE_PFD,
    FTE_PFD_VERSION,
    FTE_PFD_ELEMENT_SUBSET,
    FTE_PFD_PARAMETER_SUBSET,
    FTE_PFD_RECURSION_SUBSET,
    FTE_PFD3_LEVELS,
    FTE_PFD3_KEYS,
    FTE_PFD3_PARTIAL_KEYS,
    FTE_PFD3_VOLUMES,
    FTE_VFD,
    FTE_VFD_FILE_ID,
    FTE_VFD_NEW_FILE_ID,
    FTE_VFD_OWNER_ID,
    FTE_VFD_FILE_GROUP_ID,
    FTE_VFD_FILE_VERSION,
    FTE_VFD_FILE_VARIANT,
    FTE_VFD_FILE_CONTENT_CLASS,
    FTE_VFD_CREATION_DATE,
    FTE_VFD_FILE_DIRECTORY_ID,
    FTE_VFD_READ_PASSWORD,
    FTE_VFD_EXTEND_PASSWORD,
    FTE_VFD_UPDATE_PASSWORD,
    FTE_VFD_EXECUTE_PASSWORD,
    FTE_VFD_MANAGEMENT_PASSWORD,
    FTE_VFD_EXISTING_PASSWORDS,
    FTE_VFD_ACCESS_MODE,
    FTE_VFD_SHARE,
    FTE_VFD_CCS_NAME,
    FTE_VFD_AVAILABILITY,
    FTE_VFD_RETENTION_PERIOD,
    FTE_VFD_STRUCTURE_UNIT_0,
    FTE_VFD3_LEVEL_NUMBER_0,
    FTE_VFD3_SIZE_0,
    FTE_VFD3_ADDR_METHOD_0,
    FTE_VFD3_DATA_TYPE_0,
    FTE_VFD3_KEY_0,
    FTE_VFD4_NUMBER_0,
    FTE_VFD4_ORGANIZATION_0,
    FTE_VFD4_DESCRIPTION_0,
    FTE_VFD_STRUCTURE_UNIT_1,
    FTE_VFD3_LEVEL_NUMBER_1,
    FTE_VFD3_SIZE_1,
    FTE_VFD3_ADDR_METHOD_1,
    FTE_VFD3_DATA_TYPE_1,
    FTE_VFD3_KEY_1,
    FTE_VFD4_NUMBER_1,
    FTE_VFD4_ORGANIZATION_1,
    FTE_VFD4_DESCRIPTION_1,
    FTE_VFD_STRUCTURE_UNIT_2,
    FTE_VFD3_LEVEL_NUMBER_2,
    FTE_VFD3_SIZE_2,
    FTE_VFD3_ADDR_METHOD_2,
    FTE_VFD3_DATA_TYPE_2,
    FTE_VFD3_KEY_2,
    FTE_VFD4_NUMBER_2,
    FTE_VFD4_ORGANIZATION_2,
    FTE_VFD4_DESCRIPTION_2,
    FTE_UAD,
    FTE_UAD_USER_ID,
    FTE_UAD_USER_ACCOUNT,
    FTE_UAD_USER_PASSWORD,
    FTE_UAD_NEW_USER_ID,
    FTE_UAD_NEW_USER_PASSWORD,
    FTE_FHD,
    FTE_FHD_DEVICE_TYPE,
    FTE_FHD_VOLUME_DESCRIPTION,
    FTE_FHD_TERM_ACTION,
    FTE_FHD3_AUTHORIZATION,
    FTE_FHD4_USER_ID,
    FTE_FHD4_USER_ACCOUNT,
    FTE_FHD4_USER_PASSWORD,
    FTE_FHD3_OBJECT_ID,
    FTE_FHD3_FAILURE_OBJECT_ID,
    FTE_FHD3_OBJECT_HANDLING,
    FTE_FHD3_FILE_ID,
    FTE_FHD3_CONSOLE_ID,
    FTE_FHD3_TERMINAL_ID,
    FTE_FHD3_LIST_ID,
    FTE_FHD3_EVENT_ID,
    FTE_FHD3_RESULT_DEVICES,
    FTE_FHD_WRITE_MODE,
    FTE_FHD_GROUP_INDEX,
    FTE_FHD_PARTIAL_FILE,
    FTE_FHD3_STRUCTURE_LEVEL_NO,
    FTE_FHD3_KEY_NUMBER,
    FTE_FHD3_START_LIMIT,
    FTE_FHD3_END_LIMIT,
    FTE_FHD_MAX_FILE_SIZE,
    FTE_FTD,
    FTE_FTD_TU_LEVEL,
    FTE_FTD_TU_MAX_SIZE_V0_8,
    FTE_FTD_TU_MAX_SIZE_V9_255,
    FTE_FTD_COMPRESSION,
    FTE_FTD_SYSTEM_TYPE,
    FTE_FTD_SYSTEM_FEATURES,
    FTE_FTD_FILE_TYPE,
    FTE_FTD_FILE_SIZE_IN_BLOCKS,
    FTE_FTD_BUFFER_SIZE,
    FTE_FTD_VALUE_PROP,
    FTE_FTD_FT_BS_X,
    FTE_FTD_BLKCTRL,
    FTE_DDD,
    FTE_DDD_PROTOCOL_DIAGNOSE,
    FTE_DDD_SYSTEM_DIAGNOSE,
    FTE_DDD_FURTHER_DETAILS,
    FTE_POFD,
    FTE_POFD_NEABD_OPTIONS,
    FTE_POFD_NEABD_VERSION,
    FTE_ANZAHL
};

// One row of the table.
struct FtNeuElementZeileBeschr {
    int stufe;          // 1..4
    unsigned char code; // unique among the siblings of one group
    char spalten[21];   // per kind of request: '-' not sent, 'P' always, other letters when set
    int vonversion, bisversion;
    char typ; // N, L group; I integer; S, P text; B bytes; V volume list
    int maxlaenge;
    const char* name;
};
extern const FtNeuElementZeileBeschr FtNeuElementTabelle[FTE_ANZAHL];

// Columns the encoder is given.
enum FtNeuSpalte : int { FTSP_SENDEN = 0, FTSP_HOLEN = 2, FTSP_ATTRIBUTE = 4, FTSP_VERZEICHNIS = 12 };

inline constexpr int FTE_VOLUMES = 16; // entries 1..16 of a volume list
inline constexpr int FTE_VOLLAENGE = 8;

// The value of one element in an area.
struct FtNeuElemWert {
    uint32_t zahl = 0;                // I; the received flag of N and L
    uint16_t laenge = 0;              // current length of B
    std::vector<unsigned char> daten; // S, B, V storage; P once ftndms_malloc gave it
};
// An element area: one value per storage place (two rows may share one).
struct FtNeuElementBereich {
    std::vector<FtNeuElemWert> werte;
};

// The host's session-protocol version (set by the session set-up): it decides
// which rows are sent.
extern int HostFtVersion;

// Prepares the table once (paths, storage places, siblings).
void FtNeu_ElemTabInit();
// A new, empty area without P buffers, or nullptr after a reported failure.
FtNeuElementBereich* ftndms_getbuff();
// The P buffers of the area (nullptr: the default area): 0, or 1.
int ftndms_malloc(FtNeuElementBereich* bereich);
// Frees the P buffers (the caller then deletes the area).
void FtNeu_ElemFree(FtNeuElementBereich* bereich);
// Empties every value.
void FtNeu_ElemLeer(FtNeuElementBereich* bereich);

// Encodes the level-1 groups of the area for the column into aus (platz bytes
// of room); *auslaenge the bytes written. 0, or 1 when they do not fit.
int ftndms_compress(FtNeuElementBereich* bereich, unsigned char* aus, int platz, int* auslaenge, int spalte);
// Encodes the rows of one level from zeile on: bytes written, -1 when the
// room is too small.
int FtNeu_ElemEncode(int zeile, FtNeuElementBereich* bereich, unsigned char* aus, int platz, int spalte);
// Decodes laenge bytes of wrapper elements into the area: 0, or 1 after a
// reported length fault.
int ftndms_extract(FtNeuElementBereich* bereich, const unsigned char* ein, int laenge);
// Decodes the elements of level stufe + 1 (first row zeile): 0 or 1.
int FtNeu_ElemDecode(FtNeuElementBereich* bereich, int zeile, int stufe, const unsigned char* ein,
                     int laenge);
// The row of code among the siblings of level stufe from start on; -1 (and
// the message with the decoding path) when there is none.
int FtNeu_ElemSuche(unsigned char code, int stufe, int start);
// The decoding path "S%d=W%d(L%d) " of levels 0..stufe.
std::string FtNeu_ElemPfad(int stufe);
// One element into the dump (passwords with their head line only).
void FtNeu_ElemDump(int zeile, const FtNeuElementBereich* bereich);
// The values of the VFD group from quelle into ziel (ziel keeps its P buffers).
void FtNeu_ElemKopieVFD(FtNeuElementBereich* ziel, const FtNeuElementBereich* quelle);

// Values of an area (nullptr: the default area). Setters cut what does not
// fit the row; getters of another type give 0 or empty.
void FtNeu_ElemSetzZahl(FtNeuElementBereich* bereich, int zeile, uint32_t wert);
uint32_t FtNeu_ElemZahl(const FtNeuElementBereich* bereich, int zeile);
void FtNeu_ElemSetzText(FtNeuElementBereich* bereich, int zeile, std::string_view text);
std::string FtNeu_ElemText(const FtNeuElementBereich* bereich, int zeile);
void FtNeu_ElemSetzBytes(FtNeuElementBereich* bereich, int zeile, const unsigned char* bytes, int n);
// B bytes up to the current length, or the whole storage with ganz.
std::vector<unsigned char> FtNeu_ElemBytes(const FtNeuElementBereich* bereich, int zeile, bool ganz = false);
void FtNeu_ElemSetzVolume(FtNeuElementBereich* bereich, int zeile, int nr, std::string_view text);
std::string FtNeu_ElemVolume(const FtNeuElementBereich* bereich, int zeile, int nr);
