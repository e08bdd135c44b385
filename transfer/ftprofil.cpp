// Transfer profiles in the settings store, plain and scrambled.
#include "transfer/ftprofil.h"

#include "core/codetab.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/modulreset.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>

namespace {

// The position is the type number and must agree with the FTTYP constants and with TYPPORTS below.
// The names themselves are written to the settings as "Profiltyp", so a changed spelling would
// make stored profiles lose their type.
constexpr std::array<std::u16string_view, FTPROF_TYPANZAHL> TYPNAMEN = {
    u"openFT_BS2", u"openFT_UNIX", u"FTP_BS2",  u"FTP_UNIX",
    u"FTP_POSIX",  u"FTP_MVS",     u"FTP_OMVS", u"FTP_SSH"};
constexpr std::array<int, FTPROF_TYPANZAHL> TYPPORTS = {102, 1100, 21, 21, 21, 21, 21, 22};

// The built-in key of the maintenance passwords. Its values never change:
// stored passwords must stay readable.
constexpr std::array<unsigned char, FTPROF_SCHLUESSEL_LAENGE> EINGEBAUT = {
    0x4B, 0x19, 0xA7, 0x3E, 0xD2, 0x68, 0x05, 0xF1, 0x9C, 0x37, 0x82, 0x5D, 0xE9, 0x14, 0xB6, 0x6A, 0x21,
    0xCF, 0x73, 0x08, 0x95, 0x4E, 0xBA, 0x2C, 0xE0, 0x57, 0x11, 0x8D, 0xF6, 0x3A, 0x64, 0xC8, 0x0F, 0x9B,
    0x42, 0xDD, 0x76, 0x1E, 0xAB, 0x50, 0xE7, 0x2A, 0x85, 0xC3, 0x39, 0x7F, 0x06, 0xB1, 0x5C, 0xD9};

// Slot 0 belongs to no level; FtProf_Schluessel hands it out for a level outside 1 to 3.
std::array<FtProfSchluessel, 4> schluessel; // index 1 to 3

// Overwrites the characters before clearing, because clear() alone leaves them in memory.
// OPENSSL_cleanse is used since a plain memset before the release could be optimised away.
void Wischen(std::u16string& s) {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

// A decimal number as the settings hold it: optional sign, digits; anything else ends it.
int FtProf_Zahl(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) minus = s[i++] == u'-';
    long long wert = 0;
    for (; i < s.size() && Ist_Ziffer(s[i]); ++i) {
        wert = wert * 10 + (s[i] - u'0');
        if (wert > 0x7FFFFFFF) break;
    }
    return static_cast<int>(minus ? -wert : wert);
}

std::u16string FtProf_ZahlText(int wert) {
    return kalw::AsciiToU16(std::to_string(wert));
}

// A Profiltyp value: a number of older settings files or a type name.
int FtProf_TypLesen(std::u16string_view wert) {
    // The numbers of older files follow another order than TYPNAMEN, hence the separate table: "4"
    // means FTTYP_FTP_MVS, while position 4 in TYPNAMEN is "FTP_POSIX".
    if (!wert.empty() && Ist_Ziffer(wert[0])) return FtProf_AltTyp(wert);
    return FtProf_TypIndex(wert);
}

// A stored "SicherUeberschreiben": 0 or 1 as written, the type's default when absent.
int FtProf_SicherLesen(std::u16string_view wert, int typ) {
    // An empty text and "0" differ here: "0" is a choice of the user and stays off even where the
    // type's default is on.
    if (wert.empty()) return FtProf_SicherVorgabe(typ);
    return FtProf_Zahl(wert) != 0 ? 1 : 0;
}

std::u16string Gross(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r)
        c = Gross_Uni(c);
    return r;
}

// The file a write on the level goes to (as the settings store chooses it).
const std::u16string& FtProf_DateiDerEbene(int ebene) {
    // Level 0 goes to the private file when there is one, else to the standard file. Level 1
    // without a private file has no path, and the caller then does nothing.
    static const std::u16string leer;
    if ((ebene == 0 || ebene == 1) && !prvinifile.empty()) return prvinifile;
    if (ebene == 0 || ebene == 2) return standardinifile;
    if (ebene == 3) return systeminifile;
    return leer;
}

// A settings file that holds a profile is readable by its owner only: it may
// hold logon passwords. The store keeps a file's mode when it rewrites it.
void FtProf_DateiSchuetzen(int ebene) {
    const std::u16string& pfad = FtProf_DateiDerEbene(ebene);
    if (!pfad.empty()) ::chmod(kalw::NameToNative(pfad).c_str(), 0600);
}

// Decides the storage layout everywhere in this module: a level with a key holds its profiles as
// scrambled records under scrambled section names, a level without one holds plain keys. Level 0
// has no key of its own.
bool HatSchluessel(int ebene) {
    return ebene >= 1 && ebene <= 3 && !schluessel[ebene].aktuell.empty();
}

void FtProf_Reset() {
    FtProf_SchluesselLoeschen();
    ftprofilwahl = FtProfilWahl{};
}
KALW_MODULRESET(RESET_FTPROFIL, FtProf_Reset);

} // namespace

// ---- the profile object

CFtProf::CFtProf() : m_stdcode(codeebcdic8) {}

CFtProf::~CFtProf() {
    Passwoerter_Loeschen();
}

void CFtProf::Passwoerter_Loeschen() {
    Wischen(m_logonpass);
    Wischen(m_filepass);
    Wischen(m_execpass);
}

// Derives both switches and the byte from the hex text, so m_leerersatz is the one value that
// counts. "40" gives 64; of a longer text the last two digits remain, since each step keeps eight
// bits. Reading stops at the first character that is no hex digit.
void CFtProf::Ersatz_Uebernehmen() {
    if (m_leerersatz.empty()) {
        m_blesen = m_bschreiben = 0;
        m_ersatzbyte = 0;
        return;
    }
    m_blesen = m_bschreiben = 1;
    int wert = 0;
    for (char16_t c : m_leerersatz) {
        const int h = Hex_Wert(c);
        if (h < 0) break;
        wert = (wert * 16 + h) & 0xFF;
    }
    m_ersatzbyte = static_cast<unsigned char>(wert);
}

// A single level with a key is read in scrambled form only, with no fall back to plain keys. Level
// 0 tries the levels with keys in the order 1, 2, 3 and turns to the plain keys when none of them
// holds the profile.
void CFtProf::LeseProfil(int ebene) {
    if (ebene >= 1 && ebene <= 3) {
        if (HatSchluessel(ebene)) {
            LeseProfilHex(m_profilname, ebene);
            return;
        }
    } else if (ebene == 0) {
        // Only result 2, no key or no record, lets the search go on; running out of memory ends it
        // as a found profile does.
        for (int e = 1; e <= 3; ++e)
            if (HatSchluessel(e) && LeseProfilHex(m_profilname, e) != 2) return;
    }
    LesePlain(ebene);
}

void CFtProf::LesePlain(int ebene) {
    auto lies = [&](const char16_t* key, const char16_t* vorgabe) {
        return FtProf_LeseKey(m_profilname, key, vorgabe, ebene);
    };
    // The presence of "StdCode" tells the two layouts apart, because "FTName" holds the partner in
    // the older one and the name in the newer one. SchreibPlain therefore has to write "StdCode"
    // with each profile.
    const int stdcode = FtProf_Zahl(lies(u"StdCode", u"-1"));
    if (stdcode == -1) {
        // Older layout: the partner under "FTName", the name under "FTVal".
        m_ftpartner = lies(u"FTName", u"");
        m_ftname = lies(u"FTVal", u"");
        m_stdcode = codeebcdic8;
    } else {
        m_stdcode = stdcode;
        m_ftpartner = lies(u"FTPartner", u"");
        m_ftname = lies(u"FTName", u"");
    }
    m_remsucc = lies(u"RemSucc", u"");
    m_remfail = lies(u"RemFail", u"");
    m_locsucc = lies(u"LocSucc", u"");
    m_locfail = lies(u"LocFail", u"");
    // Assigning a new value may release the old buffer without overwriting it, so each password is
    // wiped first.
    Wischen(m_logonpass);
    m_logonpass = lies(u"LogonPass", u"");
    Wischen(m_filepass);
    m_filepass = lies(u"FilePass", u"");
    m_prefix = lies(u"Prefix", u"");
    m_host = lies(u"Host", u"");
    m_userid = lies(u"UserId", u"");
    m_account = lies(u"Account", u"");
    m_trfile = lies(u"TrFile", u"");
    // The key is spelled this way in the settings files and in SchreibPlain; a corrected spelling
    // would no longer find stored values. "FtacProfil" is asked only when it gives nothing.
    m_transadm = lies(u"TrasferAdmission", u"");
    if (m_transadm.empty()) m_transadm = lies(u"FtacProfil", u"");
    Wischen(m_execpass);
    m_execpass = lies(u"ExecPass", u"");
    m_execpassuse = FtProf_Zahl(lies(u"ExecPassUse", u"0"));
    m_port = FtProf_Zahl(lies(u"Port", u"102"));
    m_uebmode = FtProf_Zahl(lies(u"UebMode", u"0"));
    m_usercrypt = FtProf_Zahl(lies(u"UserCrypt", u"0"));
    m_ftppassiv = FtProf_Zahl(lies(u"FtpPassiv", u"0"));
    m_proftyp = FtProf_TypLesen(lies(u"Profiltyp", u"0"));
    m_datatype = FtProf_Zahl(lies(u"DataType", u"0"));
    // Needs the type, so it has to stay behind the line that reads "Profiltyp". The same holds for
    // the overwrite setting at the end.
    if (m_proftyp == FTTYP_FTP_BS2 || m_proftyp == FTTYP_FTP_MVS) m_prefix = Gross(m_prefix);
    m_leerersatz = lies(u"LeerErsatz", u"");
    Ersatz_Uebernehmen();
    m_sicherueber = FtProf_SicherLesen(lies(u"SicherUeberschreiben", u""), m_proftyp);
}

// Returns 0 when a record was read, 1 when memory ran out and 2 when the level has no key or no
// record of this name. With 2 the fields stay as they were.
int CFtProf::LeseProfilHex(std::u16string_view name, int ebene) {
    if (!HatSchluessel(ebene)) return 2;
    try {
        const std::u16string sektion = FtProf_Sektion(name, ebene);
        std::u16string hex;
        // The record is spread over the keys P1, P2 and so on; the first missing or empty one ends
        // it, so the numbers must have no gap.
        for (int i = 1;; ++i) {
            const std::u16string key = u"P" + FtProf_ZahlText(i);
            const char16_t* stueck = Ini_LeseString(sektion.c_str(), key.c_str(), u"", ebene);
            if (stueck == nullptr || *stueck == 0) break;
            hex += stueck;
        }
        if (hex.empty()) return 2;
        std::u16string satz;
        // A record that does not decode whole gives the fields its valid part holds.
        FtProf_AusHex(std::u16string_view(hex).substr(0, hex.size() & ~size_t{1}), satz);
        // The section was found with the level's current key, and the same key turns the record
        // back.
        std::u16string klar = FtProf_Verschl(satz, schluessel[ebene].aktuell, 0);
        Wischen(satz);
        Felder_AusSatz(klar);
        Wischen(klar);
        Wischen(hex);
        // The name may be a view of m_profilname itself, as in the call from LeseProfil. Making a
        // new string first keeps the text intact during the assignment.
        m_profilname = std::u16string(name);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

// Takes the fields in exactly the order in which Satz writes them; a change in one must be made in
// the other. When the record ends early, the remaining fields arrive as empty texts, which become
// 0 or the default given here.
void CFtProf::Felder_AusSatz(std::u16string_view satz) {
    auto feld = [&satz]() { return std::u16string(FtProf_NaechstesFeld(satz)); };
    m_remsucc = feld();
    m_remfail = feld();
    m_locsucc = feld();
    m_locfail = feld();
    Wischen(m_logonpass);
    m_logonpass = feld();
    Wischen(m_filepass);
    m_filepass = feld();
    m_ftpartner = feld();
    m_host = feld();
    m_userid = feld();
    m_account = feld();
    m_trfile = feld();
    m_transadm = feld();
    Wischen(m_execpass);
    m_execpass = feld();
    m_execpassuse = FtProf_Zahl(feld());
    m_port = FtProf_Zahl(feld());
    m_uebmode = FtProf_Zahl(feld());
    std::u16string naechst = feld();
    if (!naechst.empty() && naechst[0] == u'$') {
        // Older records: the partner ($...) stands where the name is now.
        m_ftname = m_ftpartner;
        m_ftpartner = naechst;
    } else {
        m_ftname = naechst;
    }
    m_prefix = feld();
    m_proftyp = FtProf_TypLesen(feld());
    const std::u16string code = feld();
    m_stdcode = code.empty() ? codeebcdic8 : FtProf_Zahl(code);
    const std::u16string ersatz = feld();
    if (!ersatz.empty()) m_leerersatz = ersatz;
    // Both switches are read mainly to move past their fields: Ersatz_Uebernehmen sets them again
    // from the substitute text at the end.
    m_blesen = FtProf_Zahl(feld());
    m_bschreiben = FtProf_Zahl(feld());
    m_datatype = FtProf_Zahl(feld());
    m_usercrypt = FtProf_Zahl(feld());
    // Records written before this field end here: the type decides.
    m_sicherueber = FtProf_SicherLesen(feld(), m_proftyp);
    if (m_proftyp == FTTYP_FTP_BS2 || m_proftyp == FTTYP_FTP_MVS) m_prefix = Gross(m_prefix);
    Ersatz_Uebernehmen();
}

// Builds the record as one text in which FTPROF_FELDENDE follows each field, the last one too.
// Nothing is escaped, so a field must not contain that character. The result holds the passwords
// in clear, and the caller has to wipe it.
std::u16string CFtProf::Satz() const {
    std::u16string s;
    auto feld = [&s](std::u16string_view t) {
        s += t;
        s += FTPROF_FELDENDE;
    };
    auto zahl = [&feld](int z) { feld(FtProf_ZahlText(z)); };
    const int schalter = m_leerersatz.empty() ? 0 : 1;
    feld(m_remsucc);
    feld(m_remfail);
    feld(m_locsucc);
    feld(m_locfail);
    feld(m_logonpass);
    feld(m_filepass);
    feld(m_ftpartner);
    feld(m_host);
    feld(m_userid);
    feld(m_account);
    feld(m_trfile);
    feld(m_transadm);
    feld(m_execpass);
    zahl(m_execpassuse);
    zahl(m_port);
    zahl(m_uebmode);
    feld(m_ftname);
    feld(m_prefix);
    // Written as a name and not as a number. An unknown type gives an empty field, which
    // FtProf_TypLesen turns back into -1.
    feld(FtProf_TypName(m_proftyp));
    zahl(m_stdcode);
    feld(m_leerersatz);
    zahl(schalter);
    zahl(schalter);
    zahl(m_datatype);
    zahl(m_usercrypt);
    // New fields go behind the old ones, so records stay readable both ways.
    zahl(m_sicherueber);
    return s;
}

// Chooses the layout by the level's key and returns 1 on success, 0 on failure.
int CFtProf::SchreibProfil(int ebene) {
    int ok = HatSchluessel(ebene) ? SchreibHex(ebene) : SchreibPlain(ebene);
    if (ok) FtProf_DateiSchuetzen(ebene);
    // When the settings store reports an error for the chosen level, the profile goes to level 2
    // instead, in the layout of that level. The return value is then that of the second write.
    // Level 2 itself has no such second attempt.
    if (Ini_MeldFehler(1) != 0 && ebene != 2) {
        ok = HatSchluessel(2) ? SchreibHex(2) : SchreibPlain(2);
        if (ok) FtProf_DateiSchuetzen(2);
        Ini_MeldFehler(0);
    }
    return ok;
}

// Goes on after a key that could not be written, so as much as possible is stored, and returns 0
// if one of them failed. The key names must match those in LesePlain.
int CFtProf::SchreibPlain(int ebene) {
    bool ok = true;
    auto text = [&](const char16_t* key, std::u16string_view wert) {
        const std::u16string w(wert);
        if (!FtProf_SchreibKey(m_profilname, key, w.c_str(), ebene)) ok = false;
    };
    auto zahl = [&](const char16_t* key, int wert) { text(key, FtProf_ZahlText(wert)); };
    const int schalter = m_leerersatz.empty() ? 0 : 1;
    text(u"RemSucc", m_remsucc);
    text(u"RemFail", m_remfail);
    text(u"LocSucc", m_locsucc);
    text(u"LocFail", m_locfail);
    text(u"LogonPass", m_logonpass);
    text(u"FilePass", m_filepass);
    text(u"Prefix", m_prefix);
    text(u"FTPartner", m_ftpartner);
    text(u"Host", m_host);
    text(u"UserId", m_userid);
    text(u"Account", m_account);
    text(u"TrFile", m_trfile);
    text(u"TrasferAdmission", m_transadm);
    text(u"ExecPass", m_execpass);
    zahl(u"ExecPassUse", m_execpassuse);
    zahl(u"Port", m_port);
    zahl(u"UebMode", m_uebmode);
    zahl(u"UserCrypt", m_usercrypt);
    text(u"FTName", m_ftname);
    text(u"Profiltyp", FtProf_TypName(m_proftyp));
    zahl(u"DataType", m_datatype);
    zahl(u"StdCode", m_stdcode);
    text(u"LeerErsatz", m_leerersatz);
    zahl(u"BLesen", schalter);
    zahl(u"Bschreiben", schalter);
    zahl(u"FtpPassiv", m_ftppassiv);
    zahl(u"SicherUeberschreiben", m_sicherueber);
    return ok ? 1 : 0;
}

// Scrambles the whole record at once and stores its hex text in pieces. Each intermediate form is
// wiped as soon as the next one exists.
int CFtProf::SchreibHex(int ebene) {
    try {
        const std::u16string sektion = FtProf_Sektion(m_profilname, ebene);
        std::u16string satz = Satz();
        std::u16string verschl = FtProf_Verschl(satz, schluessel[ebene].aktuell, 1);
        Wischen(satz);
        std::u16string hex = FtProf_Hex(verschl);
        Wischen(verschl);
        // The section goes first, so no piece of a longer earlier record remains.
        bool ok = Ini_SchreibString(sektion.c_str(), nullptr, nullptr, ebene) != 0;
        int nr = 1;
        // The pieces are numbered from 1 without gaps, as LeseProfilHex expects. A hex text of two
        // and a half piece lengths gives P1, P2 and a shorter P3.
        for (size_t pos = 0; pos < hex.size(); pos += FTPROF_STUECKLAENGE, ++nr) {
            const std::u16string key = u"P" + FtProf_ZahlText(nr);
            const std::u16string stueck = hex.substr(pos, FTPROF_STUECKLAENGE);
            if (!Ini_SchreibString(sektion.c_str(), key.c_str(), stueck.c_str(), ebene)) ok = false;
        }
        Wischen(hex);
        return ok ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// A null key removes the whole section. Its name depends on the level's current key, so a profile
// must be deleted before that key changes.
int CFtProf::LoeschProfil(int ebene) {
    const std::u16string sektion = FtProf_Sektion(m_profilname, ebene);
    const int rc = Ini_SchreibString(sektion.c_str(), nullptr, nullptr, ebene);
    Ini_MeldFehler(0);
    return rc != 0 ? 1 : 0;
}

// The tree settings are kept as separate plain keys beside the profile and exist on levels 1 and 2
// only; for another level the fields stay unchanged.
void CFtProf::LeseTreeEinst(int ebene) {
    if (ebene != 1 && ebene != 2) return;
    m_treefiltyp = FtProf_Zahl(FtProf_LeseKey(m_profilname, u"TreeFilTyp", u"0", ebene));
    const std::u16string sort = FtProf_LeseKey(m_profilname, u"TreeSort", u"N", ebene);
    m_treesort = sort.empty() ? u'N' : sort[0];
    m_treefilstring = FtProf_LeseKey(m_profilname, u"TreeFilString", u"", ebene);
}

void CFtProf::SchreibTreeEinst(int ebene) {
    if (ebene != 1 && ebene != 2) return;
    const std::u16string typ = FtProf_ZahlText(m_treefiltyp);
    const std::u16string sort(1, m_treesort);
    FtProf_SchreibKey(m_profilname, u"TreeFilTyp", typ.c_str(), ebene);
    FtProf_SchreibKey(m_profilname, u"TreeSort", sort.c_str(), ebene);
    FtProf_SchreibKey(m_profilname, u"TreeFilString", m_treefilstring.c_str(), ebene);
}

// ---- key table and scrambling

FtProfSchluessel& FtProf_Schluessel(int ebene) {
    return schluessel[(ebene >= 1 && ebene <= 3) ? ebene : 0];
}

void FtProf_LadeSchluessel(int ebene) {
    for (int e = 1; e <= 3; ++e) {
        if (ebene != 0 && ebene != e) continue;
        std::u16string text;
        // Mode 2 fetches the stored hex text without decoding it, and this text itself serves as
        // the key. A password stored in another form would therefore no longer open existing
        // profiles.
        FtProf_WartPass(2, text, e);
        Wischen(schluessel[e].aktuell);
        schluessel[e].aktuell = std::move(text);
    }
}

void FtProf_SchluesselLoeschen() {
    for (auto& s : schluessel) {
        Wischen(s.aktuell);
        Wischen(s.neu);
    }
}

// Adds the repeated key byte by byte when richtung is 1 and subtracts it otherwise. Text byte 0x41
// with key byte 0xF0 gives 0x131, cut to 0x31; back again, 0x31 + 0x100 - 0xF0 is 0x41. Only the
// low byte of each character takes part, so a result fits two hex digits. Returns 1 without text
// and 2 without a key, and then leaves aus untouched.
int FtProf_Verschl(const char16_t* ein, int anzahl, char16_t* aus, const char16_t* schl, int schllaenge,
                   int richtung) {
    if (anzahl <= 0) return 1;
    if (schl == nullptr || schllaenge <= 0) return 2;
    for (int i = 0; i < anzahl; ++i) {
        const unsigned k = schl[i % schllaenge] & 0xFFu;
        const unsigned c = ein[i] & 0xFFu;
        aus[i] = static_cast<char16_t>((richtung == 1 ? c + k : c + 256 - k) & 0xFFu);
    }
    return 0;
}

// Gives an empty text both for empty input and for a missing key.
std::u16string FtProf_Verschl(std::u16string_view ein, std::u16string_view schl, int richtung) {
    std::u16string aus(ein.size(), u'\0');
    if (FtProf_Verschl(ein.data(), static_cast<int>(ein.size()), aus.data(), schl.data(),
                       static_cast<int>(schl.size()), richtung) != 0)
        aus.clear();
    return aus;
}

std::u16string FtProf_Hex(std::u16string_view text) {
    static constexpr char16_t ziffern[] = u"0123456789ABCDEF";
    std::u16string hex;
    hex.reserve(text.size() * 2);
    for (char16_t c : text) {
        hex += ziffern[(c >> 4) & 0xF];
        hex += ziffern[c & 0xF];
    }
    return hex;
}

// After an invalid digit the result is false, but text keeps what was decoded before it;
// LeseProfilHex makes use of that part. An odd number of digits leaves text empty.
bool FtProf_AusHex(std::u16string_view hex, std::u16string& text) {
    text.clear();
    if (hex.size() % 2 != 0) return false;
    text.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int h = Hex_Wert(hex[i]);
        const int l = Hex_Wert(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        text += static_cast<char16_t>(h * 16 + l);
    }
    return true;
}

std::u16string FtProf_EingebauterSchluessel() {
    std::u16string schl;
    const char16_t* wert = Ini_LeseString(SEK_FILETRANSFER, FTPROF_SCHLUESSEL_KEY, u"", INI_ALLE);
    // A key from the settings counts only with the exact length and valid digits throughout.
    // Otherwise the built-in one is assigned, which also replaces what a failed decoding has left
    // in schl.
    if (wert != nullptr && kalw::U16Len(wert) == 2 * FTPROF_SCHLUESSEL_LAENGE && FtProf_AusHex(wert, schl))
        return schl;
    schl.assign(EINGEBAUT.begin(), EINGEBAUT.end());
    return schl;
}

// Mode 1 stores the maintenance password, mode 2 returns its stored hex text, any other mode
// returns it decoded. The result is the length of the text stored or returned, 0 when there is
// none.
int FtProf_WartPass(int modus, std::u16string& puffer, int ebene) {
    if (modus == 1) {
        // Storing an empty password removes the entry, and after the next loading of the keys the
        // level counts as one without a key.
        if (puffer.empty()) {
            Ini_SchreibString(FTPROF_SEK_WARTPASS, FTPROF_KEY_WARTPASS, nullptr, ebene);
            return 0;
        }
        // The cut keeps the hex text within twice FTPROF_WARTPASS_MAX; a longer stored value is
        // refused when it is read below.
        const std::u16string pass = puffer.substr(0, FTPROF_WARTPASS_MAX);
        std::u16string verschl = FtProf_Verschl(pass, FtProf_EingebauterSchluessel(), 1);
        std::u16string hex = FtProf_Hex(verschl);
        Wischen(verschl);
        Ini_SchreibString(FTPROF_SEK_WARTPASS, FTPROF_KEY_WARTPASS, hex.c_str(), ebene);
        const int n = static_cast<int>(hex.size());
        Wischen(hex);
        return n;
    }
    const char16_t* wert = Ini_LeseString(FTPROF_SEK_WARTPASS, FTPROF_KEY_WARTPASS, u"", ebene);
    std::u16string gespeichert = wert != nullptr ? std::u16string(wert) : std::u16string();
    Wischen(puffer);
    if (gespeichert.size() > 2 * FTPROF_WARTPASS_MAX) {
        Wischen(gespeichert);
        return 0;
    }
    if (modus == 2) {
        puffer = std::move(gespeichert);
        return static_cast<int>(puffer.size());
    }
    std::u16string verschl;
    if (gespeichert.empty() || !FtProf_AusHex(gespeichert, verschl)) {
        Wischen(gespeichert);
        Wischen(verschl);
        return 0;
    }
    Wischen(gespeichert);
    puffer = FtProf_Verschl(verschl, FtProf_EingebauterSchluessel(), 0);
    Wischen(verschl);
    return static_cast<int>(puffer.size());
}

// Undoes the name part of FtProf_Sektion. A name that is not made of hex pairs is returned as
// stored, so plain sections in a file with a key still show under their own name.
std::u16string FtProf_NameEntschl(std::u16string_view gespeichert, int ebene) {
    std::u16string verschl;
    if (HatSchluessel(ebene) && gespeichert.size() % 2 == 0 && FtProf_AusHex(gespeichert, verschl))
        return FtProf_Verschl(verschl, schluessel[ebene].aktuell, 0);
    return std::u16string(gespeichert);
}

// The same name and key give the same section name each time, which is what lets a scrambled
// profile be found again.
std::u16string FtProf_Sektion(std::u16string_view name, int ebene) {
    if (HatSchluessel(ebene)) return u"FT_" + FtProf_Hex(FtProf_Verschl(name, schluessel[ebene].aktuell, 1));
    return u"FT_" + std::u16string(name);
}

// Moves the listed profiles of a level from the current key to the new one. The list has the form
// made by FuellListe_FtProfile. The current key is the old one again at the end; putting the new
// one in its place is left to the caller.
void FtProf_Umschluesseln(const std::vector<std::u16string>& liste, int ebene) {
    if (ebene < 1 || ebene > 3) return;
    FtProfSchluessel& s = schluessel[ebene];
    if (s.neu == s.aktuell) return;
    const char16_t ziffer = static_cast<char16_t>(u'0' + ebene);
    for (const std::u16string& zeile : liste) {
        // Takes "1::NAME" for level 1 and passes over other levels and the heading lines, whose
        // second character is a blank.
        if (zeile.size() < 3 || zeile[0] != ziffer || zeile[1] != u':' || zeile[2] != u':') continue;
        CFtProf prof;
        prof.m_profilname = zeile.substr(3);
        prof.LeseProfil(ebene);
        // Reading and deleting have to come before the key changes, since record and section name
        // both depend on the old key. An empty new key makes SchreibProfil write plain keys.
        prof.LoeschProfil(ebene);
        std::u16string alt = s.aktuell;
        s.aktuell = s.neu;
        prof.SchreibProfil(ebene);
        // After the swap alt holds the copy of the new key, and that copy is what gets wiped.
        s.aktuell.swap(alt);
        Wischen(alt);
    }
}

// ---- plain keys and types

std::u16string FtProf_LeseKey(std::u16string_view name, const char16_t* key, const char16_t* vorgabe,
                              int ebene) {
    const std::u16string sektion = u"FT_" + std::u16string(name);
    const char16_t* wert = Ini_LeseString(sektion.c_str(), key, vorgabe, ebene);
    return wert != nullptr ? std::u16string(wert) : std::u16string();
}

// A null key deletes the section; the value is then passed as null too.
int FtProf_SchreibKey(std::u16string_view name, const char16_t* key, const char16_t* wert, int ebene) {
    const std::u16string sektion = u"FT_" + std::u16string(name);
    return Ini_SchreibString(sektion.c_str(), key, key == nullptr ? nullptr : wert, ebene);
}

// Compares without regard to ASCII case and over the full length; -1 means no such type.
int FtProf_TypIndex(std::u16string_view name) {
    for (int i = 0; i < FTPROF_TYPANZAHL; ++i) {
        const std::u16string_view t = TYPNAMEN[static_cast<size_t>(i)];
        if (t.size() != name.size()) continue;
        bool gleich = true;
        for (size_t k = 0; k < t.size() && gleich; ++k)
            gleich = Gross_Ascii(t[k]) == Gross_Ascii(name[k]);
        if (gleich) return i;
    }
    return -1;
}

std::u16string_view FtProf_TypName(int typ) {
    if (typ < 0 || typ >= FTPROF_TYPANZAHL) return {};
    return TYPNAMEN[static_cast<size_t>(typ)];
}

int FtProf_AltTyp(std::u16string_view zahl) {
    switch (FtProf_Zahl(zahl)) {
    case 0:
    case 6:
    case 7:
        return FTTYP_OPENFT_BS2;
    case 1:
        return FTTYP_FTP_BS2;
    case 2:
        return FTTYP_FTP_UNIX;
    case 3:
        return FTTYP_FTP_POSIX;
    case 4:
        return FTTYP_FTP_MVS;
    case 5:
        return FTTYP_FTP_OMVS;
    default:
        return -1;
    }
}

// A type outside the table gets the port of the first entry.
int FtProf_StdPort(int typ) {
    if (typ < 0 || typ >= FTPROF_TYPANZAHL) return TYPPORTS[0];
    return TYPPORTS[static_cast<size_t>(typ)];
}

// Also applies to stored profiles without this setting, so a change here changes how existing
// profiles overwrite.
int FtProf_SicherVorgabe(int typ) {
    return typ == FTTYP_FTP_UNIX || typ == FTTYP_FTP_SSH ? 1 : 0;
}

// Returns the text up to the next end mark and moves the cursor behind it. Text without an end
// mark counts as no field: the result is empty and the cursor is used up. The result is a view of
// the record, so it must be copied before the record is wiped.
std::u16string_view FtProf_NaechstesFeld(std::u16string_view& cursor) {
    const size_t ende = cursor.find(FTPROF_FELDENDE);
    if (ende == std::u16string_view::npos) {
        cursor = {};
        return {};
    }
    const std::u16string_view feld = cursor.substr(0, ende);
    cursor.remove_prefix(ende + 1);
    return feld;
}

// ---- lists

namespace {

// Reads the settings files directly, section heading by section heading, and puts a line with the
// path before the names of each level. A level without a path adds nothing; a file that cannot be
// opened adds only its path line.
int FtProf_FuellListe(std::vector<std::u16string>& liste, const bool ebenen[3], std::u16string_view praefix,
                      bool entschl) {
    liste.clear();
    const std::u16string* pfade[3] = {&prvinifile, &standardinifile, &systeminifile};
    for (int e = 1; e <= 3; ++e) {
        if (!ebenen[e - 1]) continue;
        const std::u16string& pfad = *pfade[e - 1];
        if (pfad.empty()) continue;
        const char16_t ziffer = static_cast<char16_t>(u'0' + e);
        std::u16string kopf = u"n : > n: ";
        kopf[0] = kopf[6] = ziffer;
        kopf += pfad;
        liste.push_back(std::move(kopf));
        std::ifstream datei(kalw::NameToNative(pfad), std::ios::binary);
        std::string zeile8;
        while (std::getline(datei, zeile8)) {
            if (!zeile8.empty() && zeile8.back() == '\r') zeile8.pop_back();
            const std::u16string zeile = kalw::Utf8ToU16(zeile8);
            // The length is checked first, so the comparisons stay within the line. The bracket
            // must be in the first column and the prefix must match in case.
            if (zeile.size() < 1 + praefix.size() || zeile[0] != u'[' ||
                std::u16string_view(zeile).substr(1, praefix.size()) != praefix)
                continue;
            std::u16string name = zeile.substr(1 + praefix.size());
            const size_t zu = name.find(u']');
            if (zu != std::u16string::npos) name.resize(zu);
            // Uses the key of the level being listed, so the keys have to be loaded before;
            // otherwise scrambled names appear as hex text.
            if (entschl) name = FtProf_NameEntschl(name, e);
            name.insert(0, u"n::");
            name[0] = ziffer;
            liste.push_back(std::move(name));
        }
    }
    return 0;
}

} // namespace

int FuellListe_FtProfile(std::vector<std::u16string>& liste, bool ebene1, bool ebene2, bool ebene3) {
    const bool ebenen[3] = {ebene1, ebene2, ebene3};
    return FtProf_FuellListe(liste, ebenen, u"FT_", true);
}

int FuellListe_MyProfile(std::vector<std::u16string>& liste, bool ebene1, bool ebene2, bool ebene3) {
    const bool ebenen[3] = {ebene1, ebene2, ebene3};
    return FtProf_FuellListe(liste, ebenen, u"MY_", false);
}

// ---- the shared profile

int Get_FtProfil(std::u16string_view name, CFtProf** profil) {
    // One object serves all calls: the pointer handed out stays the same, and the next call
    // replaces what it shows. The name passed in must not be a view into this object, which is
    // emptied before the name is read.
    static std::unique_ptr<CFtProf> geteilt;
    if (!geteilt) geteilt = std::make_unique<CFtProf>();
    int ebene = 0;
    // A leading digit selects the level: "2HOST" reads HOST on level 2. Without one, level 0
    // searches them all.
    if (!name.empty() && name[0] >= u'1' && name[0] <= u'3') {
        ebene = name[0] - u'0';
        name.remove_prefix(1);
    }
    // Must precede LeseProfil, which chooses the scrambled or the plain layout by the loaded keys.
    FtProf_LadeSchluessel(ebene);
    CFtProf& p = *geteilt;
    p.Passwoerter_Loeschen();
    p = CFtProf();
    p.m_profilname = Gross(name);
    p.LeseProfil(ebene);
    if (profil != nullptr) *profil = &p;
    // The result tells whether the profile can be used: 1 for openFT with name, partner and host,
    // 2 for the other types with host and user id, 0 when one of these is empty. The pointer is
    // set in each case.
    if (p.m_proftyp == FTTYP_OPENFT_BS2 || p.m_proftyp == FTTYP_OPENFT_UNIX)
        return !p.m_ftname.empty() && !p.m_ftpartner.empty() && !p.m_host.empty() ? 1 : 0;
    return !p.m_host.empty() && !p.m_userid.empty() ? 2 : 0;
}
