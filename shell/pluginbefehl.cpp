#include "shell/pluginbefehl.h"

PluginAntwort Plugin_Befehl(CKalDoc*, int, std::u16string_view) {
    return {};
}
