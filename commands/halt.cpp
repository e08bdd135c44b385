// HALT [NOUPD] [INOSAVE|ISAVE] [number]: ends the program, or the running
// procedures, command file or start command and the program after them.
// The dispatcher has cut the option words, so the operand arrives as
// [N][IN|IS][digits]. NOUPD, a run without key waits and every run of a
// procedure or command file drop the modified marks of the work areas, so no
// question about unsaved changes holds the end up. INOSAVE and ISAVE decide
// whether the command memory, settings and program keys are written at the
// end; the number becomes the program's exit code, also after errors.
#include "core/shelldienste.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "interp/kdoziel.h"

#include <climits>
#include <string_view>

int Kdo_Halt(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (doinputaktiv) return Ausf_Return(doc, view, kdowort, text, laenge);

    std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const bool noupd = op.starts_with(u'N');
    if (noupd) op.remove_prefix(1);
    int sichern = -1; // -1 unchanged, 0 INOSAVE, 1 ISAVE
    if (op.starts_with(u"IN")) {
        sichern = 0;
        op.remove_prefix(2);
    } else if (op.starts_with(u"IS")) {
        sichern = 1;
        op.remove_prefix(2);
    }
    long code = -1;
    if (!op.empty()) {
        code = 0;
        for (char16_t c : op) {
            if (c < u'0' || c > u'9' || code > (INT_MAX - 9) / 10) {
                Meld_ERRNr(3021);
                return 1;
            }
            code = code * 10 + (c - u'0');
        }
    }

    const bool lauf = prozstufe || batchmodus || startkdomodus;
    if (noupd || !keywait || lauf) {
        for (int i = 0; i <= ARB_PROTOKOLL; ++i)
            if (doktab[i]) doktab[i]->Reset_Modif();
    }
    if (sichern >= 0) savecmdatend = saveiniatend = savekeyatend = static_cast<unsigned char>(sichern);
    if (code >= 0) {
        exitcode = static_cast<int>(code);
        haltcodegesetzt = 1;
    }

    if (lauf) {
        if (prozstufe) prozabbruch = 1;
        endeanford = 1;
        haltoffen = 1;
        waitabbruch = 1;
        return 0;
    }
    Dienst_ProgEnde();
    return 0;
}
