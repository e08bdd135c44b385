// Placeholders of the tree functions while they are being written; each goes
// when its definition comes.
#include "tree/baumsort.h"
#include "tree/listen.h"
#include "tree/oeffnen.h"
#include "tree/operand.h"
#include "tree/profilbaum.h"

// baumsort.h
int Get_TreeSortChar(int, int, char16_t&) {
    return 1;
}
int Get_TreeSortArt(int&, int&, char16_t) {
    return 1;
}
// The target is emptied rather than left alone, so a caller that reuses one string finds no word
// from an earlier call in it.
void Copy_Wort8(std::u16string& ziel, std::u16string_view) {
    ziel.clear();
}
int treesortkey = 0;
int treesortab = 0;
void Sort_TreeKinder(CEigTree&, int, int) {}
int Tree_Vergleich(const CEigTree&, const CDriveData*, const CDriveData*) {
    return 0;
}
void Tree_ErsterTreffer(CEigTree&, CDriveData*) {}
// item must not be null, since its children are read at once. The list holds plain pointers in the
// order of m_kinder while the ownership stays with item, so they are good only as long as the
// children live; an item without children passes an empty list to Zeige_Items.
void Tree_ZeigeKinder(CEigTree& baum, CDriveData* item) {
    std::vector<CDriveData*> k;
    for (auto& c : item->m_kinder)
        k.push_back(c.get());
    baum.Zeige_Items(item, k);
}
int Tree_SortBefehl(CEigTree&, int) {
    return 1;
}
void Tree_AuswahlDialog(CEigTree&) {}
void Tree_AuswahlAus(CEigTree&) {}
TreeMerk treenachlist;
TreeMerk treeaufklapp;
TreeMerk& Tree_Treffer(int modus) {
    // The table is static, so the reference stays valid after the return and a second call with
    // the same modus reaches the same TreeMerk.
    static TreeMerk t[5];
    return t[modus & 3];
}
void Tree_Leerlauf() {}

// operand.h
int Tree_Operand(CEigTree&, CDriveData*, std::u16string&, std::u16string&, std::u16string&, int*) {
    // The three strings and the number behind the pointer stay untouched, so after -1 they still
    // hold whatever the caller had put there.
    return -1;
}

// listen.h
int Tree_ListeLokal(CEigTree&, std::u16string_view, CDriveData*) {
    return 1;
}
void Tree_ListeZip(CEigTree&, std::u16string_view, CDriveData*, bool) {}
int Tree_ListeRemote(CEigTree&, int, std::u16string_view, CDriveData*) {
    return 1;
}
CDriveData* Tree_FindeKind(CDriveData*, std::u16string_view, int) {
    return nullptr;
}
CDriveData* Tree_FindeItem(CEigTree&, CDriveData*, std::u16string_view) {
    return nullptr;
}
bool Tree_NamePasst(std::u16string_view) {
    return true;
}
void Tree_Datumkey(CDriveData*) {}
VerzErgebnis Lies_Verzeichnis(const std::string&) {
    return {};
}
VerzLeseDienst Set_VerzLeseDienst(VerzLeseDienst) {
    return nullptr;
}

// oeffnen.h
unsigned char treeoeffnen = 0;
unsigned char treeoeffnart = 0;
int Tree_OeffneItem(int, CDriveData*) {
    return 0;
}
StandardProgrammDienst Set_StandardProgrammDienst(StandardProgrammDienst) {
    return nullptr;
}

// profilbaum.h
LaufwerkeDienst Set_LaufwerkeDienst(LaufwerkeDienst) {
    return nullptr;
}
void Baue_Laufwerke() {}
void Baue_FtBaum() {}
void Baue_MyBaum() {}
void Baue_FileProfile(CDriveData*, std::u16string_view, int) {}
CDriveData* Update_FtProfil(int, int, std::u16string_view) {
    return nullptr;
}
