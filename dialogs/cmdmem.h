// The command-memory dialog (dialog 103): lists the entries of the command memory,
// all of them or those that pass selection filter slot 2, and gives back the line
// the user chose.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>

class CCmdMem : public kalw::DialogModel {
  public:
    int m_taste = 0;            // key code it was opened with; decides the listing order
    unsigned char m_alle = 0;   // 1 lists every entry, 0 only those passing filter slot 2
    std::u16string m_zeile;     // the chosen line (up to 1024 characters)
    unsigned char m_sofort = 0; // 1 when the line is to run at once (double click)

    // DoModal: 1 (OK) with the chosen line, or 2 (Cancel).
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdMem; }
    // Without a user nothing is chosen.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
};
