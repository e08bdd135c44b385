// CKalDoc, the work area: one list of records and everything that belongs to
// it. All members are public data; each module adds the members it owns in its
// own group below.
#pragma once

#include "platform/docview.h"

#include <cstdint>
#include <string>

class CKalDoc : public kalw::CDocBase {
public:
    CKalDoc();
    ~CKalDoc() override;

    void Reset_Modif(); // clears the modified mark

    // Identity and number
    short m_doknum = 888;
    short m_arbart = 0;
    int m_sichtbar = 1;
    unsigned char m_viewnum[8] = {};

    // Records
    int m_satzanz = 0;

    // Record format state (messages, file commands)
    unsigned char m_satzueberlauf = 0;
    unsigned char m_formatkdo = 0;
    unsigned char m_rangedaten = 0;

    // Code, names and flags that operands, special variables and numbering read
    // (operands; the document takes them over when its members land)
    unsigned char m_code = 0;             // character code of the records (index into the code tables)
    char16_t m_fuellzeichen = u' ';       // the blank of that code
    unsigned char m_tabaus = 0;           // 1 = tab characters are shown as stored, never expanded
    unsigned char m_updatefaellig = 0;    // views wait for the next Update_AlleArb
    unsigned char m_wahr = 0;             // true/false flag of the area's last search or IF
    unsigned char m_neunumer = 0;         // renumbering request: 0 none, 1 quietly, 2 with notice
    unsigned char m_shlnr = 0;            // highlighting language 1..32, 0 none
    std::u16string m_dateiname;           // full file name; empty for a new area
    std::u16string m_fernname;            // remote file name (before the profile suffix)
    std::u16string m_fernparam;           // further part of the remote name
    std::u16string m_fernprofil;          // transfer profile of the remote file

    // Procedure state of the area (procedures)
    int m_loopbeg = 0, m_loopend = 0, m_loopstep = 0, m_loopakt = 0;
};
