// Fuzz target for the language definitions: an input is a shl.ini (the sections
// SHL1..SHL32 in any encoding the settings reader takes) and, after its first
// zero byte, a keyword file (plain or coded with header 2). The definitions are
// read from the shl.ini, every class's keyword file is pointed at that file and
// each language's keywords are loaded, as the first paint of an area of that
// language does. Afterwards every field must keep its width, every class its
// number, and every keyword buffer its entries inside its texts with an index
// sorted by the language's comparison.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "lang/syhili.h"
#include "lang/syhili_datei.h"
#include "lang/syhilidaten.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

kalw::HeadlessUiHost shl_host;

// The folder of the input's files, removed when the program ends.
struct FuzzOrdner {
    std::string pfad;
    FuzzOrdner() {
        pfad = (std::filesystem::temp_directory_path() / "shl_fuzz.XXXXXX").string();
        if (!mkdtemp(pfad.data())) std::abort();
    }
    ~FuzzOrdner() {
        std::error_code ec;
        std::filesystem::remove_all(pfad, ec);
    }
};

const std::string& Ordner() {
    static const FuzzOrdner o;
    return o.pfad;
}

void Schreibe(const std::string& pfad, std::string_view bytes) {
    std::ofstream f(pfad, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) std::abort();
}

void Pruefe_Puffer(const Syhili_WortPuffer& p) {
    for (const Syhili_WortEintrag& e : p.eintraege)
        if (e.laenge == 0 || static_cast<size_t>(e.text) + e.laenge > p.texte.size()) std::abort();
    if (p.index.empty()) return;
    if (p.index.size() != p.eintraege.size()) std::abort();
    for (size_t i = 0; i < p.index.size(); ++i) {
        if (p.index[i] >= p.eintraege.size()) std::abort();
        if (i > 0 && Syhili_WortVergleich(p.Text(p.eintraege[p.index[i - 1]]),
                                          p.Text(p.eintraege[p.index[i]]), p.gross != 0) > 0)
            std::abort();
    }
}

void Pruefe_Sprache(const Syhili_Sprache& s) {
    if (s.nameshort.size() > 19 || s.namelong.size() > 69 || s.typetext.size() > 19 ||
        s.linecomment.size() > 10 || s.fileextensions.size() > 255 || s.stringsigns.size() > 10 ||
        s.delimiters.size() > 65)
        std::abort();
    if (s.linecommentlen != static_cast<int16_t>(s.linecomment.size()) || s.kind > 4) std::abort();
    for (int c = 0; c < SHL_KLASSEN; ++c) {
        const Syhili_FarbKlasse& k = s.classes[c];
        if ((k.classword & 0xFF) != c + 1) std::abort();
        if (k.name.size() > 33 || k.type.size() > 33 || k.column.size() > 33 || k.incfile.size() > 129)
            std::abort();
    }
    Pruefe_Puffer(s.keywords);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bereit = [] {
        shl_host.echoToStderr = false;
        shl_host.keepLog = false; // one box per faulty line would pile up
        kalw::SetUi(&shl_host);
        Ini_SetzePfade(u"", u"", u"", u""); // no settings store: the shl.ini decides
        benutzerverz = loadpath = kalw::Utf8ToU16(Ordner() + "/");
        return true;
    }();
    if (!bereit) std::abort();
    const std::string_view eingabe(reinterpret_cast<const char*>(data), size);
    const size_t null = eingabe.find('\0');
    // A fresh name for every input: the settings reader keeps files it has read by
    // name, identity and time, and two inputs may be written within one tick.
    static unsigned nummer = 0;
    const std::string ini = Ordner() + "/shl" + std::to_string(nummer++ % 64) + ".ini";
    Schreibe(ini, eingabe.substr(0, null));
    Schreibe(Ordner() + "/kw.txt", null == std::string_view::npos ? "" : eingabe.substr(null + 1));
    shlinifile = kalw::Utf8ToU16(ini);
    batchmodus = 0;
    Syhili_HandleFile(0, 0);
    for (int n = 1; n <= SHL_SPRACHEN; ++n) {
        Syhili_Sprache& s = Syhili_SprachTab[n - 1];
        Pruefe_Sprache(s);
        if (s.namelong.empty()) continue;
        // Every keyword file is the input's: no other file of the machine is read.
        for (Syhili_FarbKlasse& k : s.classes)
            if (!k.incfile.empty()) k.incfile = u"kw.txt";
        Syhili_HandleFile(0, n);
        Pruefe_Sprache(s);
    }
    std::filesystem::remove(ini);
    return 0;
}

#include "fuzz/dateilauf.h"
