// The question asked for each work area whose file was changed outside the
// editor (the periodic changed-on-disk check): read the file again, leave it, or
// leave it and stop asking for this file.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_YES, ID_NO

#include <string>

// Result of "Nein, nicht mehr fragen": no, and the area's file is not watched any more.
constexpr int AENDFRAGE_NICHTMEHR = 5;

class CCheckModify : public kalw::DialogModel {
  public:
    std::u16string m_dateiname;     // the file, shortened for the form
    std::u16string m_meldung;       // the question (message 3359 or 3360 with the area's number)
    std::u16string m_zeitgelesen;   // time of the version read
    std::u16string m_zeitgeaendert; // time of the changed version

    // DoModal: kalw::ID_YES (read again), kalw::ID_NO, AENDFRAGE_NICHTMEHR; Cancel
    // (kalw::ID_CANCEL) counts as No.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CheckModify; }
    // Nobody to ask: the area keeps what it holds.
    int DefaultResult() const override { return kalw::ID_NO; }
    std::u16string Question() const override {
        return m_dateiname + u"\n" + m_zeitgelesen + u"\n" + m_zeitgeaendert + u"\n\n" + m_meldung;
    }
};
