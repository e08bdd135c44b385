// The question which encoding a file is read in when the file shows another
// Unicode format than the one requested.
#pragma once

#include "dialogs/dialoghost.h"
#include "fileio/datei.h" // UNIFRAGE_*

#include <string>

class CUnicodeFrage : public kalw::DialogModel {
  public:
    std::u16string m_dateiname;   // the file in question
    std::u16string m_fragetext;   // message 3406 filled with both format names
    std::u16string m_headerlabel; // name of the format found in the file
    std::u16string m_userlabel;   // name of the requested format

    // DoModal: UNIFRAGE_HEADER, UNIFRAGE_USER, UNIFRAGE_CHAR or another value for cancel.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::UnicodeFrage; }
    // The format the file shows, as procedures and batch runs take it unasked (the
    // form's default button is CHAR).
    int DefaultResult() const override { return UNIFRAGE_HEADER; }
    std::u16string Question() const override { return m_dateiname + u"\n\n" + m_fragetext; }
};
