// The outline of a work area as the work-area tree sees it. Until the language
// support installs its outline, every outline item answers with the
// information beep and shows nothing.
#include "tree/outlinebaum.h"

#include "core/meldung.h"

namespace {
OutlineBaum* installiert = nullptr;
} // namespace

void OutlineBaum::Goto(CDriveData*, int) {
    Beep_Info();
}

int OutlineBaum::Aufbau(CKalDoc*, int) {
    Beep_Info();
    return 0;
}

std::u16string OutlineBaum::TipText(CDriveData*) {
    return {};
}

bool OutlineBaum::Markieren(CDriveData*) {
    return false;
}

bool OutlineBaum::Referenz(CDriveData*) {
    return false;
}

bool OutlineBaum::ReferenzenAn() {
    return false;
}

bool OutlineBaum::DoppelklickWaehlt() {
    return false;
}

OutlineBaum& Outline_Baum() {
    static OutlineBaum ohne;
    return installiert ? *installiert : ohne;
}

void Set_OutlineBaum(OutlineBaum* outline) {
    installiert = outline;
}
