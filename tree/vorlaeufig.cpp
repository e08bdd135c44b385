// Placeholders of the tree functions while they are being written; each goes
// when its definition comes.
#include "tree/eigenschaften.h"
#include "tree/klick.h"
#include "tree/outlinebaum.h"

// klick.h
void Tree_Klick(CEigTree&, CDriveData*, uint32_t) {}
void Tree_Doppelklick(CEigTree&, CDriveData*, uint32_t) {}
void Tree_F3F4(CEigTree&, bool) {}
void Tree_NachTaste(CEigTree&) {}
std::u16string Tree_KontextMenue(CEigTree&, CDriveData*, uint32_t) {
    return {};
}
int Tree_Befehl(CEigTree&, int) {
    return 1;
}
void Refresh_TreeItem(CEigTree&, bool) {}
void Tree_Fehler() {}

// eigenschaften.h
void Tree_Eigenschaften(CEigTree&) {}

// outlinebaum.h
void OutlineBaum::Goto(CDriveData*, int) {}
int OutlineBaum::Aufbau(CKalDoc*, int) {
    return 0;
}
std::u16string OutlineBaum::TipText(CDriveData*) {
    return {};
}
bool OutlineBaum::Markieren(CDriveData*) {
    return false;
}
bool OutlineBaum::Referenz(CDriveData*) {
    return false;
}
bool OutlineBaum::ReferenzenAn() {
    return false;
}
bool OutlineBaum::DoppelklickWaehlt() {
    return false;
}
OutlineBaum& Outline_Baum() {
    static OutlineBaum o;
    return o;
}
void Set_OutlineBaum(OutlineBaum*) {}
