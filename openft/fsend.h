// The file-send protocol: what other subsystems call.
#pragma once

class CKalDoc;
class CKalView;

// Right after READ: takes the file-send header record of doc when there is one.
// 0 not a file-send file; 1 header taken; 2 the connection failed.
int Fsend_LeseHeader(CKalDoc* doc, CKalView* view);
