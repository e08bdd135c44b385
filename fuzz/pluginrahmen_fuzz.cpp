// Fuzz target for the plug-in socket: the first byte of an input chooses where the
// rest is cut into two reads. The bytes go through the request reader as the
// server reads its socket, and every whole request runs through Plugin_Befehl on
// a headless work area of a few records, as the server would run it; commands
// that open dialogs or end the program are left out (nobody would close them).
// Every answer must come back unchanged through a reply frame and the reply
// reader. The same bytes also go through the reply reader, which must never
// take more than it was given.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "platform/pluginrahmen.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/pluginbefehl.h"
#include "view/kalview.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

kalw::HeadlessUiHost rahmen_host;
std::vector<std::unique_ptr<CKalView>> views;

// Commands the harness never runs: dialogs and the end of the program.
bool Ausgelassen(uint32_t id) {
    return (id >= 1004 && id <= 1009) || id == 1015;
}

void Einrichten() {
    static const bool fertig = [] {
        rahmen_host.echoToStderr = false;
        rahmen_host.keepLog = false;
        kalw::SetUi(&rahmen_host);
        // The code tables beside the program: command words are compared through them.
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            codepagefile = kalw::NameFromNative((exe.parent_path() / "codepage.txt").string());
            Get_CodePageFile();
        }
        Handle_Areas(1);
        return true;
    }();
    (void)fertig;
}

// Area 1 with a few numbered records and a view, the host's area.
CKalDoc* Arb() {
    Reset_ProgKontext();
    views.clear();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        views.push_back(std::make_unique<CKalView>());
        views.back()->AttachDocument(d);
        return true;
    };
    embeddingmodus = 1;
    if (Create_Arb(1) < 0 || !doktab[1]) std::abort();
    CKalDoc* doc = doktab[1];
    const std::u16string zeilen[] = {u"erste Zeile", u"  MARK \x1A zwei", u"", u"'vier'"};
    int32_t nr = 10000;
    for (const std::u16string& t : zeilen) {
        Einf_SatzMitNummer(nr, t.data(), static_cast<int>(t.size()), doc, 0, nullptr, 0, nullptr);
        nr += 5000;
    }
    return doc;
}

void Pruefe_Antwort(const PluginAntwort& a) {
    const std::string rahmen = kalw::PluginRahmen_Antwort(a.status, a.null, a.text);
    kalw::PluginAntwortLeser l;
    if (l.Daten(rahmen) != rahmen.size() || l.Stand() != kalw::PluginRahmenLeser::FERTIG) std::abort();
    const kalw::PluginErgebnis e = l.Nehmen();
    if (e.status != a.status || e.null != a.null || (!a.null && e.text != a.text)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Einrichten();
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t schnitt = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
    CKalDoc* doc = Arb();

    kalw::PluginAnfrageLeser anfragen;
    int befehle = 0;
    for (std::string_view teil : {bytes.substr(0, schnitt), bytes.substr(schnitt)}) {
        while (!teil.empty() && anfragen.Stand() == kalw::PluginRahmenLeser::WARTET) {
            const size_t n = anfragen.Daten(teil);
            if (n > teil.size() || (n == 0 && anfragen.Stand() == kalw::PluginRahmenLeser::WARTET))
                std::abort();
            teil.remove_prefix(n);
            if (anfragen.Stand() != kalw::PluginRahmenLeser::FERTIG) continue;
            const kalw::PluginAnfrage a = anfragen.Nehmen();
            if (Ausgelassen(a.id) || ++befehle > 64) continue;
            // The area may be gone after a command: the server asks the table each time.
            CKalDoc* ziel = doktab[1] == doc ? doc : nullptr;
            Pruefe_Antwort(Plugin_Befehl(ziel, static_cast<int>(a.id), a.argument));
        }
    }

    kalw::PluginAntwortLeser antworten;
    std::string_view rest = bytes;
    while (!rest.empty() && antworten.Stand() != kalw::PluginRahmenLeser::FEHLER) {
        const size_t n = antworten.Daten(rest);
        if (n > rest.size()) std::abort();
        rest.remove_prefix(n);
        if (antworten.Stand() == kalw::PluginRahmenLeser::FERTIG)
            antworten.Nehmen();
        else if (n == 0)
            std::abort();
    }
    embeddingmodus = 0;
    return 0;
}

#include "fuzz/dateilauf.h"
