// CKalDoc, the work area: one list of records and everything that belongs to
// it. All members are public data; each module adds the members it owns in its
// own group below.
#pragma once

#include "fileio/datei.h"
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

    // Procedure state of the area (procedures)
    int m_loopbeg = 0, m_loopend = 0, m_loopstep = 0, m_loopakt = 0;

    // File object and reader/writer state (file reading and writing)
    CDatei m_datei;             // the file open for the area and the shared byte buffer
    CDateiAtt m_dateiatt;       // encoding and header mode the area asked for and remembers
    int m_lesepufanz = 0;       // bytes held in m_datei.m_puffer
    int m_lesepufpos = 0;       // reader: next byte in the buffer
    int m_dateiende = 0;        // 1 when the reader reached the end of the file
    int m_lesefehler = 0;       // 1 when a read failed
    unsigned char m_exklusiv = 0; // 1 while m_datei.m_exklhandle is open
};
