// Transfer profiles: one profile's fields and its two stored forms in the
// layered settings files (readable keys in section "FT_" + name, or one scrambled
// record cut into the keys P1..Pn on a level that has a maintenance password),
// the maintenance passwords and the key table of the running program, and the
// small functions of the profile store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Profile types, as their index in the type table.
enum FtProfTyp {
    FTTYP_OPENFT_BS2 = 0,
    FTTYP_OPENFT_UNIX = 1,
    FTTYP_FTP_BS2 = 2,
    FTTYP_FTP_UNIX = 3,
    FTTYP_FTP_POSIX = 4,
    FTTYP_FTP_MVS = 5,
    FTTYP_FTP_OMVS = 6,
    FTTYP_FTP_SSH = 7,
};
inline constexpr int FTPROF_TYPANZAHL = 8;

// Modes of the profile dialog.
enum FtProfModus { FTPROF_NEU = 0, FTPROF_AENDERN = 1, FTPROF_LOESCHEN = 2 };

// The separator that ends each field of the scrambled record.
inline constexpr char16_t FTPROF_FELDENDE = 0x01;
// Pieces of the hexadecimal record: keys "P1", "P2", ... of at most this length.
inline constexpr size_t FTPROF_STUECKLAENGE = 40;
// A maintenance password has at most 40 characters, stored as 80 digits.
inline constexpr size_t FTPROF_WARTPASS_MAX = 40;

// Where the maintenance password of a level is stored.
inline constexpr char16_t FTPROF_SEK_WARTPASS[] = u"Sond";
inline constexpr char16_t FTPROF_KEY_WARTPASS[] = u"FTS";
// The key that scrambles the stored maintenance passwords: the setting
// "Filetransfer"/"ProfileKey" (100 hexadecimal digits, two per unit) replaces the
// built-in one; it must stay the same as long as stored passwords must be read.
inline constexpr char16_t FTPROF_SCHLUESSEL_KEY[] = u"ProfileKey";
inline constexpr size_t FTPROF_SCHLUESSEL_LAENGE = 50;

// A transfer profile. The dialog model of the profile dialog derives from it.
class CFtProf {
  public:
    CFtProf();
    // Wipes the passwords before their memory goes.
    virtual ~CFtProf();
    CFtProf(const CFtProf&) = default;
    CFtProf& operator=(const CFtProf&) = default;

    // Profile fields (settings key in quotes).
    std::u16string m_profilname;    // section "FT_" + name
    std::u16string m_ftname;        // "FTName"
    std::u16string m_ftpartner;     // "FTPartner"
    std::u16string m_host;          // "Host"
    std::u16string m_userid;        // "UserId"
    std::u16string m_account;       // "Account"
    std::u16string m_logonpass;     // "LogonPass"
    std::u16string m_filepass;      // "FilePass"
    std::u16string m_remsucc;       // "RemSucc" (FTP: the commands sent before the transfer)
    std::u16string m_remfail;       // "RemFail"
    std::u16string m_locsucc;       // "LocSucc"
    std::u16string m_locfail;       // "LocFail"
    std::u16string m_trfile;        // "TrFile"
    std::u16string m_transadm;      // "TrasferAdmission" (read also as "FtacProfil")
    std::u16string m_execpass;      // "ExecPass"
    std::u16string m_prefix;        // "Prefix"
    std::u16string m_leerersatz;    // "LeerErsatz": two hexadecimal digits or empty
    int m_execpassuse = 0;          // "ExecPassUse": 0 asked once, 1 always
    int m_port = 102;               // "Port"
    int m_uebmode = 0;              // "UebMode": 0 text, 1 binary
    int m_usercrypt = 0;            // "UserCrypt": 0 never, 1 when possible, 2 always
    int m_ftppassiv = 0;            // "FtpPassiv"
    // "SicherUeberschreiben": 1 a write over a remote file goes to a temporary
    // name beside it and is renamed over it once complete, 0 it overwrites the
    // file in place. Absent: the type's default (FtProf_SicherVorgabe).
    int m_sicherueber = 0;
    int m_proftyp = 0;              // "Profiltyp": FtProfTyp, -1 unknown
    int m_datatype = 0;             // "DataType": index of the CCS names
    int m_stdcode = 0;              // "StdCode": code for binary mode (set to EBCDIC8's index)
    int m_blesen = 0;               // "BLesen": follows m_leerersatz when read
    int m_bschreiben = 0;           // "Bschreiben": follows m_leerersatz when read
    unsigned char m_ersatzbyte = 0; // the value of m_leerersatz, 0 when empty

    // Tree settings of the profile (always in the plain section).
    int m_treefiltyp = 0;           // "TreeFilTyp"
    std::u16string m_treefilstring; // "TreeFilString"
    char16_t m_treesort = u'N';     // "TreeSort": the sort letter

    // The dialog's mode (FtProfModus) and the level it works on (1 to 3).
    int m_modus = FTPROF_NEU;
    int m_ebene = 2;

    // Reads the profile named m_profilname from level 1 to 3, or (0) from the
    // levels in the store's order. A level with a maintenance password in the key
    // table is read in its scrambled form only. Absent keys take their defaults.
    void LeseProfil(int ebene);
    // Reads the scrambled form of the level: 0 read, 1 out of memory, 2 the level
    // holds no such profile (the fields are then unchanged).
    int LeseProfilHex(std::u16string_view name, int ebene);
    // Writes the profile on the level (scrambled when the level has a maintenance
    // password, whose earlier pieces it removes). 1 when every key was written,
    // else 0. Failed writes are reported, and the user may redirect them to the
    // standard file.
    int SchreibProfil(int ebene);
    // Removes the profile's section on the level: 1 done, 0 failed.
    int LoeschProfil(int ebene);
    // The tree settings of the profile on level 1 or 2 (other levels: nothing).
    void LeseTreeEinst(int ebene);
    void SchreibTreeEinst(int ebene);

    // The scrambled record of the fields (before scrambling).
    std::u16string Satz() const;
    // Sets m_blesen, m_bschreiben and m_ersatzbyte from m_leerersatz.
    void Ersatz_Uebernehmen();
    // Clears and wipes the password fields.
    void Passwoerter_Loeschen();

  private:
    int SchreibPlain(int ebene);
    int SchreibHex(int ebene);
    void LesePlain(int ebene);
    void Felder_AusSatz(std::u16string_view satz);
};

// The key table of the running program, per level 1 to 3: the current key (the
// stored text of the level's maintenance password, empty without one) and the
// pending key while the maintenance password is being changed.
struct FtProfSchluessel {
    std::u16string aktuell;
    std::u16string neu;
};
FtProfSchluessel& FtProf_Schluessel(int ebene);
// Loads the current key of level 1 to 3 (0: all three) from the settings files.
void FtProf_LadeSchluessel(int ebene);
// Empties the key table (wiping the keys).
void FtProf_SchluesselLoeschen();

// Scrambles (richtung 1) or unscrambles (0) anzahl units with the key: low bytes
// only, (c ± k) mod 256. 0 done, 1 anzahl not positive, 2 key empty.
int FtProf_Verschl(const char16_t* ein, int anzahl, char16_t* aus, const char16_t* schluessel, int schllaenge,
                   int richtung);
// The same on strings: the scrambled text of ein (empty on a failure).
std::u16string FtProf_Verschl(std::u16string_view ein, std::u16string_view schluessel, int richtung);
// Two upper-case hexadecimal digits per unit (its low byte).
std::u16string FtProf_Hex(std::u16string_view text);
// Back from hexadecimal digits (either case); false for an odd length or a
// character that is not a digit.
bool FtProf_AusHex(std::u16string_view hex, std::u16string& text);

// The maintenance password of a level. Mode 1 writes puffer (empty: removes it)
// scrambled with the built-in key and returns twice its length; mode 2 reads the
// stored text unchanged into puffer (empty when longer than 80) and returns its
// length; mode 0 reads and unscrambles into puffer and returns its length (0 for
// an empty, too long, odd or not hexadecimal stored text).
int FtProf_WartPass(int modus, std::u16string& puffer, int ebene);
// The key that scrambles maintenance passwords: the setting when it is 100
// hexadecimal digits, else the built-in key.
std::u16string FtProf_EingebauterSchluessel();

// The profile name of a section-name suffix of the profile list: unscrambled
// with the level's key when the level has one and the length is even, else as it
// stands.
std::u16string FtProf_NameEntschl(std::u16string_view gespeichert, int ebene);
// The section of a profile on the level: "FT_" + name, the name scrambled and
// hexadecimal when the level has a current key.
std::u16string FtProf_Sektion(std::u16string_view name, int ebene);
// After a change of the level's maintenance password: every profile of the list
// (lines of FuellListe_FtProfile) that belongs to the level is read with the
// current key and written again with the pending one. Nothing when both keys are
// the same.
void FtProf_Umschluesseln(const std::vector<std::u16string>& liste, int ebene);

// One key of the plain section "FT_" + name on the level (0: the store's order).
std::u16string FtProf_LeseKey(std::u16string_view name, const char16_t* key, const char16_t* vorgabe,
                              int ebene);
// Writes one key (a null value removes the key, a null key the whole section);
// the settings store's result.
int FtProf_SchreibKey(std::u16string_view name, const char16_t* key, const char16_t* wert, int ebene);

// The type of a stored name (case ignored), or -1.
int FtProf_TypIndex(std::u16string_view name);
// The stored name of a type; empty for a type outside the table.
std::u16string_view FtProf_TypName(int typ);
// The type of an older settings file's number, or -1.
int FtProf_AltTyp(std::u16string_view zahl);
// The default port of a type.
int FtProf_StdPort(int typ);
// The default of "SicherUeberschreiben" for a type: on for SFTP and UNIX FTP
// hosts; off for the mainframe hosts, whose files keep attributes (record
// format, catalogue entries) that only an overwrite in place keeps, and for
// openFT, which does not write through these clients.
int FtProf_SicherVorgabe(int typ);
// The field at cursor up to the next 0x01; the cursor moves behind it. A rest
// without 0x01 gives an empty field and an empty cursor.
std::u16string_view FtProf_NaechstesFeld(std::u16string_view& cursor);

// Lines of the profile list of the chosen levels: per level a head "n : > n: "
// with the settings file's path, then one "n::name" per profile of that file.
// Level 1 only when a private settings file is in use.
int FuellListe_FtProfile(std::vector<std::u16string>& liste, bool ebene1, bool ebene2, bool ebene3);
// The same for the MY profiles ("MY_" sections), names never unscrambled.
int FuellListe_MyProfile(std::vector<std::u16string>& liste, bool ebene1, bool ebene2, bool ebene3);

// Loads a profile by name (a leading digit 1 to 3 selects the level; the name is
// taken in upper case) into the program's shared profile object, handed out in
// *profil when given: 1 a complete openFT profile (FT name, FT partner, host),
// 2 a complete FTP or SFTP profile (host, user id), 0 otherwise.
int Get_FtProfil(std::u16string_view name, CFtProf** profil);

// What FTPROFILE chose last: the profile, its name pattern and kind, the sort.
struct FtProfilWahl {
    int ebene = 0; // the profile's level, 0 none chosen
    std::u16string name;
    std::u16string filter; // at most 256 characters (compiled as selection filter 3)
    int art = 0;           // 0 none, 1 filter, 2 search
    int sortierung = 0;    // 0 name, 1 date, 2 size
    bool absteigend = false;
    bool expandieren = false;
};
extern FtProfilWahl ftprofilwahl;
// Reads FTPROFILE's operand "[level]name[,SORT=N|D|S[,A|D]][,TYPE=F|S][,EXPAND][,TEXT=pattern]"
// into ftprofilwahl: 0, or 1 after message 3703 (no operand), 3704 (a wrong
// option or pattern) or 3705 (no such profile), ftprofilwahl left as it was.
int FtProfil_Waehlen(std::u16string_view arg);
