// The file-send protocol: what other subsystems call.
#pragma once

#include <cstdint>

class CKalDoc;
class CKalView;

// The file-send connection of a work area (CKalDoc::m_hostverb).
struct HostVerb {
    unsigned char verbunden = 0; // the connection to the peer is open
    unsigned char aktiv = 0;     // this area sends over it
};

// Right after READ: takes the file-send header record of doc when there is one.
// 0 not a file-send file; 1 header taken; 2 the connection failed.
int Fsend_LeseHeader(CKalDoc* doc, CKalView* view);

// The file-send header information kept for a work area, as its header lines
// gave it (texts as bytes).
struct FsendHeader {
    char version[33] = {};
    int32_t port = 0;
    char destination[129] = {};
    char ipaddr[33] = {}; // the first IPADDR= address
    char file[260] = {};
    char host[33] = {};
    char code[33] = {};
    char id[33] = {};
    char lastupd[33] = {};
    char recformat = ' ';
    int32_t reclen = 0;
    char isam = 'N';
    int32_t buflen = 0;
};
// The header information of doc; null when its file came without one.
const FsendHeader* Fsend_GetHeader(const CKalDoc* doc);
