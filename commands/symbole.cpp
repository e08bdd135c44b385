// SYMBOLS, QUOTE/QE and DELIMIT: the wildcard characters, the quote characters
// and the word delimiters of the command language.
// SYMBOLS [A=c][,S=c] | QUOTE q[q2[s]] (',' keeps one) | DELIMIT =[R|?|+text|-text|text]
//
// Each command checks its whole operand before it changes anything, so a
// faulty one leaves every character as it was. QUOTE refuses letters and digits
// and a quote character equal to the other two: commands could no longer be
// told from their literals otherwise.
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "interp/textoperand.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t BEGRENZER_ZEILE = 40;    // characters of a listed line
constexpr size_t BEGRENZER_OPERAND = 256; // a text operand this long is refused
// The built-in set of word delimiters.
constexpr std::u16string_view BEGRENZER_STANDARD = u"+.!*();-/,?:'=\" \t";

std::u16string_view Operand(const char16_t* text, int laenge) {
    return {text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0};
}

bool Ist_Buchstabe_Oder_Ziffer(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

void Setze_Begrenzer(const std::u16string& satz) {
    const size_t n = std::min(satz.size(), OPT_DELIMITERS_MAX);
    std::copy_n(satz.begin(), n, delimiters);
    delimiters[n] = 0;
}

} // namespace

int Kdo_Symbols(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    std::u16string_view op = Operand(text, laenge);
    char16_t multi = multipatternakt[0], einzel = singlepatternakt[0];
    if (op.empty()) {
        multi = multipattern[0];
        einzel = singlepattern[0];
    }
    while (!op.empty()) {
        const char16_t was = op[0] == u'a' ? u'A' : op[0] == u's' ? u'S' : op[0];
        if ((was != u'A' && was != u'S') || op.size() < 3 || op[1] != u'=') return Meld_Fehler(MELD_3021);
        op.remove_prefix(2);
        char16_t c = op[0];
        if ((c == quotezeichen[0] || c == quotezeichen2[0]) && op.size() >= 3 && op[2] == c) {
            c = op[1];
            op.remove_prefix(3);
        } else {
            op.remove_prefix(1);
        }
        (was == u'A' ? multi : einzel) = c;
        if (op.empty()) break;
        if (op[0] != u',' || op.size() == 1) return Meld_Fehler(MELD_3021);
        op.remove_prefix(1);
    }
    if (multi == einzel) return Meld_Fehler(MELD_3021);
    multipatternakt[0] = multi;
    singlepatternakt[0] = einzel;
    return 0;
}

int Kdo_Quote(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view op = Operand(text, laenge);
    if (op.empty() || op.size() > 3) return Meld_Fehler(MELD_3021);
    char16_t neu[3] = {quotezeichen[0], quotezeichen2[0], stringsubst[0]};
    for (size_t i = 0; i < op.size(); ++i) {
        if (op[i] == u',') continue;
        if (Ist_Buchstabe_Oder_Ziffer(op[i])) return Meld_Fehler(MELD_3021);
        neu[i] = op[i];
    }
    if (neu[0] == neu[1] || neu[0] == neu[2]) return Meld_Fehler(MELD_3021);
    // The literal prefixes X', V' and C' are read with quotezeichen, so they follow it.
    quotezeichen[0] = neu[0];
    quotezeichen2[0] = neu[1];
    stringsubst[0] = neu[2];
    return 0;
}

int Kdo_Delimit(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    std::u16string_view op = Operand(text, laenge);
    if (op.empty() || op[0] != u'=') return Meld_Fehler(MELD_3021);
    op.remove_prefix(1);
    if (op.empty()) {
        delimiters[0] = 0;
        return 0;
    }
    if (op == u"R" || op == u"r") {
        Setze_Begrenzer(std::u16string(BEGRENZER_STANDARD));
        return 0;
    }
    if (op == u"?") {
        std::u16string t = Get_ResString(MELD_3048);
        t += u'\n';
        const std::u16string_view satz(delimiters);
        for (size_t i = 0; i < satz.size(); i += BEGRENZER_ZEILE) {
            t += satz.substr(i, BEGRENZER_ZEILE);
            t += u'\n';
        }
        Meld_INF(t);
        return 0;
    }
    char art = '=';
    if (op[0] == u'+' || op[0] == u'-') {
        art = static_cast<char>(op[0]);
        op.remove_prefix(1);
        if (op.empty()) return Meld_Fehler(MELD_3021);
    }
    // A quoted operand is evaluated; a bare one stands for its own characters.
    std::u16string zeichen;
    const std::u16string roh(op);
    std::vector<char16_t> puf(static_cast<size_t>(std::max(maxsatzlen, 1)) + 2);
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(roh.c_str(), puf.data(), &len, &ende, doc, 1, 0) >= 0 && ende && !*ende)
        zeichen.assign(puf.data(), static_cast<size_t>(std::max<short>(len, 0)));
    else if (roh[0] == quotezeichen[0] || roh[0] == quotezeichen2[0])
        return Meld_Fehler(MELD_3021);
    else
        zeichen = roh;
    if (zeichen.size() >= BEGRENZER_OPERAND) return Meld_Fehler(MELD_3021);

    std::u16string satz(delimiters);
    if (art == '=') {
        satz.clear();
        for (char16_t c : zeichen)
            if (satz.find(c) == std::u16string::npos) satz += c;
    } else if (art == '+') {
        for (char16_t c : zeichen)
            if (satz.find(c) == std::u16string::npos) satz += c;
    } else {
        std::erase_if(satz, [&](char16_t c) { return zeichen.find(c) != std::u16string::npos; });
    }
    Setze_Begrenzer(satz);
    return 0;
}
