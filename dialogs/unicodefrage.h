// The question which encoding a file is read in when the file shows another
// Unicode format than the one requested.
#pragma once

#include <string>

class CUnicodeFrage {
  public:
    std::u16string m_dateiname;   // the file in question
    std::u16string m_fragetext;   // message 3406 filled with both format names
    std::u16string m_headerlabel; // name of the format found in the file
    std::u16string m_userlabel;   // name of the requested format
    // Runs modally; returns 1500 (format found), 1499 (requested), 1498 (CHAR)
    // or another value for cancel.
    int DoModal();
};
