// The command interface an IDE host drives the editor through: numbered commands
// with a text argument, answered with a status and a text or an empty (null)
// result. The transport (shell/qt/pluginserver_qt.cpp) reads the frames and calls
// Plugin_Befehl for the work area that serves the host, one command at a time.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;

// Status of a command: handled (whatever it did), or an id this interface does
// not know.
constexpr int PLUGIN_OK = 0;
constexpr int PLUGIN_UNBEKANNT = 1;

struct PluginAntwort {
    int status = PLUGIN_OK;
    bool null = true; // the empty result: no text at all (not an empty text)
    std::u16string text;
};

// Runs command id with its argument (fields separated by 0x1A) on doc, the host's
// work area (null when it is gone: the command then does nothing).
PluginAntwort Plugin_Befehl(CKalDoc* doc, int id, std::u16string_view argument);
