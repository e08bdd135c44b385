// The language definitions in the settings (sections SHL1..SHL32), the keyword
// files of a language and the reader that all files of the language support share.
#include "lang/syhili_datei.h"

#include "core/dateiablehnung.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/strhilf.h"
#include "kalcode/kodedatei.h"
#include "lang/sdfparam.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>

using std::u16string;
using std::u16string_view;

namespace {

// Syhili_HandleFile sets this to 0 before a reading or writing and afterwards derives shlok from
// it, so a single counted error leaves shlok 0.
int syhilifehler = 0; // errors of the reading in progress

// The index is the kind number: Syhili_ErmTyp returns it and Definitionen_Schreiben turns it back
// into text. Entries must keep their order; index 0 stands for no type.
constexpr u16string_view TYPTEXTE[] = {u"---", u"COB", u"ASS", u"SDF", u"C/C++"};

// The user's shl.ini, then the installed one (an absolute shlinifile alone).
std::vector<u16string> Shl_Dateien() {
    if (!shlinifile.empty() && shlinifile[0] == u'/') return {shlinifile};
    std::vector<u16string> v;
    if (!benutzerverz.empty()) v.push_back(benutzerverz + shlinifile);
    // This entry is added whatever the user directory holds, so the list has at least one name and
    // Syhili_DefinitionsDatei may take its back().
    v.push_back(loadpath + shlinifile);
    return v;
}

// The reading's source: the settings store (datei empty) or one shl.ini.
struct ShlQuelle {
    u16string datei;

    // Absent and empty are kept apart: a missing key gives nullopt, an empty value gives an empty
    // string. The readers below rely on it, because a missing name ends a list while other missing
    // keys take a default.
    std::optional<u16string> Text(const u16string& sek, const u16string& key) const {
        if (datei.empty()) {
            const char16_t* w = Ini_LeseString(sek.c_str(), key.c_str(), INI_FEHLT_STRING, INI_ALLE);
            if (u16string_view(w) == INI_FEHLT_STRING) return std::nullopt;
            return u16string(w);
        }
        u16string w;
        if (!kalw::Profile_GetString(datei, sek, key, w) || w == INI_FEHLT_STRING) return std::nullopt;
        if (w.size() >= INI_PUFLEN) w.resize(INI_PUFLEN - 1);
        return w;
    }
    std::optional<int> Zahl(const u16string& sek, const u16string& key) const {
        const int v = datei.empty() ? Ini_LeseInt(sek.c_str(), key.c_str(), INI_FEHLT_INT, INI_ALLE)
                                    : kalw::Profile_GetInt(datei, sek, key, INI_FEHLT_INT);
        // The marker doubles as a value here: a stored number equal to INI_FEHLT_INT counts as
        // absent.
        if (v == INI_FEHLT_INT) return std::nullopt;
        return v;
    }
};

// Cuts a value to its field's width (the widths of the definitions).
u16string Feld(u16string s, size_t breite) {
    if (s.size() > breite) s.resize(breite);
    return s;
}

// "r g b" as read with "%d %d %d": 0x00BBGGRR; missing numbers count 0.
uint32_t Farbe_Lesen(u16string_view t) {
    int w[3] = {0, 0, 0};
    size_t i = 0;
    for (int n = 0; n < 3; ++n) {
        while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
            ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) minus = t[i++] == u'-';
        // The first place without a digit ends the reading and leaves the remaining numbers 0: "10
        // x 30" gives 10, 0, 0. A sign must stand directly before its digits.
        if (i >= t.size() || t[i] < u'0' || t[i] > u'9') break;
        int v = 0;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            v = v * 10 + (t[i++] - u'0');
        w[n] = minus ? -v : v;
    }
    // Red lands in the lowest byte: "255 128 0" gives 255 + 128 * 256 = 33023, which is
    // 0x000080FF.
    return static_cast<uint32_t>(w[0] + w[1] * 256 + w[2] * 65536);
}

// The inverse of Farbe_Lesen: 0x000080FF becomes "255 128 000". The padding zeros do no harm,
// since the reader takes the digits as decimal.
u16string Farbe_Text(uint32_t c) {
    return kalw::Str_Format(u"%.3d %.3d %.3d", static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                            static_cast<int>((c >> 16) & 0xFF));
}

u16string SektionsName(int n) {
    return kalw::Str_Format(u"SHL%d", n);
}
// Builds the key of one class setting: class 3 with the rest "FC" gives "Color3FC".
u16string KlassenKey(int c, const char16_t* rest) {
    return kalw::Str_Format(u"Color%d", c) + rest;
}

void Sprache_Leeren(Syhili_Sprache& s) {
    s = Syhili_Sprache{};
    s.keywordstep = 1280000;
    s.paramstep = 12800;
    s.keywords.gross = 1;
    // Without style bits a ClassWord is just the class number, counted from 1 while the array
    // counts from 0.
    for (int c = 0; c < SHL_KLASSEN; ++c)
        s.classes[c].classword = static_cast<uint16_t>(c + 1);
}

// Maps the type word of a class to the field of s that holds the number of the class for that
// purpose. The match is exact, including case; nullptr means an unknown word, which the caller
// reports.
int16_t* SonderFeld(Syhili_Sprache& s, u16string_view typ) {
    static constexpr struct {
        u16string_view wort;
        int16_t Syhili_Sprache::*feld;
    } TYPEN[] = {{u"COMMENT", &Syhili_Sprache::commentclass},     {u"STRING", &Syhili_Sprache::stringclass},
                 {u"PARAGRAPH", &Syhili_Sprache::paragraphclass}, {u"CMDPAR", &Syhili_Sprache::cmdparclass},
                 {u"CMDVAL", &Syhili_Sprache::cmdvalclass},       {u"FCTPAR", &Syhili_Sprache::fctparclass},
                 {u"FCTVAL", &Syhili_Sprache::fctvalclass},       {u"COMMAND", &Syhili_Sprache::commandclass},
                 {u"FUNCTION", &Syhili_Sprache::functionclass}};
    for (const auto& t : TYPEN)
        if (t.wort == typ) return &(s.*t.feld);
    return nullptr;
}

void Fehler_Box(const u16string& text) {
    Syhili_FehlerZaehlen();
    Box_Fehler(text);
}

void Definitionen_Lesen() {
    sdfparamgrenze = SHL_PARAMPOOL;
    // All slots are emptied first, so that a definition no longer in the source does not survive
    // from the previous reading.
    for (Syhili_Sprache& s : Syhili_SprachTab)
        Sprache_Leeren(s);
    // The source is chosen once for the whole run; definitions from the settings store and from a
    // file are never mixed.
    const ShlQuelle q{Syhili_DefinitionsDatei()};
    for (int n = 1; n <= SHL_SPRACHEN; ++n) {
        Syhili_Sprache& s = Syhili_SprachTab[n - 1];
        const u16string sek = SektionsName(n);
        const auto kurz = q.Text(sek, u"NameShort");
        // The first section without a short name ends the reading, so section numbers must have no
        // gap: with SHL1, SHL2 and SHL4 present, SHL4 is not read. Definitionen_Schreiben numbers
        // its sections accordingly.
        if (!kurz) break;
        const auto lang = q.Text(sek, u"NameLong");
        // Both names are tested before either is stored, so an incomplete section leaves its slot
        // empty.
        if (!lang) break;
        s.nameshort = Feld(*kurz, 19);
        s.namelong = Feld(*lang, 69);
        const u16string typ = q.Text(sek, u"Type").value_or(u"---");
        if (typ != u"---") {
            s.kind = static_cast<uint8_t>(Syhili_ErmTyp(typ));
            // An unknown type is reported and counted, but the language stays in the table with
            // kind 0 and the rest of its section is still read.
            if (!s.kind) Fehler_Box(kalw::Str_Format(u"Error: Type=%s", typ.c_str()));
            s.typetext = Feld(typ, 19);
        }
        if (const auto t = q.Text(sek, u"LineComment")) {
            s.linecomment = Feld(*t, 10);
            // Taken from the cut text, not from the value read, so that length and text agree.
            s.linecommentlen = static_cast<int16_t>(s.linecomment.size());
        }
        // An absent Case stands for 0, the value written back: keywords then match
        // without case in the language and its buffer alike.
        s.gross = s.keywords.gross = static_cast<uint8_t>(q.Zahl(sek, u"Case").value_or(0) != 0);
        if (const auto t = q.Text(sek, u"FileExtensions")) s.fileextensions = Feld(*t, 255);
        if (const auto t = q.Text(sek, u"StringSigns")) s.stringsigns = Feld(*t, 10);
        if (const auto t = q.Text(sek, u"Delimiters")) s.delimiters = Feld(*t, 65);
        for (int c = 1; c <= SHL_KLASSEN; ++c) {
            Syhili_FarbKlasse& k = s.classes[c - 1];
            const auto name = q.Text(sek, KlassenKey(c, u"Name"));
            // Class numbers must have no gap either: the first missing name ends the classes of
            // this language, and the later ones keep the defaults of Sprache_Leeren.
            if (!name) break;
            k.name = Feld(*name, 33);
            if (const auto t = q.Text(sek, KlassenKey(c, u"FC"))) k.fc = Farbe_Lesen(*t);
            if (const auto t = q.Text(sek, KlassenKey(c, u"BC"))) k.bc = Farbe_Lesen(*t);
            k.type = Feld(q.Text(sek, KlassenKey(c, u"Type")).value_or(u"---"), 33);
            if (!k.type.empty() && k.type != u"---") {
                if (int16_t* f = SonderFeld(s, k.type))
                    *f = static_cast<int16_t>(c);
                else
                    Fehler_Box(kalw::Str_Format(u"Error ColorType: %s", k.type.c_str()));
            }
            k.column = Feld(q.Text(sek, KlassenKey(c, u"Column")).value_or(u"---"), 33);
            k.bold = q.Zahl(sek, KlassenKey(c, u"Bold")).value_or(0);
            k.italic = q.Zahl(sek, KlassenKey(c, u"Italic")).value_or(0);
            k.underscore = q.Zahl(sek, KlassenKey(c, u"Underscore")).value_or(0);
            // The class number sits in the low bits and the styles above it: class 3 in bold and
            // underscore gives 0x503 with the style bits listed in lang/syhili.h.
            k.classword = static_cast<uint16_t>(c | (k.bold ? SHL_FETT : 0) | (k.italic ? SHL_KURSIV : 0) |
                                                (k.underscore ? SHL_UNTERSTRICHEN : 0));
            if (const auto t = q.Text(sek, KlassenKey(c, u"Inc1"))) k.incfile = Feld(*t, 129);
        }
        if (s.kind == SHLART_SDF && !outlinelaeuft) Syhili_LadeStmtSlot(s, u"", nullptr);
    }
}

void Definitionen_Schreiben() {
    // All sections are cleared before the first is written. If there are now fewer definitions
    // than before, left-over sections with higher numbers would otherwise be read as languages
    // again.
    for (int n = 1; n <= SHL_SPRACHEN; ++n)
        Ini_SchreibString(SektionsName(n).c_str(), nullptr, nullptr, INI_ALLE);
    int nr = 0;
    for (const Syhili_Sprache& s : Syhili_SprachTab) {
        if (s.namelong.empty()) continue;
        // The number counts the definitions written, not the slots: if slots 1 and 3 are used,
        // they become SHL1 and SHL2. A gap would stop Definitionen_Lesen.
        const u16string sek = SektionsName(++nr);
        const char16_t* k = sek.c_str();
        Ini_SchreibString(k, u"NameShort", s.nameshort.c_str(), INI_ALLE);
        Ini_SchreibString(k, u"NameLong", s.namelong.c_str(), INI_ALLE);
        // Kind 0 writes no Type key; the reader then takes "---", which means no type.
        if (s.kind >= 1 && s.kind <= 4)
            Ini_SchreibString(k, u"Type", u16string(TYPTEXTE[s.kind]).c_str(), INI_ALLE);
        Ini_SchreibString(k, u"LineComment", s.linecomment.c_str(), INI_ALLE);
        Ini_SchreibInt(k, u"Case", s.gross, INI_ALLE);
        Ini_SchreibString(k, u"FileExtensions", s.fileextensions.c_str(), INI_ALLE);
        Ini_SchreibString(k, u"StringSigns", s.stringsigns.c_str(), INI_ALLE);
        Ini_SchreibString(k, u"Delimiters", s.delimiters.c_str(), INI_ALLE);
        int c = 0;
        for (const Syhili_FarbKlasse& f : s.classes) {
            if (f.name.empty()) continue;
            // Classes close their gaps in the same way. The type is written with its class, so the
            // reader assigns the special classes by the new numbers.
            ++c;
            Ini_SchreibString(k, KlassenKey(c, u"Name").c_str(), f.name.c_str(), INI_ALLE);
            Ini_SchreibString(k, KlassenKey(c, u"FC").c_str(), Farbe_Text(f.fc).c_str(), INI_ALLE);
            Ini_SchreibString(k, KlassenKey(c, u"BC").c_str(), Farbe_Text(f.bc).c_str(), INI_ALLE);
            Ini_SchreibString(k, KlassenKey(c, u"Type").c_str(), f.type.c_str(), INI_ALLE);
            Ini_SchreibString(k, KlassenKey(c, u"Column").c_str(), f.column.c_str(), INI_ALLE);
            Ini_SchreibInt(k, KlassenKey(c, u"Bold").c_str(), f.bold, INI_ALLE);
            Ini_SchreibInt(k, KlassenKey(c, u"Italic").c_str(), f.italic, INI_ALLE);
            Ini_SchreibInt(k, KlassenKey(c, u"Underscore").c_str(), f.underscore, INI_ALLE);
            if (!f.incfile.empty())
                Ini_SchreibString(k, KlassenKey(c, u"Inc1").c_str(), f.incfile.c_str(), INI_ALLE);
        }
    }
}

// Opens a language file for reading: 0, or why not (a named pipe, a device, a
// folder or a file over SHL_DATEI_MAX is refused before it is read).
int Oeffne(const u16string& pfad, std::unique_ptr<std::FILE, kalw::DateiZu>& f) {
    kalw::Datei datei;
    if (const int rc = kalw::Datei_OeffneRegulaer(pfad, SHL_DATEI_MAX, datei)) return rc;
    // From here the descriptor belongs to this function until fdopen takes it over. If fdopen
    // fails nobody else closes it, hence the close below.
    const int fd = datei.Freigeben();
    f.reset(fdopen(fd, "rb"));
    if (f) return 0;
    // Saved before close, which may change errno.
    const int rc = errno;
    close(fd);
    return rc;
}

// Codes of Oeffne for a file that exists but is no file to read.
bool Abgelehnt(int rc) {
    return rc == EISDIR || rc == ENODEV || rc == EFBIG;
}

// The keyword files of language n, once.
void Schluesselwoerter_Laden(int n) {
    Syhili_Sprache& s = Syhili_SprachTab[n - 1];
    // In batch mode the function returns with loaded unchanged, so that Syhili_LadeAlleArb can
    // catch up on the loading later.
    if (s.loaded || batchmodus) return;
    for (int c = 1; c <= SHL_KLASSEN; ++c) {
        const Syhili_FarbKlasse& k = s.classes[c - 1];
        if (k.incfile.empty()) continue;
        // The first name that exists decides; one that is refused is reported by name,
        // never replaced by a file of the same name elsewhere.
        u16string pfad;
        int rc = ENOENT;
        // The user's directory comes before the installed one, and last the name is tried as it
        // stands. A file that is simply not there lets the search go on.
        for (const u16string& p : {benutzerverz + k.incfile, loadpath + k.incfile, k.incfile}) {
            std::unique_ptr<std::FILE, kalw::DateiZu> f;
            rc = Oeffne(p, f);
            if (rc == 0 || Abgelehnt(rc)) {
                pfad = p;
                break;
            }
        }
        if (rc != 0) {
            Fehler_Box(Abgelehnt(rc) ? Text_DateiAbgelehnt(pfad, rc, SHL_DATEI_MAX)
                                     : kalw::Str_Format(Get_ResString(MELD_3440), k.incfile.c_str()));
            fehlerflag2 = 1;
            // A file that cannot be opened costs only its own class; the other classes still get
            // their keywords.
            continue;
        }
        // A ":ZUB=" directive holds for the lines after it. Without this reset the mode at the end
        // of one file would carry over into the next.
        sdfeintrmodus = 0;
        Syhili_DateiLesen(pfad, [&](u16string& zeile) {
            // False from the preparation ends this file only; the words entered up to there stay.
            if (!Syhili_ZeileVorb(zeile)) return false;
            if (!zeile.empty() && Syhili_EintrZeile(0, zeile, s, static_cast<uint16_t>(c)))
                Syhili_FehlerZaehlen();
            return true;
        });
    }
    s.keywords.eintraege.shrink_to_fit();
    s.keywords.texte.shrink_to_fit();
    // Sorted once, after the files of all classes, because they share one buffer and each new word
    // discards the index.
    if (Syhili_AufbauPointerleiste(s.keywords, "Syhili_HandleFile")) Syhili_FehlerZaehlen();
    // Set even after errors, so a missing file is not reported again on each call. Sprache_Leeren
    // replaces the whole entry, so reading the definitions anew starts over.
    s.loaded = 1;
}

void Syhili_Zuruecksetzen() {
    for (Syhili_Sprache& s : Syhili_SprachTab)
        Sprache_Leeren(s);
    Syhili_SdfReset();
    shlok = 0;
    shltsos = 0;
    shlautodetect = 1;
    outlinelaeuft = sdfpruefmodus = shlgeaendert = 0;
    sdfzeilstatus = 0;
    syhilifehler = 0;
}

} // namespace

KALW_MODULRESET(RESET_SYHILI, Syhili_Zuruecksetzen)

void Syhili_FehlerZaehlen() {
    ++syhilifehler;
}

u16string Syhili_DefinitionsDatei() {
    // The settings store wins as soon as it holds a first definition. The empty result is what
    // makes ShlQuelle read from the store.
    if (u16string_view(Ini_LeseString(u"SHL1", u"NameShort", INI_FEHLT_STRING, INI_ALLE)) != INI_FEHLT_STRING)
        return {};
    const std::vector<u16string> dateien = Shl_Dateien();
    for (const u16string& d : dateien) {
        u16string w;
        if (kalw::Profile_GetString(d, u"SHL1", u"NameShort", w)) return d;
    }
    // No file has a first definition: the last name is returned all the same, and the reading then
    // ends at section SHL1 with no language.
    return dateien.back();
}

int Syhili_ErmTyp(u16string_view text) {
    // Starts at 1, so "---" yields 0 just as an unknown word does. Case does not matter here,
    // unlike in SonderFeld.
    for (int k = 1; k < 5; ++k)
        if (Syhili_GleichOhneFall(text, TYPTEXTE[k])) return k;
    return 0;
}

u16string_view Syhili_TypText(int kind) {
    return kind >= 1 && kind <= 4 ? TYPTEXTE[kind] : u16string_view();
}

// modus 0 reads and 1 writes; sprache 0 means the definitions, 1 to SHL_SPRACHEN the keywords of
// that language. Other combinations do nothing. The return value is always 0; the outcome is in
// shlok.
int Syhili_HandleFile(unsigned char modus, int sprache) {
    syhilifehler = 0;
    if (modus == 1 && sprache == 0)
        Definitionen_Schreiben();
    else if (modus == 0 && sprache == 0)
        Definitionen_Lesen();
    else if (modus == 0 && sprache >= 1 && sprache <= SHL_SPRACHEN)
        Schluesselwoerter_Laden(sprache);
    shlok = syhilifehler == 0 ? 1 : 0;
    return 0;
}

int Syhili_Einstellungen(int modus) {
    if (modus == 1) {
        shltsos = static_cast<int16_t>(Ini_LeseInt(u"Syntax", u"TSOS", 0, INI_ALLE));
        shlautodetect = static_cast<int16_t>(Ini_LeseInt(u"Syntax", u"Autodetect", 1, INI_ALLE));
    } else if (modus == 2) {
        Ini_SchreibInt(u"Syntax", u"TSOS", shltsos, INI_ALLE);
        Ini_SchreibInt(u"Syntax", u"Autodetect", shlautodetect, INI_ALLE);
        // The definitions are rewritten only after a change, since writing clears and renumbers
        // all sections.
        if (shlgeaendert) {
            Syhili_HandleFile(1, 0);
            shlgeaendert = 0;
        }
    }
    return 0;
}

void Syhili_LadeAlleArb() {
    // Must come first: Schluesselwoerter_Laden returns at once while batchmodus is set.
    batchmodus = 0;
    // Areas that share a language cost one loading; the loaded flag ends the further calls early.
    for (CKalDoc* d : doktab)
        if (d && d->m_sprache) Syhili_HandleFile(0, d->m_sprache);
}

// Enters one word in the statement list in use (stmt set) or in the language's keywords. 0 also
// covers words left out on purpose; 1 means no memory.
int Syhili_WortEinzeln(unsigned char stmt, u16string_view wort, Syhili_Sprache& sprache, uint16_t klasse) {
    Syhili_WortPuffer* ziel = stmt ? Syhili_StmtTab.aktliste : &sprache.keywords;
    if (!ziel) return 0;
    ziel->step = static_cast<uint32_t>(sprache.keywordstep);
    const bool sdf = sprache.kind == SHLART_SDF;
    // A leading minus in an SDF list marks a word that is dropped when shltsos is set and
    // otherwise entered without the minus. A lone "-" leaves nothing and is skipped below.
    if (sdf && !wort.empty() && wort[0] == u'-') {
        if (shltsos) return 0;
        wort.remove_prefix(1);
    }
    if (wort.empty()) return 0;
    // The test for 0 keeps words without a class from counting as functions when the language has
    // no function class.
    const bool funktion = klasse != 0 && klasse == sprache.functionclass;
    try {
        Syhili_WortEintrag e;
        e.klasse = klasse;
        // The length of a function includes the extra character: "ABC" is stored in SDF as "ABC("
        // and a zero with length 4, as a plain word as "ABC" and a zero with length 3.
        e.laenge = static_cast<uint16_t>(wort.size() + (funktion ? 1 : 0));
        // An offset rather than a pointer, because texte may move when it grows.
        e.text = static_cast<uint32_t>(ziel->texte.size());
        ziel->texte.append(wort);
        // In SDF a function matches only as a call "name("; elsewhere the extra
        // character is a second zero.
        if (funktion) ziel->texte.push_back(sdf ? u'(' : u'\0');
        ziel->texte.push_back(u'\0');
        ziel->eintraege.push_back(e);
        // The index no longer fits the entries. It has to be empty, since
        // Syhili_AufbauPointerleiste leaves an existing one alone.
        ziel->index.clear();
        // Statements of a list get records when a ":ZUB=STMT" directive asks.
        if (sdf && klasse && (stmt || klasse == sprache.commandclass || funktion))
            Syhili_ParaEinzel(wort, ziel->eintraege.back(), sprache.paramstep, sprache.gross);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int Syhili_EintrZeile(unsigned char stmt, u16string_view zeile, Syhili_Sprache& sprache, uint16_t klasse) {
    return Syhili_JedesWort(
               zeile, [&](u16string_view w) { return Syhili_WortEinzeln(stmt, w, sprache, klasse) != 0; })
               ? 1
               : 0;
}

int Syhili_AufbauPointerleiste(Syhili_WortPuffer& puffer, const char*) {
    if (puffer.eintraege.empty() || !puffer.index.empty()) return 0;
    try {
        puffer.index.resize(puffer.eintraege.size());
        // Only the numbers are sorted, and the entries stay where they are. The sort is stable, so
        // words that compare equal keep the order in which they were entered.
        for (uint32_t i = 0; i < puffer.index.size(); ++i)
            puffer.index[i] = i;
        const bool gross = puffer.gross != 0;
        std::stable_sort(puffer.index.begin(), puffer.index.end(), [&](uint32_t a, uint32_t b) {
            return Syhili_WortVergleich(puffer.Text(puffer.eintraege[a]), puffer.Text(puffer.eintraege[b]),
                                        gross) < 0;
        });
    } catch (const std::bad_alloc&) {
        // A half-built index would pass for a finished one at the next call; empty, it is built
        // again.
        puffer.index.clear();
        return 1;
    }
    return 0;
}

// Hands the lines to zeile one by one until it returns false. The result only says whether the
// file could be opened: true also when zeile stopped early.
bool Syhili_DateiLesen(const u16string& pfad, const std::function<bool(u16string&)>& zeile) {
    std::unique_ptr<std::FILE, kalw::DateiZu> f;
    if (Oeffne(pfad, f) != 0) return false;
    const int erstes = std::fgetc(f.get());
    // A file that grows while it is read ends at the limit all the same.
    int64_t rest = SHL_DATEI_MAX;
    // The first byte tells a coded file from a plain one. In a coded file the second byte gives
    // the number of bytes to skip before the text.
    if (erstes == KODKOPF_ZWEIT) {
        const int passlaenge = std::fgetc(f.get());
        for (int i = 0; i < passlaenge; ++i)
            std::fgetc(f.get());
        char16_t ruecksetzen = 0;
        Kodier_Zeichen(ruecksetzen, u'0');
        u16string z;
        for (int b; rest-- > 0 && (b = std::fgetc(f.get())) != EOF;) {
            char16_t c = static_cast<char16_t>(b);
            // Each byte is converted in file order before it is tested, because line ends can be
            // recognised only after the conversion.
            Kodier_Zeichen(c, u'b');
            if (c == u'\n') {
                if (!zeile(z)) return true;
                z.clear();
            } else if (c != u'\r') {
                z.push_back(c);
            }
        }
        // The last line may lack its line feed and would be lost without this call.
        if (!z.empty()) zeile(z);
        return true;
    }
    // The byte read as a test belongs to the first line of a plain file.
    std::rewind(f.get());
    char16_t puf[256];
    // The limit is tested between lines, so a line that begins within it is still read to its end.
    while (std::ftell(f.get()) <= rest && File_GetLineUni(puf, 256, f.get())) {
        u16string z(puf);
        if (!zeile(z)) break;
    }
    return true;
}

// Prepares a line for Syhili_EintrZeile in place. True with z empty means nothing to enter, false
// means the rest of the file is not to be read.
bool Syhili_ZeileVorb(u16string& z) {
    if (!z.empty() && z[0] == u';') {
        z.clear();
        return true;
    }
    // This also drops a line of a single character, so a one-letter keyword needs a second
    // character on its line.
    if (z.size() < 2) {
        z.clear();
        return true;
    }
    // A line break or other control character at the end is not part of the words.
    size_t ende = z.size();
    // Covers a two-character line end: "AB" with CR and LF has length 4, and the CR at index 2
    // cuts it to 2. With LF alone the length is 3 and the next branch cuts it to 2.
    if (z[z.size() - 2] < u' ')
        ende = z.size() - 2;
    else if (z.back() < u' ')
        ende = z.size() - 1;
    z.resize(ende);
    if (!z.empty() && z[0] == u':') {
        constexpr u16string_view ZUB = u":ZUB=";
        // Lines with a colon and any other directive are skipped without ending the file.
        if (!z.starts_with(ZUB)) {
            z.clear();
            return true;
        }
        u16string_view wort = u16string_view(z).substr(ZUB.size());
        // The directive's word ends at the first blank; without a blank it is the whole rest of
        // the line.
        wort = wort.substr(0, wort.find(u' '));
        static constexpr struct {
            u16string_view wort;
            unsigned char modus;
        } MODI[] = {{u"CMD", 5}, {u"FCT", 6}, {u"MAC", 7}, {u"STMT", 8}, {u"OFF", 0}};
        for (const auto& m : MODI)
            if (wort == m.wort) {
                // The mode stays in force for the following lines until another directive changes
                // it; OFF sets it back to 0.
                sdfeintrmodus = m.modus;
                z.clear();
                return true;
            }
        // With shltsos set the lines after this directive are read too. Otherwise it ends the
        // file, as does any word not in the table.
        if (wort == u"STD-PROCESSING-EOF" && shltsos) {
            z.clear();
            return true;
        }
        return false;
    }
    return true;
}
