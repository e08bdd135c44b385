// User-function libraries of the RUN command: shared objects written by users,
// loaded on first use and kept loaded until the program ends; entry points are
// resolved once per library. The structures below are the interface every such
// library is built against (include this header): on a 64-bit system pointers
// take 8 bytes, so the text pointer and the output length of a parameter sit at
// offsets 24 and 32 and a descriptor is 40 bytes long.
#pragma once

#include <cstdint>
#include <string>

constexpr int USERDLL_MELDLEN = 2048;   // characters of the message buffer
constexpr int USERDLL_PARAMANZ = 32;    // parameter descriptors of a call
constexpr int USERDLL_NAMEMAX = 1024;   // characters of a library name
constexpr int USERDLL_ENTRYMAX = 64;    // characters of an entry name
constexpr int USERDLL_CODENAMELEN = 33; // UTF-16 units of the code name, NUL included

extern "C" {

// The information block handed to every entry.
struct UserDllInfo {
    int32_t version;   // always 1
    char16_t* meldung; // USERDLL_MELDLEN characters, empty on entry; the function may leave a message
    char16_t codeart;  // u'U' when the area uses the UNICODE code, u'C' otherwise
    char16_t codename[USERDLL_CODENAMELEN]; // the area's code name, NUL-terminated
};

// One parameter descriptor.
struct UserDllParam {
    char16_t art;      // u'I' integer, u'S' text
    char16_t referenz; // u'R' when the argument is a variable that is written back, else blank
    int16_t varnr;     // variable number 0..99, -1 for a literal
    int16_t frei1;
    int32_t inlaenge; // 8 for an integer, the text length in characters for a text
    int32_t frei2;
    int64_t wert;      // value of an integer parameter
    char16_t* text;    // NUL-terminated text (room for the maximum record length plus 5); may be overwritten
    int32_t auslaenge; // -1 on entry; 8 writes an integer back, 0 or more the new text length
};

// Every entry: information block and 32 descriptor pointers (null after the
// last argument); 0 is success.
typedef int32_t (*UserDllFunktion)(UserDllInfo* info, UserDllParam** param);
}

// One resolved entry of a loaded library.
struct UserDllEntry {
    std::u16string name;
    void* adresse = nullptr;
    UserDllEntry* next = nullptr;
};

// One loaded library.
struct UserDllLib {
    std::u16string name; // as given to the loader
    UserDllEntry* entries = nullptr;
    void* modul = nullptr; // the loader's handle
    UserDllLib* next = nullptr;
};

// The loaded libraries in load order; nodes stay until the program ends.
extern UserDllLib* userdllliste;

// Finds or loads the library (names compared exactly) and resolves the entry.
// 0 found or loaded; 1 failure, reported (3421 library, 3420 entry).
int Lade_UserFunktion(const std::u16string& lib, const std::u16string& entry, UserDllLib** libknoten,
                      UserDllEntry** entryknoten);
