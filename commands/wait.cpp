// WAIT and MSGBOX: a procedure pauses for some seconds or asks the user.
// WAIT [n] | MSGBOX text[,options][,#Snn]
//
// WAIT keeps the program alive through the message pump while it counts down;
// it ends on the countdown (the main frame's one-second timer calls Wait_Takt,
// or WAIT follows the clock itself while no timer does), on HALT and on the
// cancel entry. A WAIT started inside another one's pump gives the outer one its
// countdown back when it ends, so the outer one still ends.
// MSGBOX shows one box and stores the answer as one letter in a string variable.
#include "commands/fenster.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "fileio/dateimenue.h"
#include "platform/format.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/msgpump.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WAIT_STANDARD = 10; // seconds without operand or for n <= 0
constexpr auto WAIT_SCHLAF = std::chrono::milliseconds(20); // between pumps while no timer wakes the pump

int Fehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

int Hex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

char16_t Gross(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// "#Snn" with nn below 100: nn, else -1.
int Lies_AntwortVar(std::u16string_view t) {
    if (t.size() < 3 || t.size() > 4 || t[0] != variablesign[0] || Gross(t[1]) != u'S') return -1;
    int n = 0;
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return -1;
        n = n * 10 + (t[i] - u'0');
    }
    return n < VARI_ANZ ? n : -1;
}

char16_t Antwort_Buchstabe(int antwort) {
    switch (antwort) {
    case kalw::ID_OK: return u'O';
    case kalw::ID_CANCEL: return u'C';
    case kalw::ID_ABORT: return u'A';
    case kalw::ID_RETRY: return u'R';
    case kalw::ID_IGNORE: return u'I';
    case kalw::ID_YES: return u'Y';
    case kalw::ID_NO: return u'N';
    default: return u' ';
    }
}

} // namespace

void Wait_Takt() {
    if (!waitlaeuft) return;
    if (waitrest > 0 && --waitrest > 0) {
        Show_StatusText(kalw::Str_Format(Get_ResString(MELD_3331), waitrest));
        return;
    }
    Show_StatusText(u"");
    waitabbruch = 1;
}

int Kdo_Wait(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    long n = 0;
    if (!op.empty()) {
        if (op[0] < u'0' || op[0] > u'9') return Fehler();
        for (char16_t c : op) {
            if (c < u'0' || c > u'9') return Fehler();
            if (n < 10000000) n = n * 10 + (c - u'0');
        }
    }
    if (n <= 0) n = WAIT_STANDARD;

    const unsigned char aussenlaeuft = waitlaeuft;
    const int aussenrest = waitrest;
    waitabbruch = 0;
    waitrest = static_cast<int>(n);
    waitlaeuft = 1;
    const auto start = std::chrono::steady_clock::now();
    long gezaehlt = 0;
    while (!waitabbruch && !haltoffen) {
        Msg_Pump(1);
        if (waitabbruch || haltoffen || waittimer) continue;
        const auto sekunden =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        for (; gezaehlt < sekunden && !waitabbruch; ++gezaehlt)
            Wait_Takt();
        if (!waitabbruch) std::this_thread::sleep_for(WAIT_SCHLAF);
    }
    waitabbruch = 0;
    waitlaeuft = aussenlaeuft;
    waitrest = aussenlaeuft ? aussenrest : 0;
    return 0;
}

int Kdo_MsgBox(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!text || laenge <= 0) return Fehler();
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 2);
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(text, puf.data(), &len, &ende, doc, 1, 0) < 0 || len <= 0 || !ende) return Fehler();
    std::u16string meldung;
    for (int i = 0; i < len; ++i) {
        // 0x followed by two hexadecimal digits stands for that character.
        if (puf[i] == u'0' && i + 3 < len && puf[i + 1] == u'x') {
            const int h = Hex(puf[i + 2]), l = Hex(puf[i + 3]);
            if (h >= 0 && l >= 0) {
                meldung += static_cast<char16_t>(h * 16 + l);
                i += 3;
                continue;
            }
        }
        meldung += puf[i];
    }

    std::u16string_view rest(ende);
    std::u16string optionen;
    int var = 0;
    if (!rest.empty()) {
        if (rest[0] != u',') return Fehler();
        rest.remove_prefix(1);
        const size_t komma = rest.find(u',');
        const std::u16string_view teil = rest.substr(0, komma);
        if (!teil.empty() && teil[0] == variablesign[0]) {
            if (komma != std::u16string_view::npos) return Fehler();
            var = Lies_AntwortVar(teil);
        } else {
            for (char16_t c : teil)
                optionen += Gross(c);
            if (komma != std::u16string_view::npos) var = Lies_AntwortVar(rest.substr(komma + 1));
        }
        if (var < 0) return Fehler();
    }

    kalw::BoxRequest box;
    box.text = meldung;
    box.caption = u"KALW";
    if (optionen.starts_with(u"OC"))
        box.buttons = kalw::BOX_OKCANCEL;
    else if (optionen.starts_with(u"RC"))
        box.buttons = kalw::BOX_RETRYCANCEL;
    else if (optionen.starts_with(u"YNC"))
        box.buttons = kalw::BOX_YESNOCANCEL;
    else if (optionen.starts_with(u"YN"))
        box.buttons = kalw::BOX_YESNO;
    else if (optionen.starts_with(u"AR"))
        box.buttons = kalw::BOX_ABORTRETRYIGNORE;
    for (char16_t c : optionen) {
        if (c == u'X') box.icon = kalw::BoxIcon::Warning;
        if (c == u'F') box.icon = kalw::BoxIcon::Info;
        if (c == u'Q') box.icon = kalw::BoxIcon::Question;
        if (c == u'S') box.icon = kalw::BoxIcon::Error;
        if (c == u'2') box.defaultButton = 1;
        if (c == u'3') box.defaultButton = 2;
    }

    if (beendenlaeuft) kalw::Ui().ShowMainWindow(kalw::FrameShow::Normal);
    if (prozstufe > 0 && aktdataarb && focusdoknum >= 0) Aktiv_Arb(focusdoknum);
    const char16_t antwort = Antwort_Buchstabe(kalw::Ui().MessageBox(box));
    Set_VarS(var, &antwort, 1);
    return 0;
}
