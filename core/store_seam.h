// Services of other modules that the record store calls, in the least form the
// store needs until their owners' code is in the tree (store_seam.cpp).
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>

class CKalDoc;
class CKalView;

#include "core/dateidienst.h" // Expand_EnvVars, Check_MultiFile, Get_OpenHeaderName

// Identity of this instance and application services.
extern int prozessnr;
extern std::u16string rechnername;
#include "core/kalglobals.h" // embeddingmodus
void Post_ProgEnde();
void MainFrame_TreeAktion(int code, void* objekt);

// Multi-file areas.
extern const char16_t* openheaderbeg; // "$$$BEG###>>>--->>>---"
extern const char16_t* openheaderend; // "$$$END###>>>--->>>---"
extern int openheaderendlen;          // 21

// Record helpers of the interpreter.
#include "interp/satzhilf.h" // Get_ErsterSatz, Get_LetzterSatz, Einf_SatzMitNummer
#include "interp/kdotext.h"  // Expand_Tabs, Compress_Tabs

// Undo store.
#include "core/undo.h" // Close_Undo, Clear_Undo, Clear_Redo

// Code of a new work area (the standard code, or for "Auto" the code the settings name).
unsigned char Get_NeuArbCode();

// Settings records whose arrays the global buffer table allocates (fensterschrift,
// fensterschrift2, delimiters: the main options).
#include "core/optionen.h"
#include "interp/kdomem.h" // kdomemschreib

// File-send connection of a work area.
struct HostVerb {
    unsigned char verbunden = 0;
    unsigned char aktiv = 0;
};
