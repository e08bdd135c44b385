// ERS, REFORMAT and UNFORMAT: how records end, and the conversion of a work
// area between records and the byte stream of a record format.
// Operands: ERS ON|OFF|RDOS|RUNIX|RMAC [range] | WDOS|WUNIX|WMAC|WMIXED;
// REFORMAT and UNFORMAT RS<n> | LF[2][H] | LF2+[hhhh] | LF4 | LD<n> | ST<text> |
// DOS | UNIX | BS2 | UTF (UNFORMAT also without operand).
// The stream lives in one bounded buffer: records go in while it stays below
// STROM_GRENZE characters and come out at its front, so areas of any size
// convert in fixed memory. The new records collect in record list 0 and
// replace the area's records in one rebuild, which empties the undo stacks:
// apart from UTF, these conversions are not undoable.
#include "core/meldnr.h"
#include "interp/kdohandler.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "core/dateidienst.h"
#include "fileio/satzformat.h"
#include "interp/bereich.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "interp/kdoziel.h"
#include "interp/textoperand.h"
#include "openft/fsend.h"
#include "platform/format.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

using kalw::Str_Format;

namespace {

constexpr int TRACE_FORMAT = 12;     // trace category of the format conversion
constexpr int ERS_GROSSLEN = 10;     // ERS compares this many upper-cased characters
constexpr int FORMAT_GROSSLEN = 12;  // REFORMAT and UNFORMAT likewise
constexpr int UNFORMAT_SATZLEN = 64; // UNFORMAT cuts the stream into records of this length
constexpr int TRENNER_SUCHRAND = 10; // a separator is searched within maxsatzlen - this
constexpr int32_t NEU_SCHRITT = 100; // line numbers of the rebuilt area: 0.0100, 0.0200 ...
constexpr int32_t ZEILNUM_MAX = 99999999;
constexpr char16_t DOS_DATEIENDE = 0x1A;

// The format a REFORMAT or UNFORMAT operand chose.
struct FormatWahl {
    unsigned char format = SATZFORM_SEP;
    short festlen = 0;
    char16_t trenner[TRENNER_MAX] = {};
    short trennerlen = 0;
    unsigned char ldwert = 0;
    unsigned char fueller[2] = {RDW_FUELLER, RDW_FUELLER};
    bool kopf = false;    // H: UNFORMAT writes the marker record first (format 2 only)
    bool dosende = false; // DOS: a last record of the single character 0x1A is dropped
    bool utf = false;
};

// A block of Mem_Alloc, freed when the scope ends (null after the memory
// manager has reported a failure).
class Block {
  public:
    explicit Block(size_t zeichen) : m_p(static_cast<char16_t*>(Mem_Alloc(zeichen * sizeof(char16_t)))) {}
    ~Block() { Mem_Free(m_p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char16_t* get() const { return m_p; }

  private:
    char16_t* m_p;
};

// What every one of the three commands sets for its run: no undo items, the
// global store's data location following the area's, a fresh append state.
class Befehlsrahmen {
  public:
    explicit Befehlsrahmen(const CKalDoc* doc) : m_openmode(openmode) {
        undoaus = 1;
        openmode = static_cast<unsigned char>(doc->m_datenort == DATENORT_M ? DATENORT_M : DATENORT_D);
        Append_FormatSatz(nullref, 0, m_leer, nullptr, FORMATSATZ_RESET, nullptr, 0);
    }
    ~Befehlsrahmen() {
        undoaus = 0;
        openmode = m_openmode;
    }
    Befehlsrahmen(const Befehlsrahmen&) = delete;
    Befehlsrahmen& operator=(const Befehlsrahmen&) = delete;

  private:
    unsigned char m_openmode;
    char16_t m_leer[1] = {};
};

// Record list 0, given back (with the global store's page file) when the scope ends.
class ListeRahmen {
  public:
    ListeRahmen() : m_liste(Get_SatzListe(0)) {}
    ~ListeRahmen() { Free_SatzListe(0); }
    ListeRahmen(const ListeRahmen&) = delete;
    ListeRahmen& operator=(const ListeRahmen&) = delete;
    SatzListe* get() const { return m_liste; }

  private:
    SatzListe* m_liste;
};

int Fehler_Parameter() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

// A length error: the trace line (when the trace is on), ERR 3058, fehlerflag.
int Fehler_Laenge(std::u16string_view trace1, const std::u16string& trace2) {
    if (debugwrite) Trace_Schreib(trace1, trace2, TRACE_FORMAT);
    Meld_ERRNr(MELD_3058);
    fehlerflag = 1;
    return 1;
}

bool Beginnt(std::u16string_view text, std::u16string_view wort) {
    return text.starts_with(wort);
}

// ---------------------------------------------------------------------------
// ERS

int Ausf_Ers(CKalDoc* doc, KdoZiel* view, const char16_t* text, int laenge) {
    if (laenge <= 0) return Fehler_Parameter();
    const int n = std::min(laenge, ERS_GROSSLEN);
    char16_t gross[ERS_GROSSLEN];
    Conv_UpperUni(gross, text, n);
    const std::u16string_view wort(gross, static_cast<size_t>(n));

    struct Endwort {
        std::u16string_view wort;
        int wert;
    };
    // Words that set the area's mode only; no record changes.
    static constexpr Endwort MODUSWORTE[] = {
        {u"WDOS", RECEND_DOS}, {u"WMAC", RECEND_MAC}, {u"WUNIX", RECEND_UNIX}, {u"WMIXED", RECEND_MIXED}};
    // Words that give records an end type; the rest of the operand is a range.
    static constexpr Endwort TYPWORTE[] = {{u"ON", SATZEND_AREA},
                                           {u"OFF", SATZEND_CONT},
                                           {u"RDOS", SATZEND_DOS},
                                           {u"RMAC", SATZEND_MAC},
                                           {u"RUNIX", SATZEND_UNIX}};
    for (const Endwort& w : MODUSWORTE) {
        if (Beginnt(wort, w.wort)) {
            doc->m_formstand.satzende = static_cast<unsigned char>(w.wert);
            return 0;
        }
    }
    const Endwort* typ = nullptr;
    for (const Endwort& w : TYPWORTE)
        if (Beginnt(wort, w.wort)) typ = &w;
    if (!typ) return Fehler_Parameter();

    const std::u16string bereich(text + typ->wort.size(), static_cast<size_t>(laenge) - typ->wort.size());
    const int brc = Ausw_Bereich(bereich.c_str(), 0, view, 0);
    if (brc == BEREICH_SYNTAX) return Fehler_Parameter();
    if (brc != BEREICH_OK) return 1; // reported by the range parser
    if (typ->wort[0] == u'R') doc->m_formstand.satzende = RECEND_MIXED;

    bool geaendert = false;
    for (FarRef r = Get_ErsterSatz(doc); !Ref_Null(r);) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const FarRef naechster = k->naechster;
        if (k->laenge >= 0 && Check_SatzImBereich(static_cast<uint32_t>(k->zeilnum), nullptr, view)) {
            k = Get_Satz(r, doc); // the range test may have resolved other headers
            k->satzende = static_cast<uint8_t>(typ->wert);
            geaendert = true;
        }
        r = naechster;
    }
    if (geaendert) {
        doc->Set_Modif();
        doc->m_formstand.formatkdo = 5;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Operand of REFORMAT and UNFORMAT

int Hex_Ziffer(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// "LF[2][H]", "LF2+[hhhh]", "LF4" with the H already removed: 0, or 1 (not reported).
int Ausw_LenFeld(std::u16string_view rest, FormatWahl& w) {
    if (rest.empty() || rest == u"2") {
        w.format = SATZFORM_LF2;
    } else if (rest == u"4") {
        w.format = SATZFORM_LF4;
    } else if (Beginnt(rest, u"2+")) {
        w.format = SATZFORM_BS2;
        const std::u16string_view hex = rest.substr(2);
        if (!hex.empty()) {
            if (hex.size() != 4) return 1;
            for (int i = 0; i < 2; ++i) {
                const int hoch = Hex_Ziffer(hex[2 * i]), tief = Hex_Ziffer(hex[2 * i + 1]);
                if (hoch < 0 || tief < 0) return 1;
                w.fueller[i] = static_cast<unsigned char>(hoch * 16 + tief);
            }
        }
    } else {
        return 1;
    }
    return 0;
}

// A decimal number operand standing alone behind the two letters of a word.
bool Ausw_Zahl(const char16_t* text, int64_t& wert) {
    const char16_t* ende = nullptr;
    int fehler = 0;
    wert = Get_ZahlInt(text, &ende, &fehler);
    return !fehler && ende && *ende == 0;
}

// Reads the operand into w. 0, or 1 after ERR 3021. oppuf takes a text operand
// (maxsatzlen + 1 characters).
int Ausw_FormatOperand(CKalDoc* doc, bool unformat, const char16_t* text, int laenge, FormatWahl& w,
                       char16_t* oppuf) {
    if (laenge <= 0) {
        if (!unformat) return Fehler_Parameter();
        w.format = SATZFORM_SEP;
        w.trennerlen = std::min<short>(doc->m_format.satztrennerlen, TRENNER_MAX);
        std::memcpy(w.trenner, doc->m_format.satztrenner, sizeof(char16_t) * w.trennerlen);
        w.festlen = doc->m_festlen;
        return 0;
    }
    const int n = std::min(laenge, FORMAT_GROSSLEN);
    char16_t gross[FORMAT_GROSSLEN + 1] = {};
    Conv_UpperUni(gross, text, n);
    std::u16string wort(gross, static_cast<size_t>(n));

    auto trenner = [&w](std::u16string_view t) {
        w.format = SATZFORM_SEP;
        t.copy(w.trenner, t.size());
        w.trennerlen = static_cast<short>(t.size());
    };
    int64_t zahl = 0;
    if (Beginnt(wort, u"RS")) {
        if (!Ausw_Zahl(gross + 2, zahl) || zahl < 1 || zahl > maxsatzlen) return Fehler_Parameter();
        w.format = SATZFORM_FIX;
        w.festlen = static_cast<short>(zahl);
    } else if (Beginnt(wort, u"LF")) {
        w.kopf = wort.find(u'H') != std::u16string::npos;
        std::erase(wort, u'H');
        if (Ausw_LenFeld(std::u16string_view(wort).substr(2), w) != 0) return Fehler_Parameter();
    } else if (Beginnt(wort, u"LD")) {
        if (!Ausw_Zahl(gross + 2, zahl)) return Fehler_Parameter();
        w.format = SATZFORM_LD;
        w.ldwert = static_cast<unsigned char>(zahl & 0xFF);
    } else if (Beginnt(wort, u"ST")) {
        const std::u16string arg(text, static_cast<size_t>(laenge));
        short oplen = 0;
        if (Ausw_TextOperand(arg.c_str() + 2, oppuf, &oplen, nullptr, doc, 0, 1) < 0 || oplen > TRENNER_MAX)
            return Fehler_Parameter();
        // REFORMAT with an empty separator would find it at once and never advance.
        if (oplen == 0 && !unformat) return Fehler_Parameter();
        trenner(std::u16string_view(oppuf, static_cast<size_t>(oplen)));
    } else if (Beginnt(wort, u"DOS")) {
        trenner(u"\r\n");
        w.dosende = true;
    } else if (Beginnt(wort, u"UNIX")) {
        trenner(u"\n");
    } else if (Beginnt(wort, u"BS2")) {
        const char16_t bs2 = BS2_TRENNER;
        trenner(std::u16string_view(&bs2, 1));
    } else if (Beginnt(wort, u"UTF")) {
        w.utf = true;
    } else {
        return Fehler_Parameter();
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The stream: characters strom[anf .. ende) are in it. Records leave at the
// front one at a time while the stream stays nearly full; its buffer has room
// for two streams, so the rest moves down once per STROM_GRENZE characters
// taken rather than once per record (which measured 90 % of the run time).

constexpr int STROM_PUFLEN = 2 * STROM_GRENZE + STROM_NACHLAUF;

struct Strom {
    char16_t* p;
    int anf = 0;
    int ende = 0;
    int32_t quellzeile = 0; // line number of the last record appended (trace)

    int Laenge() const { return ende - anf; }
    // Moves the content to the front, so that what fits by length fits in the buffer.
    void Verdichten() {
        if (anf == 0) return;
        std::memmove(p, p + anf, sizeof(char16_t) * static_cast<size_t>(Laenge()));
        ende -= anf;
        anf = 0;
    }
};

// Appends one record of doc to the stream in mode modus: 0, or 1 after a length error.
int Strom_Anhaengen(Strom& s, const FarRef& satz, CKalDoc* doc, int modus) {
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return 1;
    const int32_t zeilnum = k->zeilnum;
    if (s.ende + k->laenge + STROM_NACHLAUF > STROM_PUFLEN) s.Verdichten();
    const int neu = Append_FormatSatz(satz, s.ende, s.p, doc, modus, nullptr, 0);
    if (neu < 0)
        return Fehler_Laenge(u"Länge < 0 ",
                             Str_Format(u"zubel = %d, belehil = %d, satz = %ld", neu, s.Laenge(), zeilnum));
    s.ende = neu;
    s.quellzeile = zeilnum;
    return 0;
}

int Liste_Satz(SatzListe* liste, const char16_t* text, int laenge, int satzende) {
    return Append_SatzListe(liste, text, laenge, satzende, nullptr);
}

// Takes one record of format w off the front of the stream into the list: 0,
// or 1 after a length error or a failed append.
int Strom_NimmSatz(Strom& s, const FormatWahl& w, SatzListe* liste) {
    const char16_t* p = s.p + s.anf;
    const int rest = s.Laenge();
    if (w.format == SATZFORM_SEP) {
        const int tl = w.trennerlen;
        if (rest < tl) {
            s.anf += rest;
            return Liste_Satz(liste, p, rest, SATZEND_CONT);
        }
        // The separator may begin at any of the first anz positions.
        const int anz = std::max(1, std::min(rest, maxsatzlen - TRENNER_SUCHRAND));
        const int pos = Such_PosGleich(w.trenner, p, tl, rest, anz, 0, 0, 0);
        if (pos > 0) {
            s.anf += pos - 1 + tl;
            return Liste_Satz(liste, p, pos - 1, SATZEND_DOS);
        }
        s.anf += anz;
        return Liste_Satz(liste, p, anz, SATZEND_CONT);
    }
    if (w.format == SATZFORM_FIX) {
        const int n = std::min<int>(w.festlen, rest);
        s.anf += n;
        return Liste_Satz(liste, p, n, SATZEND_AREA);
    }

    const int feld = w.format == SATZFORM_LF2 || w.format == SATZFORM_LD ? 2 : 4;
    if (rest < feld)
        return Fehler_Laenge(u"Längenfehler ", Str_Format(u"belehil = %d, satz = %ld", rest, s.quellzeile));
    int64_t l = 0;
    const int feldbytes = w.format == SATZFORM_LF4 ? 4 : 2;
    for (int i = 0; i < feldbytes; ++i)
        l = l * 256 + (p[i] & 0xFF);
    if (l < feld || l >= STROM_GRENZE)
        return Fehler_Laenge(u"Längenfeld falsch ",
                             Str_Format(u"salen = %d/%x, satz = %ld", static_cast<int32_t>(l),
                                        static_cast<int32_t>(l), s.quellzeile));
    if (l > rest)
        return Fehler_Laenge(u"Längenfehler ", Str_Format(u"belehil = %d, satz = %ld", rest, s.quellzeile));

    const char16_t* daten = p + feld;
    const int n = static_cast<int>(l) - feld;
    s.anf += static_cast<int>(l);
    if (n <= maxsatzlen) {
        if (debugwrite)
            Trace_Schreib(u"Satzlänge ok ", Str_Format(u"länge = %d/%x, satz = %ld", n, n, s.quellzeile),
                          TRACE_FORMAT);
        if (w.format == SATZFORM_LD && n == 1 && daten[0] == w.ldwert)
            return Liste_Satz(liste, daten, 0, SATZEND_AREA);
        return Liste_Satz(liste, daten, n, SATZEND_AREA);
    }
    for (int i = 0; i < n; i += maxsatzlen) {
        const int stueck = std::min(maxsatzlen, n - i);
        if (Liste_Satz(liste, daten + i, stueck, i + stueck < n ? SATZEND_CONT : SATZEND_AREA) != 0) return 1;
    }
    return 0;
}

// Cuts the first UNFORMAT_SATZLEN characters (fewer at the end) of the stream into the list.
int Strom_Abschnitt(Strom& s, SatzListe* liste) {
    const int n = std::min(UNFORMAT_SATZLEN, s.Laenge());
    const char16_t* p = s.p + s.anf;
    s.anf += n;
    return Liste_Satz(liste, p, n, SATZEND_CONT);
}

// ---------------------------------------------------------------------------
// Rebuild of the area from the list

// What the rebuild keeps of the area across emptying it.
struct ArbStand {
    explicit ArbStand(const CKalDoc* doc)
        : arbart(doc->m_arbstand.arbart), datenort(doc->m_datenort), exklusiv(doc->m_exklusiv),
          code(doc->m_format.code), subcode(doc->m_format.subcode), ftdatentyp(doc->m_fernatt.ftdatentyp),
          ftsatzformat(doc->m_fernatt.ftsatzformat), ftsatzlaenge(doc->m_fernatt.ftsatzlaenge),
          fernparam(doc->m_fernatt.fernparam), ferninfo(*doc->m_ferninfo) {
        std::memcpy(rdwfueller, doc->m_rdwfueller, sizeof rdwfueller);
        if (doc->m_hostverb) hostverb = *doc->m_hostverb;
    }
    void Zurueck(CKalDoc* doc) const {
        doc->m_arbstand.arbart = arbart;
        doc->m_datenort = datenort;
        std::memcpy(doc->m_rdwfueller, rdwfueller, sizeof rdwfueller);
        if (doc->m_hostverb) *doc->m_hostverb = hostverb;
        *doc->m_ferninfo = ferninfo;
    }
    void Zurueck_Code(CKalDoc* doc) const {
        doc->m_format.code = code;
        doc->m_format.subcode = subcode;
        doc->Set_CodeBlank();
        doc->m_fernatt.ftdatentyp = ftdatentyp;
        doc->m_fernatt.ftsatzformat = ftsatzformat;
        doc->m_fernatt.ftsatzlaenge = ftsatzlaenge;
        doc->m_fernatt.fernparam = fernparam;
        *doc->m_ferninfo = ferninfo;
    }

    unsigned char arbart, datenort, exklusiv, code, subcode;
    unsigned char rdwfueller[2];
    char16_t ftdatentyp, ftsatzformat;
    int ftsatzlaenge;
    std::u16string fernparam;
    ZipName ferninfo;
    HostVerbindung hostverb{};
};

// Empties the area and fills it with the list's records (with kopf, a
// record of kopflaenge characters first). The area keeps its name, kind,
// data location, code and remote attributes. 0, or 1 when a record could not
// be inserted (those inserted stay).
int Arb_Neuaufbau(CKalDoc* doc, KdoZiel* view, SatzListe* liste, const char16_t* kopf, int kopflaenge) {
    Block puf(static_cast<size_t>(satzpuflen));
    if (!puf.get()) return 1;
    const ArbStand stand(doc);
    // The area's file stays its file: WRITE writes the conversion back to it.
    const unsigned char namebehalten = doc->m_namebehalten;
    doc->m_namebehalten = 1;
    Clear_Arb(doc);
    doc->m_namebehalten = namebehalten;
    stand.Zurueck(doc);

    doc->m_exklusiv = 0;
    if (stand.exklusiv && !doc->m_dateiname.empty()) {
        Open_File(DATEI_LESEN_EXKL, doc->m_dateiname, doc->m_datei, 0);
        if (doc->m_datei.m_exklhandle != DATEI_KEINHANDLE) {
            doc->m_exklusiv = 1;
        } else {
            dmsflag = 1;
            Show_WriteTempError(doc, doc->m_dateiname, 2);
        }
    }

    // Numbers stay below the largest line number however many records come.
    const int32_t schritt = liste->anzahl + 1 <= ZEILNUM_MAX / NEU_SCHRITT ? NEU_SCHRITT : 1;
    int32_t zeilnum = schritt;
    int rc = 0;
    if (kopf) {
        rc = Einf_SatzMitNummer(zeilnum, kopf, kopflaenge, doc, SATZEND_CONT, nullptr, 0, view);
        zeilnum += schritt;
    }
    for (FarRef r = liste->erstsatz; rc == 0 && !Ref_Null(r); zeilnum += schritt) {
        SatzKopf* k = Get_Satz(r, nullptr);
        if (!k) {
            rc = 1;
            break;
        }
        const FarRef naechster = k->naechster;
        const int laenge = k->laenge;
        const int satzende = k->satzende;
        if (Get_SatzText(r, nullptr, puf.get()) != 0 ||
            Einf_SatzMitNummer(zeilnum, puf.get(), laenge, doc, satzende, nullptr, 0, view) != 0)
            rc = 1;
        r = naechster;
    }
    Loesche_OpenHeaderEnde(doc);
    Arb_NeuNumerieren(doc, 0, 0);
    stand.Zurueck_Code(doc);
    return rc;
}

// ---------------------------------------------------------------------------
// UNFORMAT and REFORMAT

void Setz_Format(CKalDoc* doc, const FormatWahl& w, unsigned char format, bool binaer,
                 unsigned char formatkdo) {
    doc->m_format.satzformat = format;
    std::memcpy(doc->m_format.satztrenner, w.trenner, sizeof(char16_t) * w.trennerlen);
    doc->m_format.satztrenner[w.trennerlen] = 0;
    doc->m_format.satztrennerlen = w.trennerlen;
    doc->m_festlen = w.festlen;
    doc->m_ldwert = w.ldwert;
    doc->m_dateistand.binaer = doc->m_dateistand.keinconv = binaer ? 1 : 0;
    if (formatkdo) doc->m_formstand.formatkdo = formatkdo;
}

// Appends every text record of doc except ausser to the stream in mode modus;
// before a record that would take the stream to STROM_GRENZE, entnehmen takes
// from its front until it fits. 0, or 1 after a failure (reported).
template <class Entnehmen>
int Strom_Fuellen(CKalDoc* doc, Strom& s, int modus, const FarRef& ausser, Entnehmen entnehmen) {
    int rc = 0;
    for (FarRef r = Get_ErsterSatz(doc); rc == 0 && !Ref_Null(r);) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) return 1;
        const FarRef naechster = k->naechster;
        const int laenge = k->laenge;
        if (laenge >= 0 && (Ref_Null(ausser) || r != ausser)) {
            while (rc == 0 && s.Laenge() + laenge >= STROM_GRENZE)
                rc = entnehmen();
            if (rc == 0) rc = Strom_Anhaengen(s, r, doc, modus);
        }
        r = naechster;
    }
    return rc;
}

int Unformat(CKalDoc* doc, KdoZiel* view, const FormatWahl& w, char16_t* puffer) {
    Setz_Format(doc, w, w.format, true, 0);

    ListeRahmen liste;
    if (!liste.get()) return 1;
    Strom s{puffer};
    int rc =
        Strom_Fuellen(doc, s, FORMATSATZ_FORMAT, nullref, [&] { return Strom_Abschnitt(s, liste.get()); });
    while (rc == 0 && s.Laenge() > 0)
        rc = Strom_Abschnitt(s, liste.get());
    if (rc != 0) return 1;

    char16_t kopf[LENFELDKOPF_BUCHSTABE];
    const bool mitkopf = w.kopf && w.format == SATZFORM_LF2;
    if (mitkopf) {
        const LenFieldHeader bytes = Bilde_LenFieldHeader(doc->m_format.code);
        const auto* b = reinterpret_cast<const uint8_t*>(&bytes);
        for (int i = 0; i < LENFELDKOPF_BUCHSTABE; ++i)
            kopf[i] = b[i];
    }
    rc = Arb_Neuaufbau(doc, view, liste.get(), mitkopf ? kopf : nullptr, LENFELDKOPF_BUCHSTABE);
    Setz_Format(doc, w, w.format, true, 3);
    doc->Set_Modif();
    return rc;
}

// The last text record when it is the DOS end-of-file mark (the single character 0x1A).
FarRef Get_DosEndeSatz(CKalDoc* doc) {
    const FarRef r = Get_LetzterSatz(doc);
    SatzKopf* k = Get_Satz(r, doc);
    if (!k || k->laenge != 1) return nullref;
    char16_t c = 0;
    return Get_SatzText(r, doc, &c) == 0 && c == DOS_DATEIENDE ? r : nullref;
}

int Reformat(CKalDoc* doc, KdoZiel* view, const FormatWahl& w, char16_t* puffer) {
    doc->m_format.satzformat = SATZFORM_SEP;
    // Passed over rather than deleted first, so that a failure leaves every record in place.
    const FarRef dosende = w.dosende ? Get_DosEndeSatz(doc) : nullref;

    ListeRahmen liste;
    if (!liste.get()) return 1;
    Strom s{puffer};
    int rc = Strom_Fuellen(doc, s, FORMATSATZ_SATZENDE, dosende,
                           [&] { return Strom_NimmSatz(s, w, liste.get()); });
    if (rc == 0 && w.format == SATZFORM_SEP) {
        // The finish looks at the stream's last characters: none taken may count.
        s.Verdichten();
        s.ende = Append_FormatSatz(nullref, s.ende, s.p, doc, FORMATSATZ_ENDE, w.trenner, w.trennerlen);
    }
    while (rc == 0 && s.Laenge() > 0)
        rc = Strom_NimmSatz(s, w, liste.get());
    if (rc != 0) return 1;

    rc = Arb_Neuaufbau(doc, view, liste.get(), nullptr, 0);
    Setz_Format(doc, w, SATZFORM_SEP, false, 2);
    doc->Set_Modif();
    return rc;
}

} // namespace

int Kdo_Reformat(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    assert(doc && kdowort);
    const Befehlsrahmen rahmen(doc);
    if (doc->m_liste.satzanz == 0) return 0;
    if (!text) laenge = 0;
    if (kdowort[0] == u'E') return Ausf_Ers(doc, view, text, laenge);
    const bool unformat = kdowort[0] == u'U';

    Block strom(STROM_PUFLEN), oppuf(static_cast<size_t>(std::max(maxsatzlen, TRENNER_MAX)) + 1);
    if (!strom.get() || !oppuf.get()) return 1;
    FormatWahl w;
    if (Ausw_FormatOperand(doc, unformat, text, laenge, w, oppuf.get()) != 0) return 1;
    if (w.format == SATZFORM_BS2) std::memcpy(doc->m_rdwfueller, w.fueller, sizeof doc->m_rdwfueller);
    if (w.utf) {
        // Converted record by record inside the command's undo entry.
        undoaus = 0;
        return Conv_ArbCode(0, 0, doc, unformat ? CONVART_BYTES : CONVART_UTF8) != 0 ? 1 : 0;
    }
    return unformat ? Unformat(doc, view, w, strom.get()) : Reformat(doc, view, w, strom.get());
}
