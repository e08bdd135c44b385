// Services on the loaded code table: conversion between codes, the unmapped
// counter, lookup by name and alias, and case mapping. Every operation is a
// table lookup per character (the 64 KB reverse map of each byte code, the two
// 128 KB case maps), because conversions run over whole work areas.
// The table itself is filled by the code-page file reader (codetab_datei.cpp).
#include "core/codetab.h"
#include "core/codetab_int.h"

#include "core/meldung.h"
#include "core/modulreset.h"
#include "platform/format.h"

#include <algorithm>
#include <bit>
#include <cstring>

using kalw::Str_Format;

unsigned char anzcodes = 0;
unsigned char codeansi = 0;
unsigned char codeunix = 0;
unsigned char codedos = 0;
unsigned char codeebcdic8 = 0;
unsigned char codeunicode = 0;
unsigned char codestandard = 0;
unsigned char anzeigecode = 0;
char16_t casetab1[65536];
char16_t casetab2[65536];
int codefehler = 0;

static CodeEintrag codetab[CODETAB_EINTRAEGE];

namespace {
// The case maps must be usable before the file is read: the identity.
struct CaseInit {
    CaseInit() {
        for (int i = 0; i < 65536; ++i)
            casetab1[i] = casetab2[i] = static_cast<char16_t>(i);
    }
} caseinit;

const CodeEintrag* Gueltig(int code) {
    if (code < 0 || code >= anzcodes) return nullptr;
    return &codetab[code];
}

uint32_t Gleich_Bis(const CodeEintrag& e) {
    return IstByteCode(e) ? e.gleichbis : 0x10000u;
}

// True when every character of buf lies below both codes' identity range. The
// range is taken down to a power of two, so an OR over the text (no early exit:
// the loop runs wide) tells it.
bool Alle_Gleich(const char16_t* buf, int count, const CodeEintrag& ziel, const CodeEintrag& quelle) {
    const uint32_t grenze = std::bit_floor(std::min(Gleich_Bis(ziel), Gleich_Bis(quelle)));
    uint32_t oder = 0;
    for (int i = 0; i < count; ++i)
        oder |= buf[i];
    return oder < grenze;
}

} // namespace

CodeEintrag* Get_CodeTab() {
    return codetab;
}

int Conv_Code(char16_t* buf, int count, int nach, int von) {
    if (nach == anzcodes) nach = codestandard;
    if (von == anzcodes) von = codestandard;
    if (nach == von || count <= 0) return 0;
    const CodeEintrag* ziel = Gueltig(nach);
    const CodeEintrag* quelle = Gueltig(von);
    if (!ziel || !quelle) return 0;
    if (Alle_Gleich(buf, count, *ziel, *quelle)) return 1;

    int fehler = 0;
    if (!IstByteCode(*quelle)) {
        const uint8_t* rueck = ziel->rueck.data();
        for (int i = 0; i < count; ++i) {
            const char16_t c = buf[i];
            buf[i] = rueck[c];
            fehler += (c != 0 && buf[i] == 0);
        }
    } else if (!IstByteCode(*ziel)) {
        const CodeZeichen* zeichen = quelle->zeichen.data();
        for (int i = 0; i < count; ++i) {
            const char16_t c = buf[i];
            buf[i] = zeichen[c & 0xFF].unicode;
            fehler += (c != 0 && buf[i] == 0);
        }
    } else {
        const CodeZeichen* zeichen = quelle->zeichen.data();
        const uint8_t* rueck = ziel->rueck.data();
        for (int i = 0; i < count; ++i) {
            const char16_t c = buf[i];
            buf[i] = rueck[zeichen[c & 0xFF].unicode];
            fehler += (c != 0 && buf[i] == 0);
        }
    }
    codefehler += fehler;
    return 1;
}

bool Conv_CodeGleich(const char16_t* buf, int count, int nach, int von) {
    if (nach == anzcodes) nach = codestandard;
    if (von == anzcodes) von = codestandard;
    if (nach == von || count <= 0) return true;
    const CodeEintrag* ziel = Gueltig(nach);
    const CodeEintrag* quelle = Gueltig(von);
    return !ziel || !quelle || Alle_Gleich(buf, count, *ziel, *quelle);
}

void Reset_CodeFehler() {
    codefehler = 0;
}
KALW_MODULRESET(RESET_CODEFEHLER, Reset_CodeFehler)

void Show_CodeFehler() {
    if (codefehler == 0) return;
    const int32_t anzahl = codefehler;
    codefehler = 0;
    Meld_MSG(Str_Format(Get_ResString(3461), anzahl));
}

namespace {
// Calls fn(alias, position) for each alias of the list until fn returns true.
template <class Fn> bool FuerJedenAlias(std::u16string_view liste, Fn fn) {
    int pos = 0;
    size_t anfang = 0;
    while (true) {
        const size_t ende = liste.find(u',', anfang);
        const std::u16string_view alias = liste.substr(
            anfang, ende == std::u16string_view::npos ? std::u16string_view::npos : ende - anfang);
        if (fn(alias, pos)) return true;
        if (ende == std::u16string_view::npos) return false;
        anfang = ende + 1;
        ++pos;
    }
}

bool GleichOhneCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (casetab2[a[i]] != casetab2[b[i]]) return false;
    }
    return true;
}
} // namespace

const char16_t* Get_CodeAlias(int code, int n, CodeEintrag** eintrag) {
    static std::u16string aliasbuf;
    const CodeEintrag* e = Gueltig(code);
    if (eintrag) *eintrag = e ? &codetab[code] : nullptr;
    if (!e) {
        aliasbuf = u"???";
        return aliasbuf.c_str();
    }
    std::u16string_view name;
    FuerJedenAlias(e->alias, [&](std::u16string_view alias, int pos) {
        if (pos == 0 || pos == n) name = alias; // past the end of the list the main name stays
        return pos == n;
    });
    aliasbuf.assign(name.substr(0, CODE_ALIASLEN));
    return aliasbuf.c_str();
}

const char16_t* Get_CodeName(int code) {
    return Get_CodeAlias(code, 0, nullptr);
}

int Get_CodeIndexAlias(std::u16string_view name, int* aliaspos, CodeEintrag** eintrag) {
    for (int code = 0; code < anzcodes; ++code) {
        int treffer = -1;
        FuerJedenAlias(codetab[code].alias, [&](std::u16string_view alias, int pos) {
            if (!GleichOhneCase(alias, name)) return false;
            treffer = pos;
            return true;
        });
        if (treffer >= 0) {
            if (aliaspos) *aliaspos = treffer;
            if (eintrag) *eintrag = &codetab[code];
            return code;
        }
    }
    return -1;
}

int Get_CodeIndex(std::u16string_view name) {
    return Get_CodeIndexAlias(name, nullptr, nullptr);
}

const char16_t* Get_CodeNote(int code) {
    const CodeEintrag* e = Gueltig(code);
    return e ? e->notiz.c_str() : u"";
}

void Norm_CodeName(std::u16string& name) {
    if (name == u"UTF") {
        name = u"UNICODE";
    } else if (name.starts_with(u"ISO646")) {
        name = u"ANSI";
    }
}

int Is_LowerCode(char16_t c, int code) {
    const CodeEintrag* e = Gueltig(code);
    if (!e) return 0;
    const char16_t u = IstByteCode(*e) ? e->zeichen[c & 0xFF].unicode : c;
    return casetab2[u] != u ? 1 : 0;
}

void Conv_UpperUni(char16_t* dst, const char16_t* src, int count) {
    for (int i = 0; i < count; ++i)
        dst[i] = casetab2[src[i]];
}

void Conv_LowerUni(char16_t* dst, const char16_t* src, int count) {
    for (int i = 0; i < count; ++i)
        dst[i] = casetab1[src[i]];
}

namespace {
void Conv_CaseCode(char16_t* dst, const char16_t* src, int count, int code, bool gross) {
    if (count <= 0) return;
    const CodeEintrag* e = Gueltig(code);
    if (!e) {
        if (dst != src) std::memmove(dst, src, static_cast<size_t>(count) * sizeof(char16_t));
        return;
    }
    if (!IstByteCode(*e)) {
        gross ? Conv_UpperUni(dst, src, count) : Conv_LowerUni(dst, src, count);
        return;
    }
    const CodeZeichen* zeichen = e->zeichen.data();
    for (int i = 0; i < count; ++i) {
        const CodeZeichen& z = zeichen[src[i] & 0xFF];
        dst[i] = gross ? z.gross : z.klein;
    }
}
} // namespace

void Conv_UpperCode(char16_t* dst, const char16_t* src, int count, int code) {
    Conv_CaseCode(dst, src, count, code, true);
}

void Conv_LowerCode(char16_t* dst, const char16_t* src, int count, int code) {
    Conv_CaseCode(dst, src, count, code, false);
}

// Used by the reader to start from, and to fall back to, an empty table.
void CodeTab_Leeren() {
    for (CodeEintrag& e : codetab)
        e = CodeEintrag();
    anzcodes = 0;
    for (int i = 0; i < 65536; ++i)
        casetab1[i] = casetab2[i] = static_cast<char16_t>(i);
}
