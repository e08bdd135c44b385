// Services of other modules that the record store calls, gathered from their
// owners' headers.
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>

class CKalDoc;
class CKalView;

#include "core/dateidienst.h" // Expand_EnvVars, Check_MultiFile, Get_OpenHeaderName

// Identity of this instance and application services.
#include "core/kalglobals.h" // embeddingmodus, prozessnr, rechnername
#include "shell/kalapp.h"    // Post_ProgEnde

// Record helpers of the interpreter.
#include "interp/satzhilf.h" // Get_ErsterSatz, Get_LetzterSatz, Einf_SatzMitNummer
#include "interp/kdotext.h"  // Expand_Tabs, Compress_Tabs

// Undo store.
#include "core/undo.h" // Close_Undo, Clear_Undo, Clear_Redo

// Settings records whose arrays the global buffer table allocates (fensterschrift,
// fensterschrift2, delimiters: the main options).
#include "core/optionen.h"
#include "interp/kdomem.h" // kdomemschreib
