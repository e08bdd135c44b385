// Stand-in for File Open of a work area until the document's open and save are
// built: the area is emptied and the file read as a single file.
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "fileio/leser.h"
#include "platform/format.h"

#include <cerrno>

bool CKalDoc::OnOpenDocument(const std::u16string& pfad) {
    DeleteContents();
    ReadFileParams p;
    p.name = pfad;
    p.doc = this;
    const short rc = Read_FileData(p);
    if (rc == 0 || rc == MELD_ZULANG) return true;
    std::u16string systext;
    Get_SysFehlerText(errno, systext);
    Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(rc), Kuerz_Pfad(pfad), systext));
    return false;
}
