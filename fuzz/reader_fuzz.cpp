// Fuzz target for the reader core: the first bytes of an input choose the
// reader's arguments (encoding, mode, KEY mode, length-field kind, fixed
// length, ranges, a small maximum record length), the rest is the file. Each
// input is read twice, with the texts in memory and in OPEN mode; both reads
// must give the same records, every record must fit the maximum length, and a
// plain CHAR text or binary read must give back the file's bytes exactly.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Satz {
    std::u16string text;
    int satzende;
    bool operator==(const Satz&) const = default;
};

struct Ergebnis {
    short rc = 0;
    std::vector<Satz> saetze;
    int lenfeld = 0;
    unsigned char enc = 0;
    bool binaer = false;
};

kalw::HeadlessUiHost host;

const std::string& Verzeichnis() {
    static const std::string verz = [] {
        host.echoToStderr = false;
        host.keepLog = false; // one message per rejected input would pile up
        kalw::SetUi(&host);
        Handle_Areas(1);
        char muster[] = "/tmp/kalw-reader-fuzz-XXXXXX";
        const char* v = ::mkdtemp(muster);
        if (!v) std::abort();
        ::setenv("TMP", v, 1);
        static std::string ordner(v);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ordner, ec);
        });
        return std::string(v);
    }();
    return verz;
}

Ergebnis Lies(const std::string& pfad, ReadFileParams p, unsigned char ort, bool zweimal) {
    auto doc = std::make_unique<CKalDoc>();
    doc->m_doknum = 1;
    const std::u16string name = kalw::NameFromNative(pfad);
    p.name = name;
    p.doc = doc.get();
    p.location = ort;
    Ergebnis e;
    e.rc = Read_FileData(p);
    if (zweimal && (e.rc == 0 || e.rc == MELD_ZULANG)) e.rc = Read_FileData(p);
    e.lenfeld = doc->m_datei.m_att.m_lenfeld;
    e.enc = doc->m_datei.m_att.m_encoding;
    e.binaer = doc->m_dateistand.binaer;
    int anzahl = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc.get(), &k), ++anzahl) {
        k = Get_Satz(r, doc.get());
        if (!k || k->laenge < 0 || k->laenge > maxsatzlen) std::abort();
        Satz s{std::u16string(static_cast<size_t>(k->laenge), u'\0'), k->satzende};
        if (Get_SatzText(r, doc.get(), s.text.data()) != 0) std::abort();
        e.saetze.push_back(std::move(s));
    }
    if (anzahl != doc->m_liste.satzanz) std::abort();
    return e;
}

// The bytes a CHAR read of text lines or chunks stands for.
std::string Zurueck(const Ergebnis& e) {
    std::string s;
    for (const Satz& z : e.saetze) {
        for (char16_t c : z.text) {
            if (c > 0xFF) std::abort();
            s += static_cast<char>(c);
        }
        if (z.satzende == SATZEND_DOS) s += "\r\n";
        if (z.satzende == SATZEND_UNIX) s += '\n';
        if (z.satzende != SATZEND_DOS && z.satzende != SATZEND_UNIX && z.satzende != SATZEND_CONT)
            std::abort();
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const std::string pfad = Verzeichnis() + "/eingabe";
    const std::string datei(reinterpret_cast<const char*>(data) + 8, size - 8);
    {
        std::ofstream out(pfad, std::ios::binary | std::ios::trunc);
        out << datei;
    }
    static const char16_t MODI[] = {u'M', u'R', u'S', u'B'};
    ReadFileParams p;
    p.encoding = static_cast<unsigned char>(data[0] % 5);
    p.modus = MODI[(data[0] >> 3) & 3];
    p.key = (data[0] >> 5) & 1;
    const bool zweimal = (data[0] >> 6) & 1;
    p.multi = zweimal;
    maxsatzlen = data[0] & 0x80 ? 16 + (data[7] & 63) : 1024;
    satzpuflen = maxsatzlen + 5;
    p.lenkind = static_cast<unsigned char>((data[1] & 3) == 1 ? 2 : (data[1] & 3) == 2 ? 4 : 0);
    if (data[1] & 4) {
        p.inputkind = u'F';
        p.fixlen = static_cast<short>(1 + data[2] % 100);
    }
    p.keycharflag = (data[1] >> 3) & 1;
    p.keychar = data[2];
    p.bereich = (data[1] >> 4) & 1;
    if (p.bereich) {
        static SpaltenPaar spalten[2];
        bereichanz = static_cast<short>(1 + data[3] % 2);
        for (int i = 0; i < bereichanz; ++i) {
            BereichEintrag& b = bereichtab[i];
            b = {};
            b.zahlvon = data[4 + i] % 40;
            b.zahlbis = b.zahlvon + data[5 + i] % 40;
            b.vomende = data[3] & 0x10 ? 1 : 0;
            if (b.vomende) std::swap(b.zahlvon, b.zahlbis);
            b.zeilvon = static_cast<uint32_t>(data[4 + i] % 8) * 10000;
            b.zeilbis = b.zeilvon + static_cast<uint32_t>(data[5 + i] % 8) * 10000;
            spalten[i] = {static_cast<int16_t>(data[6] % 10),
                          static_cast<int16_t>(data[6] % 10 + data[7] % 10)};
            if (data[3] & 0x20) spalten[i].bis = static_cast<int16_t>(maxsatzlen - 1);
            b.spalten = &spalten[i];
            b.spaltenanz = data[3] & 0x40 ? 1 : 0;
        }
    }
    const Ergebnis speicher = Lies(pfad, p, 3, zweimal);
    if (!zweimal) { // a second OPEN read into the same area is refused by design
        const Ergebnis offen = Lies(pfad, p, 2, false);
        if (speicher.rc != offen.rc || !(speicher.saetze == offen.saetze)) std::abort();
    }
    const bool schlicht = speicher.rc == 0 && p.encoding == ENCODING_CHAR && !p.key && !p.keycharflag &&
                          !p.bereich && !zweimal && p.modus != u'S' && p.inputkind != u'F' &&
                          !speicher.lenfeld && !p.lenkind;
    if (schlicht && Zurueck(speicher) != datei) std::abort();
    maxsatzlen = 1024;
    satzpuflen = maxsatzlen + 5;
    bereichanz = 0;
    return 0;
}

#include "fuzz/dateilauf.h"
