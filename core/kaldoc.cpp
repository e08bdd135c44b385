// CKalDoc construction and destruction.
#include "core/kaldoc.h"

CKalDoc::CKalDoc() = default;
CKalDoc::~CKalDoc() = default;

void CKalDoc::Reset_Modif() { SetModifiedFlag(false); }
