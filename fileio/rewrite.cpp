// REWRITE of multi-file work areas. Each file block is copied into the staging
// area and written by WRITE, so every format and encoding WRITE knows works here
// too, and every single file is replaced atomically by the writer: a failure on
// one file leaves that file as it was and the run goes on with the next.
#include "fileio/rewrite.h"

#include "core/dateidienst.h"
#include "commands/dateiname.h"
#include "core/dateihilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/speicher.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "core/undo.h"
#include "dialogs/rewrdialoge.h"
#include "fileio/dateiatt.h"
#include "fileio/leser.h"
#include "core/satz.h"
#include "fileio/zipzugriff.h"
#include "fileio/satzformat.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "interp/satzhilf.h"
#include "interp/textoperand.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/zeit.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

using kalw::Str_Format;

// Walks the chain of a multi-file area block by block, copies the records between a begin and an
// end header into a staging area and has WRITE put them on disk, under the file's own name or in a
// target directory. Without a directory, a block equal to its file on disk is skipped. RewriteLauf
// carries the totals, the overwrite answer and the current headers through the run, and a failed
// block can be copied with its headers into an error area. The two counters are zeroed before each
// WRITE call and read after it.
int64_t schreibsaetze = 0, schreibbytes = 0;

namespace {

constexpr std::u16string_view BEG_AUF = openheaderbeg;
constexpr std::u16string_view BEG_ZU = openheaderbegzu;
constexpr std::u16string_view END_AUF = openheaderend;
// Taken from the end marker but also used to cut the name out of a begin header, so both opening
// markers must have the same length.
constexpr int MARKE_LEN = openheaderendlen;
constexpr int ZIELNAME_MAX = 256; // target names and directories, with the terminator
constexpr int32_t ZEILNUM_EINS = 10000;

bool BeginntMit(std::u16string_view text, std::u16string_view marke) {
    return text.size() >= marke.size() && text.substr(0, marke.size()) == marke;
}

// Working buffers of the buffer table, given back on every way out.
struct Puffer {
    std::vector<char16_t*> p;
    explicit Puffer(int anzahl) {
        for (int i = 0; i < anzahl; ++i) {
            // One element more than satzpuflen, for the zero that SatzText sets behind a text of
            // full length.
            auto* b = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * (static_cast<size_t>(satzpuflen) + 1)));
            // A failed allocation stops the loop and leaves p shorter than anzahl, so the caller
            // must test p.size() before it uses an index.
            if (!b) break;
            p.push_back(b);
        }
    }
    ~Puffer() {
        for (char16_t* b : p)
            Mem_FreeTab(b);
    }
    // A copy would hold the same pointers and give each buffer back twice.
    Puffer(const Puffer&) = delete;
    Puffer& operator=(const Puffer&) = delete;
};

// The record's text, or an empty view for a record without one.
std::u16string_view SatzText(const FarRef& r, CKalDoc* area, char16_t* puffer, int laenge) {
    // The view points into puffer and lasts only until that buffer is filled again. An empty
    // record, a placeholder, a length above satzpuflen and a failed read all give the same empty
    // view.
    if (laenge <= 0 || laenge > satzpuflen) return {};
    if (Get_SatzText(r, area, puffer) != 0) return {};
    puffer[laenge] = 0;
    return std::u16string_view(puffer, static_cast<size_t>(laenge));
}

void Prot(std::u16string_view text, int modus) {
    Prot_Text(text.data(), static_cast<int>(text.size()), modus);
}

void ProtNr(int nr, int modus) {
    Prot(Get_ResString(nr), modus);
}

// The state of one run.
struct RewriteLauf {
    CKalDoc* doc = nullptr;
    long geschrieben = 0, nichtueberschrieben = 0, ungeaendert = 0, fehler = 0;
    bool fehlerflag = false;
    int ueberschreibzustand = 0; // 0 ask, 1 yes to all, 2 no to all
    bool ueberschreiben = false;
    // Stays -1 when the command names no error area; failures are then only counted and logged.
    int fehlerarb = -1;
    int fehlerarbzustand = 0; // 0 not used yet, 1 in use, 2 refused
    // Number of the next record in the error area. It runs on across failed files, so their blocks
    // follow one another instead of colliding.
    int32_t fehlerzeile = ZEILNUM_EINS;
    // Headers of the block in hand, position and text: Fehler_Datei copies them around the
    // records, and Rewrite_SetzeCrea updates them after a write.
    FarRef begpos = nullref;
    std::u16string begtext, endtext;
    FarRef endpos = nullref;
};

// A file that could not be written: counted, reported and copied into the error area.
void Fehler_Datei(RewriteLauf& l, const std::u16string& name, CKalDoc* staging, char16_t* puffer,
                  bool zeileoffen) {
    ++l.fehler;
    l.fehlerflag = true;
    dmsflag = 1;
    // With zeileoffen set the caller has already logged the name, and it must not appear twice.
    if (!zeileoffen) {
        ProtNr(MELD_3439, 0);
        Prot(name, 0);
    }
    ProtNr(MELD_3435, 1);
    if (l.fehlerarb < 0 || l.fehlerarbzustand == 2) return;
    if (l.fehlerarbzustand == 0) {
        // An existing area is cleared only after a yes. Any other answer sets state 2, which holds
        // for the rest of the run, so the question comes at most once.
        if (CKalDoc* f = doktab[l.fehlerarb]) {
            if (Frage_ArbUeberschreib(f) != kalw::ID_YES) {
                l.fehlerarbzustand = 2;
                return;
            }
            Clear_Arb(f);
        }
        Create_Arb(l.fehlerarb);
        if (!doktab[l.fehlerarb]) {
            l.fehlerarbzustand = 2;
            return;
        }
        l.fehlerarbzustand = 1;
    }
    CKalDoc* f = doktab[l.fehlerarb];
    // Begin header, records, end header: the block keeps the form it has in the source area.
    Rewrite_KopiereFehler(l.begtext.c_str(), l.begpos, f, l.doc, l.fehlerzeile);
    l.fehlerzeile += ZEILNUM_EINS;
    for (FarRef r = staging->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, staging, nullptr)) {
        const SatzKopf* k = Get_Satz(r, staging);
        if (!k || k->laenge < 0) continue;
        // The copy is terminated even for an empty record, whose view has no data pointer to pass
        // on.
        const std::u16string text(SatzText(r, staging, puffer, k->laenge));
        Rewrite_KopiereFehler(text.c_str(), r, f, staging, l.fehlerzeile);
        l.fehlerzeile += ZEILNUM_EINS;
    }
    Rewrite_KopiereFehler(l.endtext.c_str(), l.endpos, f, l.doc, l.fehlerzeile);
    l.fehlerzeile += ZEILNUM_EINS;
}

// The file's modification time in seconds since 1970 (the unit of crea=); 0 when unknown.
int64_t DateiSekunden(const std::u16string& name) {
    kalw::DateiInfo info;
    // On 0 Ausf_Rewrite leaves the crea= values of the headers as they were.
    if (kalw::Datei_GetInfo(name, info) != 0) return 0;
    return info.aenderung.sek;
}

// The record at r, or the next one that carries text (placeholders are passed over).
FarRef Mit_Text(FarRef r, CKalDoc* area) {
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, area);
        // A header that cannot be resolved also ends the walk and its reference is returned, so
        // the caller must resolve it again and test for null. Length 0 is an ordinary empty record
        // and is not passed over.
        if (!k || k->laenge >= 0) break;
        r = Get_NextSatz(r, area, nullptr);
    }
    return r;
}

// The record-end mode of one file of the area, from the ends its records were
// read with: one kind for all gives that mode, several kinds the mixed mode;
// records without an end of their own (added ones) leave it to the area's mode.
unsigned char Datei_Satzende(CKalDoc* staging, unsigned char arbmodus) {
    int art = -1; // the one end kind met so far; -2 several
    for (FarRef r = staging->m_liste.erstsatz; !Ref_Null(r) && art != -2;
         r = Get_NextSatz(r, staging, nullptr)) {
        const SatzKopf* k = Get_Satz(r, staging);
        if (!k) break;
        if (k->satzende != SATZEND_DOS && k->satzende != SATZEND_UNIX && k->satzende != SATZEND_MAC) continue;
        // Ends DOS, none, DOS give RECEND_DOS; DOS followed by UNIX gives -2, which stops the walk
        // and becomes RECEND_MIXED.
        if (art == -1)
            art = k->satzende;
        else if (art != k->satzende)
            art = -2;
    }
    switch (art) {
    case SATZEND_DOS:
        return RECEND_DOS;
    case SATZEND_UNIX:
        return RECEND_UNIX;
    case SATZEND_MAC:
        return RECEND_MAC;
    case -2:
        return RECEND_MIXED;
    default:
        return arbmodus;
    }
}

// Whether the file begins with the byte-order mark of its encoding modus, so that
// the rewrite keeps the mark or leaves it out as the file had it; HEADER_DEFAULT
// for a CHAR file and a file that cannot be read.
unsigned char Datei_Kopf(const std::u16string& name, char16_t modus) {
    // modus is the digit after modus= in the begin header: 2 goes with the UTF-8 mark, 3 and 4
    // with the big-endian and little-endian UTF-16 marks.
    const std::string_view bom = modus == u'2'   ? "\xEF\xBB\xBF"
                                 : modus == u'3' ? "\xFE\xFF"
                                 : modus == u'4' ? "\xFF\xFE"
                                                 : "";
    if (bom.empty()) return HEADER_DEFAULT;
    std::ifstream f(kalw::NameToNative(name), std::ios::binary);
    if (!f) return HEADER_DEFAULT;
    const auto n = static_cast<std::streamsize>(bom.size());
    char anfang[3] = {};
    f.read(anfang, n);
    // A file shorter than its mark counts as having none: an empty UTF-8 file delivers 0 of 3
    // bytes and gives HEADER_OFF.
    return f.gcount() == n && std::string_view(anfang, bom.size()) == bom ? HEADER_ON : HEADER_OFF;
}

// A multi-file area: at least two records, the first a complete begin record,
// and the store's own test of its first and last records.
bool Ist_MultiArb(CKalDoc* doc, char16_t* puffer) {
    if (!doc || doc->m_liste.satzanz < 2) return false;
    const FarRef erst = Get_ErsterSatz(doc);
    const SatzKopf* k = Get_Satz(erst, doc);
    if (!k || k->laenge < 2 * MARKE_LEN) return false;
    const std::u16string_view t = SatzText(erst, doc, puffer, k->laenge);
    if (!BeginntMit(t, BEG_AUF) || !t.ends_with(BEG_ZU)) return false;
    // Check_MultiFile is asked only after the tests on the first record have passed. puffer then
    // holds that record's text.
    return Check_MultiFile(doc) == 1;
}

} // namespace

// Command entry: takes the area from the target and leaves the null test to Ist_MultiArb.
int Kdo_Rewrite(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    return Ausf_Rewrite(doc, ziel.Sicht(), kdowort, text, laenge);
}

// Returns 1 when buffers, operands or temporary areas fail before the first block is handled,
// otherwise 0. Single files that failed do not change the result; they show in dmsflag, the log
// and the closing message.
int Ausf_Rewrite(CKalDoc* doc, KdoZiel*, const char16_t*, char16_t* text, int laenge) {
    Puffer puf(6);
    if (puf.p.size() < 6) return 1;
    char16_t* satzpuf = puf.p[0];

    if (!Ist_MultiArb(doc, satzpuf)) {
        Meld_ERRNr(MELD_3079);
        return 0;
    }
    // Datei_Satzende falls back on this mode for blocks whose records have no end of their own, so
    // it must not stay 0.
    if (doc->m_formstand.satzende == 0) doc->m_formstand.satzende = RECEND_UNIX;
    ProtNr(MELD_3425, 1);

    RewriteLauf l;
    l.doc = doc;
    std::u16string verz;
    bool struktur = false;
    if (text && laenge > 0) {
        std::u16string arg(text, static_cast<size_t>(laenge));
        // The operand is a directory, an optional ,S and an optional bracket with a number. A
        // quoted /tmp/out followed by ,S(5 gives verz /tmp/out/, struktur set and fehlerarb 5.
        const size_t klammer = arg.find(u'(');
        std::u16string nach;
        if (klammer != std::u16string::npos) {
            nach = arg.substr(klammer + 1);
            arg.resize(klammer);
        }
        // The directory is a text operand: quoted, or a string variable, which the
        // REWRITE dialog writes unquoted.
        if (!arg.empty() && (arg[0] == quotezeichen[0] || arg[0] == variablesign[0])) {
            short len = 0;
            const char16_t* ende = nullptr;
            char16_t* op = puf.p[1];
            if (Ausw_TextOperand(arg.c_str(), op, &len, &ende, doc, 1, 0) < 0 || len <= 0) {
                Meld_ERRNr(MELD_3021);
                return 1;
            }
            op[len] = 0;
            char16_t name[DATEINAME_LEN];
            Copy_FileName(name, op);
            verz = name;
            // The directory is tested without trailing slashes and gets exactly one back, so that
            // names can simply be appended: /tmp// becomes /tmp and then /tmp/. A lone / stays.
            while (verz.size() > 1 && verz.back() == u'/')
                verz.pop_back();
            if (Check_Verzeichnis(verz, false, VERZ_FRAGEN | VERZ_MELDEN) != 0) return 1;
            if (verz.back() != u'/') verz += u'/';
            // Offset in arg where the directory operand ended; the ,S is accepted only directly
            // there.
            const size_t rest = static_cast<size_t>(ende - arg.c_str());
            if (rest + 1 < arg.size() && arg[rest] == u',' && (arg[rest + 1] == u'S' || arg[rest + 1] == u's'))
                struktur = true;
        }
        if (klammer != std::u16string::npos) {
            // A missing number is refused like a wrong one: area 0 is no default.
            size_t i = 0;
            long n = 0;
            // The bound on n ends the loop before a long row of digits could overflow it; such a
            // number is then refused below.
            while (i < nach.size() && nach[i] >= u'0' && nach[i] <= u'9' && n <= ARB_USERANZ)
                n = n * 10 + (nach[i++] - u'0');
            // The area being rewritten is refused as its own error area, because Fehler_Datei
            // would clear the very records this run walks.
            if (i == 0 || n >= ARB_USERANZ || n == doc->m_doknum) {
                Meld_ERRNr(MELD_3021);
                return 1;
            }
            l.fehlerarb = static_cast<int>(n);
        }
    }

    // Both areas serve the whole run. Rewrite_HoleDatei and Rewrite_Vergleich clear them at the
    // start of each call, so nothing carries over from the file before.
    Create_Arb(ARB_REWRVERGLEICH);
    Create_Arb(ARB_REWRSTAGING);
    CKalDoc* vergleich = doktab[ARB_REWRVERGLEICH];
    CKalDoc* staging = doktab[ARB_REWRSTAGING];
    if (!vergleich || !staging) {
        Meld_ERR(u"Cannot create temporary work area");
        return 1;
    }

    bool abbruch = false;
    FarRef r = doc->m_liste.erstsatz;
    while (!Ref_Null(r) && !abbruch) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const int len = k->laenge;
        if (len < 0) {
            r = Get_NextSatz(r, doc, nullptr);
            continue;
        }
        const std::u16string satz(SatzText(r, doc, satzpuf, len));
        // The end header of a copied block is skipped further down, so one met here has no usable
        // begin header before it. It is noted and passed over.
        if (BeginntMit(satz, END_AUF)) {
            l.endtext = satz;
            l.endpos = r;
            r = Get_NextSatz(r, doc, nullptr);
            continue;
        }
        // Records outside a block belong to no file and are not written.
        if (!BeginntMit(satz, BEG_AUF)) {
            r = Get_NextSatz(r, doc, nullptr);
            continue;
        }
        l.begpos = r;
        l.begtext = satz;
        const size_t modpos = satz.find(u" modus=");
        // The 7 is the length of the searched text with its blank: modus=2 gives the character 2.
        // Without the field modus is a blank, which Rewrite_SchreibDatei writes as CHAR.
        const char16_t modus = modpos != std::u16string::npos && modpos + 7 < satz.size() ? satz[modpos + 7] : u' ';
        const size_t groesse = satz.find(u" size=");
        // Marker and blank must fit before size=. A header whose information is only a directory,
        // as Get_OpenHeader builds it when the file's data cannot be had, normally ends here, and
        // its records are then passed over singly.
        if (groesse == std::u16string::npos || groesse < static_cast<size_t>(MARKE_LEN) + 1) {
            Meld_ERR(u"Open-Header incorrect");
            Prot(u"Open-Header incorrect", 1);
            r = Get_NextSatz(r, doc, nullptr);
            continue;
        }
        // The name lies between the marker's blank and the blank before size=, so it may contain
        // blanks itself. With a marker of 3 characters and size= found at 14, it is the 10
        // characters from position 4.
        const std::u16string name = satz.substr(MARKE_LEN + 1, groesse - MARKE_LEN - 1);

        int anzahl = 0;
        FarRef endpos = nullref;
        if (Rewrite_HoleDatei(r, puf.p[1], &endpos, &anzahl, doc, staging) != 0) {
            Meld_ERR(u"Cannot copy new records to temporary work area");
            return 0;
        }
        if (const SatzKopf* e = Get_Satz(endpos, doc)) l.endtext = SatzText(endpos, doc, satzpuf, e->laenge);
        l.endpos = endpos;
        // The walk moves on before the block is judged or written, so each continue below already
        // stands behind this block.
        r = Get_NextSatz(endpos, doc, nullptr);

        std::u16string ziel;
        bool zeileoffen = false;
        bool schreiben = true;
        if (!verz.empty()) {
            if (struktur) {
                // With ,S the source path is rebuilt under the target: /a/b.txt and /out/ give
                // /out/a/b.txt. The leading slashes go because verz already ends in one.
                std::u16string_view rest = name;
                while (!rest.empty() && rest.front() == u'/')
                    rest.remove_prefix(1);
                if (verz.size() + rest.size() < ZIELNAME_MAX) ziel = verz + std::u16string(rest);
            }
            // Reached without ,S and also when the rebuilt path would be too long; then only the
            // name part goes into the directory. If that does not fit either, the file counts as
            // failed.
            if (ziel.empty()) {
                PfadTeile teile;
                if (Split_PathName(name, teile) == 0 && !teile.name.empty() &&
                    verz.size() + teile.name.size() < ZIELNAME_MAX)
                    ziel = verz + teile.name;
            }
            if (ziel.empty()) {
                Fehler_Datei(l, name, staging, satzpuf, false);
                continue;
            }
            ProtNr(MELD_3439, 0);
            Prot(name, 0);
            ProtNr(MELD_3438, 0);
            Prot(ziel, 0);
            zeileoffen = true;
            // Starts as a refusal, so that state 2 leaves the file alone without asking.
            int antwort = 7;
            if (l.ueberschreibzustand == 1) {
                antwort = 6;
                l.ueberschreiben = true;
            } else if (l.ueberschreibzustand == 0) {
                antwort = Frage_RewriteUeberschreib(ziel);
                if (antwort == REWR_JAALLE) {
                    l.ueberschreibzustand = 1;
                    l.ueberschreiben = true;
                    antwort = 6;
                } else if (antwort == REWR_NEINALLE) {
                    l.ueberschreibzustand = 2;
                }
            }
            if (antwort != 6) {
                schreiben = false;
                l.ueberschreiben = false;
                ProtNr(MELD_3427, 1);
                ++l.nichtueberschrieben;
                // Cancelling counts this file as not overwritten and ends the loop through
                // abbruch, not by a return, so the cleanup and the totals still run.
                if (antwort == kalw::ID_CANCEL) {
                    ProtNr(MELD_3428, 1);
                    abbruch = true;
                }
            }
        } else {
            ziel = name;
            l.ueberschreiben = true;
            // Only REWR_GLEICH skips the file. Read errors and a missing name give other codes, so
            // a file that cannot be read back is still handed to WRITE.
            if (Rewrite_Vergleich(name, puf.p[2], puf.p[3], vergleich, staging) == REWR_GLEICH) {
                ++l.ungeaendert;
                continue;
            }
            ProtNr(MELD_3439, 0);
            Prot(name, 0);
            zeileoffen = true;
        }
        if (!schreiben) continue;

        staging->m_format.code = doc->m_format.code;
        // Each file keeps its own record ends, whatever the other files of the area have.
        staging->m_formstand.satzende = Datei_Satzende(staging, doc->m_formstand.satzende);
        int64_t saetze = 0, bytes = 0;
        // The mark is looked up in name, not ziel: a copy in another directory follows the file
        // the block came from. The argument is evaluated before the call, so the old file is read
        // before WRITE can replace it.
        if (Rewrite_SchreibDatei(staging, ziel, l.ueberschreiben, &saetze, &bytes, modus,
                                 Datei_Kopf(name, modus)) != 0) {
            Fehler_Datei(l, name, staging, satzpuf, zeileoffen);
            continue;
        }
        Prot(Str_Format(Get_ResString(MELD_3426), saetze, bytes), 1);
        ++l.geschrieben;
        // Merke_DateiZeit stands first so that it runs for copies too. The headers change only
        // when the file was rewritten in place; after a copy they still describe the source file.
        if (Merke_DateiZeit(ziel, staging) == 0 && verz.empty()) {
            const int64_t sek = DateiSekunden(ziel);
            if (sek) {
                Rewrite_SetzeCrea(l.begpos, satzpuf, sek, doc);
                Rewrite_SetzeCrea(l.endpos, satzpuf, sek, doc);
            }
        }
    }

    if (l.fehlerarbzustand == 1 && doktab[l.fehlerarb]) doktab[l.fehlerarb]->Reset_Modif();
    for (CKalDoc* a : {vergleich, staging}) {
        a->Reset_Modif();
        Clear_Arb(a);
        a->m_schliessen = 1;
    }
    // A failed file leaves the area marked as modified, since its records did not reach the disk.
    if (l.fehlerflag) {
        ProtNr(MELD_3424, 1);
        Meld_ERRNr(MELD_3078);
    } else {
        doc->Reset_Modif();
    }
    const std::pair<long, int> summe[] = {{l.geschrieben, MELD_3430},
                                          {l.nichtueberschrieben, MELD_3431},
                                          {l.ungeaendert, MELD_3432},
                                          {l.fehler, MELD_3433}};
    // Totals of zero are left out of the log.
    for (const auto& [zahl, nr] : summe)
        if (zahl > 0) Prot(Str_Format(Get_ResString(nr), zahl), 1);
    if (l.fehler > 0) dmsflag = 1;
    ProtNr(MELD_3434, 1);
    return 0;
}

int Rewrite_SchreibDatei(CKalDoc* staging, const std::u16string& ziel, int ueberschreiben, int64_t* saetze,
                         int64_t* bytes, char16_t modus, unsigned char kopf) {
    std::u16string kodierung = modus == u'2'   ? u"UTF"
                               : modus == u'3' ? u"UCB"
                               : modus == u'4' ? u"UCL"
                                               : u"CHAR";
    // HEADER_DEFAULT adds neither word and leaves the choice to WRITE.
    if (kopf == HEADER_ON) kodierung += u"HEA";
    if (kopf == HEADER_OFF) kodierung += u"NOHEA";
    // A quote inside the name is doubled, so the name stays one literal and no
    // part of it is taken for WRITE's range or options.
    std::u16string literal;
    for (char16_t c : ziel) {
        literal += c;
        if (c == quotezeichen[0]) literal += c;
    }
    // If the quote is ', the target /tmp/a'b with overwriting, modus 2 and HEADER_ON gives
    // '/tmp/a''b'OUTFHEA.
    std::u16string kdo = Str_Format(u"%s%s%s%s%s", quotezeichen, literal, quotezeichen,
                                    ueberschreiben ? u"O" : u"", kodierung);
    // The staging area is nobody's file: WRITE must not take it for its own.
    staging->m_dateiname.clear();
    // Zeroed first, so that a WRITE that fails early does not hand back the counts of the file
    // before.
    schreibsaetze = schreibbytes = 0;
    const int rc = Kdo_Aufruf(Kdo_Write, staging, Get_ErstesZiel(staging), u"WRITE", kdo.data(),
                              static_cast<int>(kdo.size()));
    // Cleared again so that no name from this call is left for the next file.
    staging->m_dateiname.clear();
    if (saetze) *saetze = schreibsaetze;
    if (bytes) *bytes = schreibbytes;
    return rc;
}

int Rewrite_HoleDatei(const FarRef& beg, char16_t* puffer, FarRef* endpos, int* anzahl, CKalDoc* quelle,
                      CKalDoc* staging) {
    // Returns 0 with *endpos on the end header, 1 when the chain ends without a record, 2 when
    // memory runs out, and 3 when the chain breaks off after records or a header cannot be
    // resolved. *endpos is set only on 0.
    Clear_Arb(staging);
    *anzahl = 0;
    FarRef r = Get_NextSatz(beg, quelle, nullptr);
    while (true) {
        if (Ref_Null(r)) return *anzahl > 0 ? 3 : 1;
        const SatzKopf* k = Get_Satz(r, quelle);
        if (!k) return 3;
        const int len = k->laenge < 0 ? 0 : k->laenge;
        // Length and record end are taken before SatzText runs, because resolving another
        // reference can invalidate k.
        const uint8_t satzende = k->satzende;
        const std::u16string_view text = SatzText(r, quelle, puffer, len);
        if (BeginntMit(text, END_AUF)) {
            *endpos = r;
            return 0;
        }
        ++*anzahl;
        const FarRef t = Mem_StoreText(text.data(), len, staging);
        SatzKopf* neu = nullptr;
        // A null text reference means failure only for a length above 0; an empty record needs no
        // cells.
        const FarRef n = Ref_Null(t) && len > 0 ? nullref : Mem_AllocSatz(staging, &neu);
        if (Ref_Null(n) || !neu) {
            // Without a record header nothing would own the stored text, so its cells go back
            // here.
            if (!Ref_Null(t)) Mem_FreeZellen(t, len, staging);
            return 2;
        }
        neu->text = t;
        neu->laenge = static_cast<int16_t>(len);
        Einf_Satz(staging, 2, n, nullref);
        // The header is resolved afresh, as neu need not be valid after the insertion. Line
        // numbers run in steps of 10000, so the third record gets 30000.
        if (SatzKopf* e = Get_Satz(n, staging)) {
            e->zeilnum = *anzahl * ZEILNUM_EINS;
            e->satzende = satzende;
        }
        r = Get_NextSatz(r, quelle, nullptr);
    }
}

int Rewrite_Vergleich(const std::u16string& name, char16_t* puf1, char16_t* puf2, CKalDoc* vergleich,
                      CKalDoc* staging) {
    if (name.empty()) return REWR_KEINNAME;
    Clear_Arb(vergleich);
    ZipName zip;
    // Marks the read as internal, which keeps the file out of the last-used list. It must be reset
    // on both branches before a return, hence the result is collected in rc.
    internlesen = 1;
    int rc = 0;
    if (Zip_SplitName(name, &zip)) {
        // The element is read straight into the comparison area.
        if (Zip_ReadElement(zip, vergleich, u'R', 0, 0, 0) != 0) rc = REWR_ZIPFEHLER;
    } else {
        ReadFileParams p;
        p.name = name;
        p.doc = vergleich;
        p.encoding = 0;
        p.modus = u'R';
        p.inputkind = u' ';
        const short lese = Read_FileData(p);
        if (lese != 0) rc = REWR_LESEFEHLER;
    }
    internlesen = 0;
    if (rc) return rc;
    // Unequal counts settle the matter before a text is fetched.
    if (vergleich->m_liste.satzanz != staging->m_liste.satzanz) return REWR_ANZAHL;
    FarRef a = vergleich->m_liste.erstsatz, b = staging->m_liste.erstsatz;
    for (int64_t i = 0; i < staging->m_liste.satzanz; ++i) {
        a = Mit_Text(a, vergleich);
        b = Mit_Text(b, staging);
        if (Ref_Null(a) && Ref_Null(b)) return REWR_BEIDEENDE;
        if (Ref_Null(a) || Ref_Null(b)) return REWR_EINESENDE;
        // Values are taken at once: a paged header is valid only until the next resolution.
        const SatzKopf* ka = Get_Satz(a, vergleich);
        if (!ka) return REWR_EINESENDE;
        const int la = ka->laenge;
        const uint8_t ea = ka->satzende;
        const SatzKopf* kb = Get_Satz(b, staging);
        if (!kb) return REWR_EINESENDE;
        const int lb = kb->laenge;
        if (la != lb) return REWR_LAENGE;
        // A change of record ends alone counts as a difference, so such a file is written even
        // when its texts are equal.
        if (ea != kb->satzende) return REWR_SATZENDE;
        // Two buffers are needed because both views are alive during the comparison; with one, the
        // second text would overwrite the first.
        if (la > 0 && SatzText(a, vergleich, puf1, la) != SatzText(b, staging, puf2, lb)) return REWR_TEXT;
        a = Get_NextSatz(a, vergleich, nullptr);
        b = Get_NextSatz(b, staging, nullptr);
    }
    return REWR_GLEICH;
}

void Rewrite_SetzeCrea(const FarRef& pos, char16_t* puffer, int64_t zeit, CKalDoc* area) {
    SatzKopf* k = Get_Satz(pos, area);
    if (!k || k->laenge <= 0) return;
    const int len = k->laenge;
    std::u16string text(SatzText(pos, area, puffer, len));
    const size_t crea = text.find(u"crea=");
    // crea= has 5 characters and its value 10 digits. A header without the field, or with a
    // shortened one, stays unchanged.
    if (crea == std::u16string::npos || crea + 5 + 10 > text.size()) return;
    const std::u16string wert = Str_Format(u"%.10I64d", zeit);
    // Ten characters replace ten, so the record length stays right: 999 is written as 0000000999.
    // The zero padding is what keeps the width.
    text.replace(crea + 5, 10, wert.substr(0, 10));
    // The new text is stored before the old one is released; if memory runs out, the record keeps
    // its old text.
    const FarRef neu = Mem_StoreText(text.data(), len, area);
    if (Ref_Null(neu)) return;
    // Storing the text may have invalidated k, so the header is resolved again before it is
    // changed.
    k = Get_Satz(pos, area);
    if (!k) return;
    const FarRef alt = k->text;
    k->text = neu;
    // A text of kind TEXT_DATEI is not given back to the cell store; other texts are freed with
    // the unchanged length.
    if (Ref_Art(alt) != TEXT_DATEI) Mem_FreeZellen(alt, len, area);
}

int Rewrite_KopiereFehler(const char16_t* text, const FarRef& quelle, CKalDoc* fehlerarb, CKalDoc* quellarb,
                          int32_t zeilnum) {
    const SatzKopf* k = Get_Satz(quelle, quellarb);
    // The header's length wins, as it also covers a text containing a zero character. The text is
    // measured only when the position has no header.
    const int len = k ? std::max<int>(k->laenge, 0) : static_cast<int>(std::char_traits<char16_t>::length(text));
    const int satzende = k ? k->satzende : 0;
    // Undo is off only for this insertion, and the former value returns, so a caller that had
    // already switched it off keeps it off.
    const unsigned char vorher = undoaus;
    undoaus = 1;
    Einf_SatzMitNummer(zeilnum, text, len, fehlerarb, satzende, nullptr, 0, nullptr);
    undoaus = vorher;
    return 0;
}

int Frage_RewriteUeberschreib(const std::u16string& ziel) {
    // Both early ways out answer yes without a dialog: when questions answer themselves, and when
    // no file data can be had for the target, as with a name not yet in use.
    if (Frage_Selbstbeantwortet()) return kalw::ID_YES;
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(ziel, info) != 0) return kalw::ID_YES;
    CRewrOvr frage;
    frage.m_text = Str_Format(Get_ResString(MELD_3067), Kuerz_Pfad(ziel, 70));
    const int antwort = frage.DoModal();
    switch (antwort) {
    case kalw::ID_YES:
    case kalw::ID_NO:
    case REWR_JAALLE:
    case REWR_NEINALLE:
        return antwort;
    default:
        // Escape and the window's close button end the run as Abbrechen does.
        return kalw::ID_CANCEL;
    }
}
