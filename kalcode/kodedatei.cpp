// The coded-file format shared by kalw and kalcode: key tables, the byte coder and headers.
// The key position of every coder never leaves 0..14: it returns to 0 at the first 0 of the
// table in use, and each table field is 16 wide with zeros after its values, so switching
// tables on one position (as the original shared position allows) can never read outside.
#include "kalcode/kodedatei.h"

#include <cassert>

namespace {

// Built-in values; the two tables differ at every position so that a file coded with one
// never passes the password check of the other.
constexpr KodSchluessel eingebaut = {
    {{0x5A, 0xC3, 0x17, 0x8E, 0x31, 0xF4, 0x6B, 0x9D, 0x22, 0xE7, 0x4C, 0xB1, 0x73, 0x0F, 0xA6, 0}},
    {{0x2D, 0x96, 0xE1, 0x58, 0xBB, 0x07, 0x7C, 0xD3, 0x41, 0x9A, 0x65, 0xF0, 0x1E, 0x89, 0xC8, 0}},
};

KodSchluessel aktschluessel = eingebaut;

// The coding modes: which table, and whether its values are added or subtracted.
struct KodModusEintrag {
    char16_t modus;
    KodTabelle KodSchluessel::*tabelle;
    int richtung;
};
constexpr KodModusEintrag modustab[] = {
    {u'v', &KodSchluessel::standard, 1},
    {u'e', &KodSchluessel::standard, -1},
    {u'a', &KodSchluessel::zweit, 1},
    {u'b', &KodSchluessel::zweit, -1},
};
int16_t zeichenposition = 0; // key position of Kodier_Zeichen

bool IstBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Parses one list of values; name is the table's name for the reason text.
int LeseTabelle(std::u16string_view text, KodTabelle& tab, const char* name, std::string& fehler) {
    KodTabelle neu;
    int anzahl = 0;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && IstBlank(text[i]))
            ++i;
        long wert = 0;
        size_t ziffern = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            wert = wert * 10 + (text[i] - u'0');
            if (wert > 255) wert = 256; // keeps the value bounded; reported below
            ++i;
            ++ziffern;
        }
        while (i < text.size() && IstBlank(text[i]))
            ++i;
        if (ziffern == 0 || wert < 1 || wert > 255) {
            fehler = std::string(name) + " table: values must be whole numbers from 1 to 255";
            return 1;
        }
        if (anzahl == KOD_MAXWERTE) {
            fehler = std::string(name) + " table: more than 15 values";
            return 1;
        }
        neu.werte[anzahl++] = static_cast<uint8_t>(wert);
        if (i == text.size()) break;
        if (text[i] != u',') {
            fehler = std::string(name) + " table: values must be separated by ','";
            return 1;
        }
        ++i;
    }
    tab = neu;
    return 0;
}

} // namespace

const KodSchluessel& Kod_EingebauterSchluessel() {
    return eingebaut;
}

const KodSchluessel& Kod_Schluessel() {
    return aktschluessel;
}

int Kod_LeseSchluessel(std::u16string_view text, KodSchluessel& schl, std::string& fehler) {
    const size_t trenner = text.find(u';');
    if (trenner == std::u16string_view::npos || text.find(u';', trenner + 1) != std::u16string_view::npos) {
        fehler = "expected two tables separated by ';' (standard table;second table)";
        return 1;
    }
    KodSchluessel neu;
    if (LeseTabelle(text.substr(0, trenner), neu.standard, "standard", fehler) != 0 ||
        LeseTabelle(text.substr(trenner + 1), neu.zweit, "second", fehler) != 0)
        return 1;
    schl = neu;
    return 0;
}

int Kod_SetzeSchluessel(std::u16string_view text, std::string& fehler) {
    bool leer = true;
    for (char16_t c : text)
        leer = leer && IstBlank(c);
    if (leer) {
        aktschluessel = eingebaut;
        return 0;
    }
    return Kod_LeseSchluessel(text, aktschluessel, fehler);
}

void Kodier_Byte(uint8_t& byte, char16_t modus, int16_t& position) {
    if (modus == u'0') {
        position = 0;
        return;
    }
    for (const KodModusEintrag& eintrag : modustab) {
        if (eintrag.modus != modus) continue;
        const KodTabelle& tab = aktschluessel.*eintrag.tabelle;
        assert(position >= 0 && position < KOD_MAXWERTE);
        if (position < 0 || position >= KOD_MAXWERTE) position = 0;
        byte = static_cast<uint8_t>(byte + eintrag.richtung * tab.werte[position]);
        ++position;
        if (tab.werte[position] == 0) position = 0;
        return;
    }
}

void Kodier_Puffer(uint8_t* puffer, size_t laenge, char16_t modus, int16_t& position) {
    for (size_t i = 0; i < laenge; ++i)
        Kodier_Byte(puffer[i], modus, position);
}

void Kodier_Zeichen(char16_t& zeichen, char16_t modus) {
    uint8_t byte = static_cast<uint8_t>(zeichen & 0xFF);
    Kodier_Byte(byte, modus, zeichenposition);
    if (modus == u'v' || modus == u'e' || modus == u'a' || modus == u'b') zeichen = byte;
}

int Kod_LeseKopf(const uint8_t* daten, size_t laenge, KodKopf& kopf) {
    if (laenge == 0 || daten[0] > KODKOPF_ZWEIT) return 1;
    KodKopf neu;
    neu.art = daten[0];
    neu.datenab = 1;
    if (neu.art != KODKOPF_OHNEPASSWORT) {
        if (laenge < 2 || laenge - 2 < daten[1]) return 2;
        neu.passlaenge = daten[1];
        neu.passwort = daten + 2;
        neu.datenab = 2 + size_t{daten[1]};
    }
    kopf = neu;
    return 0;
}

char16_t Kod_Modus(uint8_t art, bool kodieren) {
    if (art == KODKOPF_ZWEIT) return kodieren ? u'a' : u'b';
    return kodieren ? u'v' : u'e';
}

std::string Kod_BaueKopf(uint8_t art, std::string_view passwort) {
    assert(art <= KODKOPF_ZWEIT && passwort.size() <= 255);
    std::string kopf(1, static_cast<char>(art));
    if (art == KODKOPF_OHNEPASSWORT) return kopf;
    kopf.push_back(static_cast<char>(passwort.size()));
    std::string kodiert(passwort);
    int16_t position = 0;
    Kodier_Puffer(reinterpret_cast<uint8_t*>(kodiert.data()), kodiert.size(), Kod_Modus(art, true), position);
    return kopf + kodiert;
}
