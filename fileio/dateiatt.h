// File attributes: the encoding and header mode of a file, the length-field
// kind found in it and the per-record values the writer puts in front of the
// next record. A work area keeps two sets: the one it remembers (what READ and
// WRITE asked for, CKalDoc::m_dateiatt) and the one of the file actually open
// (CDatei::m_att).
#pragma once

#include <string>

// Encoding byte.
enum : unsigned char {
    ENCODING_NONE = 0, // not set: detect
    ENCODING_CHAR = 1, // one byte per character in the area's character code
    ENCODING_UTF = 2,  // UTF-8, mark EF BB BF
    ENCODING_UCB = 3,  // UTF-16 big endian, mark FE FF
    ENCODING_UCL = 4,  // UTF-16 little endian, mark FF FE
};

// Header byte: whether the file has, or gets, its byte-order mark.
enum : unsigned char {
    HEADER_DEFAULT = 0,
    HEADER_ON = 1,
    HEADER_OFF = 2,
};

// Names shown and accepted for ENCODING_CHAR .. ENCODING_UCL, indexed by the
// encoding byte (index 0 is empty).
inline constexpr const char16_t* ENCODING_NAMEN[] = {u"", u"CHAR", u"UTF", u"UCB", u"UCL"};

// Length of the ISAM key text: 8 digits and a terminator.
inline constexpr int ISAMKEY_LEN = 9;

class CDateiAtt {
  public:
    CDateiAtt() { Init(); }

    // Everything to its initial state (m_satzlaenge excepted).
    void Init();
    // Takes header, encoding, both length-field kinds and the skip count of
    // other; m_teilweise, m_satzlaenge and m_isamkey stay. Returns 0.
    int Copy(const CDateiAtt& other);

    unsigned char m_header;               // HEADER_DEFAULT, HEADER_ON, HEADER_OFF
    unsigned char m_encoding;             // ENCODING_NONE .. ENCODING_UCL
    unsigned char m_lenfeld;              // length-field kind found by detection: 0, 2 or 4 bytes
    unsigned char m_lenfeldschreib;       // length-field kind of the next record written: 0, 2, 4
    unsigned char m_teilweise;            // 1 while a file is opened for a partial read (READ with ranges)
    short m_satzlaenge = 0;               // characters the writer puts into the next length field
    char16_t m_isamkey[ISAMKEY_LEN] = {}; // key put in front of the next record; empty = none
    unsigned short m_skip;                // bytes before the data: the byte-order mark, 0, 2 or 3
};

// out := "CHAR", "UTF", "UCB" or "UCL"; with withHeader "/NOHEADER" appended for
// HEADER_OFF and "/HEADER" for any other mode. Returns 0, or 1 for an encoding
// outside 1..4, which writes "UNKNOWN" without a suffix.
int Get_EncodingName(const CDateiAtt& att, std::u16string& out, int withHeader);
