// The question after each full window of page-wise protocol output.
#pragma once

#include "dialogs/dialoghost.h"

constexpr int IDC_PRTALLES = 1011; // "A&lles": the rest of the output without questions

class CPrtWeiter : public kalw::DialogModel {
  public:
    // Runs modally: ID_OK for the next page, any other result stops the output.
    // "A&lles" (IDC_PRTALLES from the form) switches protseitenweise off and ends
    // as ID_OK.
    int DoModal();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::PrtWeiter; }
    // The next page.
    int DefaultResult() const override;
    std::u16string Question() const override { return u"Protokoll-Ausgabe fortsetzen ?"; }
};
