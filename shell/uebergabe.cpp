// The command line from the program's arguments, the run of the -c and -i files
// after a scan, and the hand-over of a command line to a running instance.
// The scanner reads one text with quotes, as the command line always was; the
// arguments arrive split by the shell, so they are joined back with just enough
// quoting that the scanner splits them the same way again.
// The hand-over's transport (a local socket of the main window) carries the bytes
// built here; the sender's directory travels along because a relative name typed
// in one terminal means nothing in the folder the receiving instance runs in.
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "shell/kdodatei.h"

#include "core/kalglobals.h"
#include "interp/cmddatei.h"
#include "platform/ustring.h"

namespace {

// A quote the text does not hold: the first quote character, else the second.
char16_t FreieQuote(std::u16string_view text) {
    return text.find(*quotezeichen) == std::u16string_view::npos ? *quotezeichen : *quotezeichen2;
}

bool IstQuote(char16_t c) {
    return c == *quotezeichen || c == *quotezeichen2;
}

std::u16string Argument(std::u16string_view arg) {
    if (arg.size() > 2 && arg.front() == u'-') {
        // -X value: the scanner keeps the opening quote of -X'value' and the
        // options strip it again.
        const std::u16string_view wert = arg.substr(2);
        if (wert.find(u' ') == std::u16string_view::npos && !IstQuote(wert.front()))
            return std::u16string(arg);
        const char16_t q = FreieQuote(wert);
        return std::u16string(arg.substr(0, 2)) + q + std::u16string(wert) + q;
    }
    if (!arg.empty() && arg.find(u' ') == std::u16string_view::npos && !IstQuote(arg.front()))
        return std::u16string(arg);
    const char16_t q = FreieQuote(arg);
    return q + std::u16string(arg) + q;
}

void AnhaengenLE(std::string& daten, std::u16string_view text) {
    for (char16_t c : text) {
        daten.push_back(static_cast<char>(c & 0xFF));
        daten.push_back(static_cast<char>(c >> 8));
    }
    daten.append(2, '\0');
}

} // namespace

std::u16string Bilde_CmdZeile(int argc, const char* const* argv) {
    std::u16string zeile;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) zeile += u' ';
        zeile += Argument(kalw::NameFromNative(argv[i]));
    }
    return zeile;
}

int Ausf_StartDateien() {
    int fehler = 0;
    if (startkdomodus) {
        fehler |= Ausf_CmdDatei(nullptr) != 0;
        if (haltoffen) Post_ProgEnde();
    }
    if (batchmodus) {
        fehler |= Run_KdoDatei(0, nullptr) != 0;
        if (haltoffen) Post_ProgEnde();
    }
    return fehler;
}

std::string Bilde_Uebergabe(std::u16string_view cmdzeile, std::u16string_view verz) {
    std::string daten;
    daten.reserve(2 * (cmdzeile.size() + verz.size() + 2));
    AnhaengenLE(daten, cmdzeile.substr(0, cmdzeile.find(u'\0')));
    AnhaengenLE(daten, verz.substr(0, verz.find(u'\0')));
    return daten;
}

int CKalApp::Empf_Uebergabe(std::string_view daten) {
    std::u16string teile[2];
    size_t teil = 0;
    for (size_t i = 0; i + 1 < daten.size() && teil < 2; i += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(daten[i]) |
                                                 static_cast<unsigned char>(daten[i + 1]) << 8);
        if (c == 0)
            ++teil;
        else
            teile[teil] += c;
    }
    const std::u16string& text = teile[0];
    // Only an absolute folder can anchor names; anything else leaves them to the receiver.
    cmdbasisverz = !teile[1].empty() && teile[1].front() == u'/' ? teile[1] : std::u16string();
    batchindex = 0;
    Ausw_CmdZeile(text, 1, 6);
    Ausw_CmdZeile(text, 1, 3);
    Ausw_CmdZeile(text, 0, 0);
    cmdbasisverz.clear();
    Ausf_StartDateien();
    erstdoknum = -1;
    return 0;
}
