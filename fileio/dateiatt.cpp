// File attributes and the names of the four encodings.
#include "fileio/dateiatt.h"

// Resets and copies the attributes of a file and turns its encoding byte into a name for display.
void CDateiAtt::Init() {
    m_header = HEADER_DEFAULT;
    m_encoding = ENCODING_NONE;
    m_lenfeld = 0;
    m_lenfeldschreib = 0;
    m_teilweise = 0;
    m_isamkey[0] = 0;
    m_skip = 0;
}

int CDateiAtt::Copy(const CDateiAtt& other) {
    m_header = other.m_header;
    m_encoding = other.m_encoding;
    m_lenfeld = other.m_lenfeld;
    m_lenfeldschreib = other.m_lenfeldschreib;
    m_skip = other.m_skip;
    return 0;
}

int Get_EncodingName(const CDateiAtt& att, std::u16string& out, int withHeader) {
    if (att.m_encoding < ENCODING_CHAR || att.m_encoding > ENCODING_UCL) {
        out = u"UNKNOWN";
        return 1;
    }
    // The check above keeps the index within 1 to 4. HEADER_DEFAULT counts as a header here: UTF
    // with mode 0 gives UTF/HEADER.
    out = ENCODING_NAMEN[att.m_encoding];
    if (withHeader) out += att.m_header == HEADER_OFF ? u"/NOHEADER" : u"/HEADER";
    return 0;
}
