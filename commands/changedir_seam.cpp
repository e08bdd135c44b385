// Least form of the directory change until its owner's code is in the tree:
// Linux has no drive letters, so the path is made current as it stands.
#include "commands/changedir.h"

#include "platform/verzeichnis.h"

int Change_Dir(std::u16string_view pfad) {
    return kalw::Verz_SetAktuell(pfad);
}
