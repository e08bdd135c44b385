// CODE: declares the character code of the work area, converts all its
// records from one code to another, or sets the standard code of new areas.
// Operands: a code name | von TO nach | STANDARD=name.
// Declaring changes no byte; converting is one UNDO step, and characters with
// no counterpart in the target become 0 and are counted and reported at the
// end. Callers other than the command itself (the length-field marker, the
// file-send header) pass a keyword not beginning with 'C', so that a bad name
// stays silent.
#include "core/meldnr.h"
#include "interp/kdohandler.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int CODE_GROSSLEN = 30; // the argument is upper-cased this far
constexpr std::u16string_view STANDARD = u"STANDARD=";

} // namespace

int Kdo_Code(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    Reset_CodeFehler();
    int rc = 1;
    bool gemeldet = false; // the conversion has reported its own failure
    if (text && laenge > 0) {
        Conv_UpperUni(text, text, std::min(laenge, CODE_GROSSLEN));
        const std::u16string_view arg(text, static_cast<size_t>(laenge));
        int aliaspos = 0;
        int code;
        if (arg.starts_with(STANDARD)) {
            code = Get_CodeIndex(arg.substr(STANDARD.size()));
            if (code >= 0) {
                stdcode = static_cast<unsigned char>(code);
                rc = 0;
            }
        } else if ((code = Get_CodeIndexAlias(arg, &aliaspos, nullptr)) >= 0) {
            doc->m_format.subcode = static_cast<unsigned char>(aliaspos);
            doc->m_format.code = static_cast<unsigned char>(code);
            doc->Set_CodeBlank();
            if (code != codeunicode && view) {
                ViewSchalter s = view->m_schalter;
                s.hexa = 0;
                view->Set_Schalter(s);
            }
            rc = 0;
        } else if (const size_t to = arg.find(u"TO"); to != std::u16string_view::npos) {
            const int von = Get_CodeIndex(arg.substr(0, to));
            const int nach = Get_CodeIndex(arg.substr(to + 2));
            if (von >= 0 && nach >= 0) {
                rc = Conv_ArbCode(nach, von, doc, CONVART_CODE);
                gemeldet = rc != 0;
                // A failed conversion leaves records in the source code; the
                // area keeps that code rather than claim the target's.
                if (rc == 0) {
                    doc->m_format.code = static_cast<unsigned char>(nach);
                    doc->Set_CodeBlank();
                }
            }
        }
    }
    if (rc != 0 && !gemeldet && kdowort && kdowort[0] == u'C') Meld_ERRNr(MELD_3021);
    Show_CodeFehler();
    return rc;
}
