// The command-file runner: the file is loaded into work area 34, one record a
// line numbered 0.0100, 0.0200, ..., and run there by DO with the command line's
// parameter list, on a data area chosen from the command line.
//
// Plain files are read line by line; a line is taken as UTF-8 when it is valid
// UTF-8, else byte by byte, because command files written on this system are
// UTF-8 and older ones are single-byte text. Coded files have the layout KalCode
// writes and INPUT reads: byte 0 is 0 (coded data follows) or 1 (a count byte
// and that many header bytes follow); every further byte is decoded by the
// keyed coder. A line that stays longer than the maximum record length after its
// comment is cut refuses the whole file: running the line cut short, or its rest
// as a command of its own, could do something the file never said.
#include "interp/kdodatei.h"

#include "core/anfangswert.h"
#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "interp/satzhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "interp/prozedur.h"
#include "interp/variablen.h"
#include "interp/zeilenhilfen.h"
#include "kalcode/kodedatei.h"
#include "lang/syhili.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftvariablen.h"
#include "platform/datei.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

KdoFunktion kdodateido = Kdo_Do;
std::u16string startkdo;
std::u16string batchdatei;
std::u16string inputparams;
unsigned char ohneuebergabe = 1;
short erstdoknum = -1;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kdodatei =
    std::make_tuple(Anfangswert(kdodateido), Anfangswert(startkdo), Anfangswert(batchdatei),
                    Anfangswert(inputparams), Anfangswert(ohneuebergabe), Anfangswert(erstdoknum));
} // namespace

void Reset_KdoDatei() {
    Anfangswerte_Zurueck(anfangswerte_kdodatei);
}
KALW_MODULRESET(RESET_KDODATEI, Reset_KdoDatei)

namespace {

constexpr int32_t ZEILENSCHRITT = 100; // 0.0100 in units of 1/10000
constexpr int KODIERT_OHNEKOPF = 0;    // first byte of a coded file without header
constexpr int KODIERT_MITKOPF = 1;     // first byte of a coded file with header

// What a run leaves for the resumption of a suspended procedure (mode 1).
short kontextnr = -1; // number of the data area
bool geladen = false; // work area 34 holds a file loaded by mode 0
CKalDoc* Arb34() {
    return doktab[ARB_KDODATEI];
}

using DateiPtr = std::unique_ptr<std::FILE, kalw::DateiZu>;

// One line of the file as bytes, with its line feed; false at the end of the file.
// Bytes beyond grenze are dropped, and zulang tells that they were.
bool Lies_Zeile(std::FILE* f, bool kodiert, size_t grenze, std::string& zeile, bool& zulang) {
    zeile.clear();
    zulang = false;
    int c;
    while ((c = std::getc(f)) != EOF) {
        char16_t z = static_cast<char16_t>(c);
        if (kodiert) {
            Kodier_Zeichen(z, u'e');
            if (z == u'\r') continue;
        }
        if (zeile.size() < grenze)
            zeile += static_cast<char>(z);
        else
            zulang = true;
        if (z == u'\n') return true;
    }
    return !zeile.empty() || zulang;
}

std::u16string Als_Text(std::string_view bytes) {
    bool ok = false;
    std::u16string t = kalw::Utf8ToU16(bytes, &ok);
    return ok ? t : kalw::Latin1ToU16(bytes);
}

// Reads the file into area 34 from line number 0.0100 on. 0, or 1 after a line
// that does not fit (reported).
int Lade_Datei(std::FILE* f, const std::u16string& name, CKalDoc* arb) {
    char16_t rueck = 0;
    Kodier_Zeichen(rueck, u'0'); // the key position starts afresh for every file
    const int erstes = std::getc(f);
    bool kodiert = erstes == KODIERT_OHNEKOPF || erstes == KODIERT_MITKOPF;
    if (erstes == KODIERT_MITKOPF) {
        const int kopf = std::getc(f);
        for (int i = 0; kopf != EOF && i < kopf; ++i)
            std::getc(f);
    } else if (!kodiert) {
        std::rewind(f);
        // The byte-order mark of UTF-8 is no part of the first command.
        char bom[3] = {};
        if (std::fread(bom, 1, 3, f) != 3 || std::string_view(bom, 3) != "\xEF\xBB\xBF") std::rewind(f);
    }
    // Room for a long comment behind a command; a line is never read without bound.
    const size_t grenze = 4 * static_cast<size_t>(maxsatzlen) + 2;
    std::string bytes;
    bool zulang = false;
    int32_t zeilnum = 0;
    while (interrzaehler == 0 && Lies_Zeile(f, kodiert, grenze, bytes, zulang)) {
        std::u16string zeile = Als_Text(bytes);
        Entf_Kommentar(zeile.data());
        const int laenge = Entf_CrLf(zeile.data());
        if (zulang || laenge > maxsatzlen) {
            Meld_ERR(kalw::Str_Format(u"%s\n%s", std::u16string(Get_ResString(MELD_3060)), name));
            dmsflag = 1;
            return 1;
        }
        zeilnum += ZEILENSCHRITT;
        if (Einf_SatzMitNummer(zeilnum, zeile.c_str(), laenge, arb, SATZEND_AREA, nullptr, 0, nullptr) != 0)
            break;
    }
    return 0;
}

// Ends a run that did not get to DO: the -i state is given up, so that the
// program neither stays in command-file mode nor runs the parameters later.
int Abbruch(const char16_t* pfad, short altbatch) {
    if (!pfad) {
        inputparams.clear();
        batchmodus = 0;
    } else {
        batchmodus = altbatch;
    }
    Syhili_LadeAlleArb();
    return 1;
}

// Steps after DO, for both modes.
void Nach_Do(const char16_t* pfad, short altbatch) {
    Free_VariDataStufe();
    const bool unterbrochen = dialogmodus != 0;
    if (!unterbrochen) {
        if (geladen) {
            if (CKalDoc* arb = Arb34()) {
                arb->m_proz.alsproz = 0;
                arb->m_schliessen = 1; // the idle work closes it
                Clear_Arb(arb);
            }
            geladen = false;
        }
        prozstufe = 0;
    }
    Aktiv_Arb(focusdoknum >= 0 && focusdoknum <= ARB_PROTOKOLL ? focusdoknum : 0);
    if (!pfad) {
        Reset_ProzDatenArb();
        Syhili_LadeAlleArb();
    }
    alleupdate = 1;
    Update_AlleArb();
    if (!unterbrochen) {
        datastufe = 0;
        if (!pfad) {
            inputparams.clear();
            batchmodus = 0;
        } else {
            batchmodus = altbatch;
        }
    }
    Prot_Abschluss(2);
}

// Runs DO with the operand "34" and, for the -i file, its parameter list. 0, or 1
// when the operand does not fit the working buffer (reported).
int Starte_Do(char16_t* puffer, const char16_t* pfad, CKalDoc* datenarb) {
    const std::u16string operand =
        kalw::Str_Format(u"%d%s", ARB_KDODATEI, pfad ? std::u16string() : inputparams);
    if (operand.size() >= static_cast<size_t>(satzpuflen)) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    operand.copy(puffer, operand.size());
    puffer[operand.size()] = 0;
    Kdo_Aufruf(kdodateido, datenarb, Get_ErstesZiel(datenarb), u"DO", puffer,
               static_cast<int>(operand.size()));
    return 0;
}

struct TabPuffer {
    char16_t* p = static_cast<char16_t*>(Mem_AllocTab(2 * static_cast<size_t>(satzpuflen)));
    ~TabPuffer() {
        if (p) Mem_FreeTab(p);
    }
};

int Lauf_Laden(const char16_t* pfad) {
    const short altbatch = batchmodus;
    TabPuffer puffer;
    if (!puffer.p) return Abbruch(pfad, altbatch);

    const std::u16string name = pfad ? std::u16string(pfad) : batchdatei;
    std::u16string gefunden;
    DateiPtr datei;
    if (SuchDateiPfad(name, &gefunden, nullptr))
        datei.reset(std::fopen(kalw::NameToNative(gefunden).c_str(), "rb"));
    if (!datei) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3050), name));
        fehlerflag = 1;
        dmsflag = 1;
        return Abbruch(pfad, altbatch);
    }

    int nr = erstdoknum >= 0 ? erstdoknum : ohneuebergabe ? 0 : Get_ArbNr(nullptr);
    if (nr < 0) {
        Meld_ERRNr(MELD_3008);
        return Abbruch(pfad, altbatch);
    }
    batchmodus = 1;
    if (Create_Arb(nr) < 0) return Abbruch(pfad, altbatch);
    CKalDoc* datenarb = doktab[nr];
    Prot_Leeren(2);
    dataarbtab[0] = datenarb;
    datenarb->m_proz.alsdaten = 1;
    datastufe = 1;
    kontextnr = static_cast<short>(nr);

    if (Create_Arb(ARB_KDODATEI) < 0) {
        datenarb->m_proz.alsdaten = 0;
        datastufe = 0;
        Prot_Abschluss(2);
        return Abbruch(pfad, altbatch);
    }
    CKalDoc* arb = Arb34();
    Clear_Arb(arb);
    Hide_ArbFenster(arb, 1);
    const int rc = Lade_Datei(datei.get(), name, arb);
    datei.reset();
    datenarb->m_proz.alsdaten = 0;
    datastufe = 0;
    if (rc != 0) {
        Clear_Arb(arb);
        arb->m_schliessen = 1;
        Prot_Abschluss(2);
        return Abbruch(pfad, altbatch);
    }
    geladen = true;
    inputpfadtab[0] = gefunden;
    if (Starte_Do(puffer.p, pfad, doktab[nr]) != 0) {
        Nach_Do(pfad, altbatch);
        return 1;
    }
    Nach_Do(pfad, altbatch);
    return 0;
}

int Lauf_Fortsetzen(const char16_t* pfad) {
    const short altbatch = batchmodus;
    TabPuffer puffer;
    if (!puffer.p) return Abbruch(pfad, altbatch);
    if (kontextnr < 0 || Create_Arb(kontextnr) < 0) return Abbruch(pfad, altbatch);
    dialogfortsetz = 1;
    const int rc = Starte_Do(puffer.p, pfad, doktab[kontextnr]);
    Nach_Do(pfad, altbatch);
    return rc;
}

} // namespace

int Run_KdoDatei(int modus, const char16_t* pfad) {
    return Run_KdoDateiProz(modus, pfad);
}

int Run_KdoDateiProz(int modus, const char16_t* pfad) {
    if (modus == 1) return Lauf_Fortsetzen(pfad);
    return Lauf_Laden(pfad);
}
