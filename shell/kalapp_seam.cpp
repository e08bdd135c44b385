// Stand-ins for the work-area opening of the application and the command-file
// runner until the document template and the runner are built. Each call is recorded in shellseamaufrufe, where tests read it.
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "shell/kdodatei.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

std::vector<std::u16string> shellseamaufrufe;
static std::deque<CKalDoc> seamdoks;

void CKalApp::Open_NeueArb() {
    shellseamaufrufe.push_back(u"Open_NeueArb");
}

// Opens what exists (and standard input) into an area numbered by the position of
// the call in the record; a missing file fails as READ would.
CKalDoc* CKalApp::OpenDocumentFile(const std::u16string& pfad) {
    shellseamaufrufe.push_back(u"OpenDocumentFile " + pfad);
    struct stat st {};
    if (pfad != u"_stdin_" && stat(kalw::NameToNative(pfad).c_str(), &st) != 0) return nullptr;
    seamdoks.emplace_back().m_doknum = static_cast<short>(shellseamaufrufe.size() - 1);
    return &seamdoks.back();
}

// Like the runner, consumes the -i state: the command file and its parameters.
int Run_KdoDatei(int modus, const char16_t* pfad) {
    std::u16string aufruf = u"Run_KdoDatei " + kalw::AsciiToU16(std::to_string(modus)) + u' ';
    aufruf += pfad ? std::u16string(pfad) : batchdatei + inputparams;
    shellseamaufrufe.push_back(aufruf);
    if (!pfad) {
        batchmodus = 0;
        inputparams.clear();
    }
    return 0;
}
