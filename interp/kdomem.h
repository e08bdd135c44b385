// The command memory: the command lines the user typed or chose from menus,
// oldest first, recalled with F5 (older) and F6 (newer), listed by the
// command-memory dialog and kept with the settings.
//
// Layout of kdomempuf: entries one after the other, each the length n, the n
// characters and the length n again (n + 2 units, 2n + 4 bytes), so the memory
// can be walked both ways. 16,000 bytes hold entries; a line that does not fit
// pushes out the oldest ones.
#pragma once

#include <string_view>
#include <vector>

constexpr int KDOMEM_BYTES = 16000;  // bytes that hold entries
constexpr int KDOMEM_PUFLEN = 16004; // units of the buffer
constexpr int KDOMEM_MINLEN = 5;     // shorter lines are not remembered
constexpr int KDOMEM_FELDLEN = 1024; // characters of a command field
constexpr int TASTE_F5 = 0x74;       // recalls older entries
constexpr int TASTE_F6 = 0x75;       // recalls newer entries

// The buffer comes from the buffer table (core/puffertab.h, KDOMEM_PUFLEN units);
// while it is not allocated nothing is remembered.
extern char16_t* kdomempuf;
extern char16_t* kdomemschreib; // behind the last entry
extern int kdomembelegt;        // bytes in use
extern int kdomemfrei;          // free bytes
extern int kdomemanz;           // number of entries

// A place in the memory: the unit index (from kdomempuf) of an entry's leading length and its
// number (0 = oldest); -1 for none.
struct KdoMemPos {
    int pos = -1;
    int index = -1;
};
// The entry last shown by F5/F6. Every change of the memory resets it, so it
// never points into moved entries.
extern KdoMemPos kdomemcursor;

// One entry as the walk finds it.
struct KdoMemEintrag {
    const char16_t* text = nullptr; // inside kdomempuf, not terminated
    int laenge = 0;
};

// Empties the memory (no entries, all bytes free, cursor reset).
void CmdMem_Leeren();

// Remembers a command line of laenge characters. Lines beginning with '+', '-',
// '<' or '>' and lines shorter than 5 characters are not remembered; an equal
// entry moves to the newest place; the oldest entries give way while the new one
// does not fit. Returns the entry's size in bytes, 0 when nothing was remembered.
int CmdMem_Eintragen(int laenge, const char16_t* text);

// Removes the first entry (oldest first) equal to text from the memory in puf
// and adjusts the count, write position, bytes in use and free bytes. Returns 1
// when an entry was removed, else 0.
int CmdMem_Entfernen(char16_t* puf, int* anz, const char16_t* text, int laenge, char16_t** schreib,
                     int* belegt, int* frei);

// Moves pos by one entry: backwards towards older entries, else towards newer
// ones, and fills eintrag with the entry reached. Returns 0 when it moved, 1 at
// either end (nothing changes).
int CmdMem_Blaettern(bool rueckwaerts, KdoMemPos& pos, KdoMemEintrag* eintrag);
// The entry at pos (which must be valid).
KdoMemEintrag CmdMem_EintragBei(const KdoMemPos& pos);

// The newest and the oldest entry; {-1, -1} while the memory is empty.
KdoMemPos CmdMem_Neuester();
KdoMemPos CmdMem_Aeltester();
// Whether the entry holds exactly text.
bool CmdMem_Gleich(const KdoMemEintrag& eintrag, std::u16string_view text);
// Whether the entry passes the memory's selection filter (slot 2); an empty
// filter passes every entry.
bool CmdMem_PasstFilter(const KdoMemEintrag& eintrag);
// Empties the memory's filter, so that every entry passes.
void CmdMem_FilterLeeren();
// For each text removes the oldest entry equal to it that no earlier text took,
// so equal texts remove as many entries; the rest keep their order and the
// cursor is reset. Returns the number of entries removed.
int CmdMem_EntferneTexte(const std::vector<std::u16string>& texte);

// Fills the 1024-character field with blanks, then the entry's text.
void CmdMem_Text(char16_t* feld, const KdoMemEintrag& eintrag);

// F5/F6 in the view's command field (1024 characters, blank-filled). A field
// beginning with '-' opens the dialog instead. An empty field recalls the newest
// (F5) or oldest (F6) entry; a field that still shows the recalled entry steps
// on to the next entry that passes the current filter; any other text becomes
// the filter: "*text" finds text anywhere, otherwise entries beginning with it.
// Message 3083 at either end (field unchanged), 3084 for a filter that does not
// compile.
void CmdMem_Holen(int taste, char16_t* feld);

// The command-memory dialog. modus 0 (called for a field beginning with '-'):
// the character behind '-' chooses the filter (blank: none, '*': the text behind
// "-*" anywhere, else entries beginning with the text behind '-'); a filter that
// does not compile gives 3084 and no dialog. Any other modus lists every entry.
// On OK the chosen line replaces the field (blank-filled). Returns the dialog's
// run-at-once flag: 0 to take the line into the field, nonzero to run it.
int CmdMem_Dialog(int taste, char16_t* feld, int modus);
