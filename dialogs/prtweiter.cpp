// The page question of the output protocol: what its "A&lles" button means for
// the rest of the output.
#include "dialogs/prtweiter.h"

#include "core/protokoll.h"
#include "platform/uihost.h"

int CPrtWeiter::DoModal() {
    const int antwort = DialogModel::DoModal();
    if (antwort != IDC_PRTALLES) return antwort;
    protseitenweise = 0;
    return kalw::ID_OK;
}

int CPrtWeiter::DefaultResult() const {
    return kalw::ID_OK;
}
