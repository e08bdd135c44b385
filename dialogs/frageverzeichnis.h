// "Einrichten eines Verzeichnisses": asks for a directory to be created and used
// (the temporary directory when none of the usual ones serves). OK closes only
// on a directory that exists or was just created.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <string>
#include <string_view>

class CFrageVerzeichnis : public kalw::DialogModel {
  public:
    std::u16string m_verzeichnis; // the directory, set by the caller and read afterwards
    std::u16string m_label;       // what the directory is for, shown above the field

    // OK pressed: true when the dialog may close, the directory being non-empty
    // and existing or created (asking first). Otherwise the check has said why
    // and the dialog stays open.
    bool OnOK();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::FrageVerzeichnis; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_label; }
};

// Runs the dialog with the label until a usable directory is given or the user
// cancels: 1 with the directory in verz, 0 cancelled. An answer that does not
// pass OnOK is asked again, whatever host answered it.
int Frage_Verzeichnis(std::u16string_view label, std::u16string& verz);
