// The file object of a work area and its attributes, in the form the record
// store and the area reset use: the encoding of the file read, and the
// exclusive read handle of an area whose texts stay in its file.
#pragma once

#include <cstdint>

enum { ENCODING_NONE = 0, ENCODING_CHAR = 1, ENCODING_UTF = 2, ENCODING_UCB = 3, ENCODING_UCL = 4 };
enum { HEADER_DEFAULT = 0, HEADER_ON = 1, HEADER_OFF = 2 };

class CDateiAtt {
public:
    CDateiAtt() { Init(); }
    void Init() {
        m_header = m_encoding = m_lenfeld = m_lenfeldschreib = m_teilweise = 0;
        m_isamkey[0] = 0;
        m_skip = 0;
    }
    int Copy(const CDateiAtt& o) {
        m_header = o.m_header;
        m_encoding = o.m_encoding;
        m_lenfeld = o.m_lenfeld;
        m_lenfeldschreib = o.m_lenfeldschreib;
        m_skip = o.m_skip;
        return 0;
    }

    unsigned char m_header;
    unsigned char m_encoding;
    unsigned char m_lenfeld;
    unsigned char m_lenfeldschreib;
    unsigned char m_teilweise;
    short m_satzlaenge = 0;
    char16_t m_isamkey[9];
    unsigned short m_skip;
};

class CDatei {
public:
    CDateiAtt m_att;
    int m_handle = -1;
    int m_exklhandle = -1; // exclusive read handle: texts of an OPEN area stay in this file
    unsigned char* m_puffer = nullptr;
};
