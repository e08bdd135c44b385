// ZIP element access: element names, container kinds, and listing, reading,
// writing and deleting single elements of an archive. An element is read by
// extracting it into a staging folder of that use alone in the private
// temporary folder and handing that file to the reader core; it is written by
// the writer core into such a file, which then replaces the element. The
// archive is rewritten only when it is closed, into a new file that replaces
// the old one, so a failed write leaves it whole. Element names come from
// outside (archives, command lines): one that is absolute or climbs with ".."
// is refused before any file is made from it.
#include "fileio/zipzugriff.h"

#include "core/arbverz.h"
#include "core/dokdatei.h" // internlesen
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "core/undo.h"
#include "fileio/leser.h"
#include "fileio/fstat.h"
#include "fileio/rewrite.h" // schreibsaetze, schreibbytes
#include "core/autosave.h"
#include "core/satz.h"
#include "interp/dateihilfen.h"
#include "fileio/dateimenue.h"
#include "fileio/zipname.h"
#include "fileio/schreiber.h"
#include "fileio/unvollstaendig.h"
#include "platform/datei.h"
#include "platform/docview.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"
#include "core/codetab.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

kalw::ZipArchiv* ziparchiv = nullptr;
kalw::ZipEintrag* zipheader = nullptr;

namespace {

// Extensions (kind 1) and markers (kind 2) in the order of their kinds.
constexpr std::u16string_view endungen[] = {u".zip",  u".docx", u".xlsx", u".pptx",
                                            u".docm", u".xlsm", u".pptm"};
constexpr std::u16string_view marken[] = {u".ZIP(",  u".DOCX(", u".XLSX(", u".PPTX(",
                                          u".DOCM(", u".XLSM(", u".PPTM("};

bool Endet_Mit(std::u16string_view name, std::u16string_view endung) {
    if (name.size() < endung.size()) return false;
    const std::u16string_view ende = name.substr(name.size() - endung.size());
    return std::equal(ende.begin(), ende.end(), endung.begin(),
                      [](char16_t a, char16_t b) { return Gross_Ascii(a) == Gross_Ascii(b); });
}

// An element name that stays below the folder it is placed in.
bool Element_Sicher(std::u16string_view element) {
    if (element.empty() || element.front() == u'/') return false;
    size_t pos = 0;
    while (pos <= element.size()) {
        size_t ende = element.find(u'/', pos);
        if (ende == std::u16string_view::npos) ende = element.size();
        if (element.substr(pos, ende - pos) == u"..") return false;
        pos = ende + 1;
    }
    return true;
}

// A staging folder of this use alone in the private temporary folder: two reads or
// writes of elements of the same name, in this instance or another, never share a
// file. EIO when there is no temporary folder.
int Zip_Staging(kalw::TempOrdner& ordner) {
    const std::optional<std::u16string> t = Get_TempPrivat(TEMP_NORMAL);
    if (!t) return EIO;
    char vorlage[40];
    std::snprintf(vorlage, sizeof vorlage, "KALW_%.10d_@Z??????", prozessnr);
    return ordner.Anlegen(*t, kalw::AsciiToU16(vorlage));
}

std::u16string Temp_Name(const std::u16string& verz, std::u16string_view element) {
    return verz + u'/' + std::u16string(element);
}

// The folders between verz and the file datei below it (datei begins with verz + '/').
int Temp_Ordner(const std::u16string& verz, const std::u16string& datei) {
    for (size_t pos = datei.find(u'/', verz.size() + 1); pos != std::u16string::npos;
         pos = datei.find(u'/', pos + 1)) {
        const std::u16string ordner = datei.substr(0, pos);
        kalw::DateiInfo info;
        if (kalw::Datei_GetInfo(ordner, info) == 0) {
            if (!(info.attribute & kalw::ATTR_VERZEICHNIS) || (info.attribute & kalw::ATTR_LINK))
                return kalw::Fehler_Set(ENOTDIR);
            continue;
        }
        if (int rc = kalw::Verz_Create(ordner, false)) return rc;
    }
    return 0;
}

// Deletes the temporary file and the folders it emptied below verz.
void Temp_Weg(const std::u16string& verz, const std::u16string& datei) {
    if (kalw::Datei_Exists(datei)) kalw::Datei_Delete(datei);
    std::u16string pfad = datei;
    Remove_EmptyDirs(pfad, verz);
}

std::u16string Text_Form(std::u16string_view archiv, std::u16string_view element) {
    return kalw::Str_Format(u"%s(%s)", archiv, element);
}

// "%s\nin ZIP-Archiv\n%s" of the messages that name an element in its archive.
std::u16string Im_Archiv(std::u16string_view element, std::u16string_view archiv) {
    return kalw::Str_Format(u"%s\nin ZIP-Archiv\n%s", element, archiv);
}

// Interactive runs see the name in the recent-file list.
void Merke_Zuletzt(CKalDoc* doc, const std::u16string& name) {
    if (prozstufe || batchmodus || !doc) return;
    if (kalw::CDocManager* dm = doc->GetDocManager(); dm && dm->onAddToRecent) dm->onAddToRecent(name);
}

// "-----" with H, S, R, A for the attribute bits and D for a directory.
std::u16string Attr_Text(uint8_t attr, bool verz) {
    std::u16string t = u"-----";
    if (attr & 0x02) t[0] = u'H';
    if (attr & 0x04) t[1] = u'S';
    if (attr & 0x01) t[2] = u'R';
    if (attr & 0x20) t[3] = u'A';
    if (verz) t[4] = u'D';
    return t;
}

std::u16string_view Teil(const char16_t* puffer) {
    return std::u16string_view(puffer, std::find(puffer, puffer + ZIPNAME_LEN, u'\0') - puffer);
}

} // namespace

// ---- Names ---------------------------------------------------------------------------

bool Zip_IsPkFile(std::u16string_view pfad) {
    // Only a plain file can be an archive. A named pipe or a device is not opened
    // for waiting here: the open of a pipe's reader would wait for a writer.
    const int fd = ::open(kalw::NameToNative(pfad).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    unsigned char sig[4] = {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, sig, 4, 0) == 4 &&
                    sig[0] == 0x50 && sig[1] == 0x4B && sig[2] == 0x03 && sig[3] == 0x04;
    ::close(fd);
    return ok;
}

bool Zip_IsPkFileAt(int verzfd, const char* name, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_size < 4) return false;
    const int fd = ::openat(verzfd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char sig[4] = {};
    const bool ok =
        ::pread(fd, sig, 4, 0) == 4 && sig[0] == 0x50 && sig[1] == 0x4B && sig[2] == 0x03 && sig[3] == 0x04;
    ::close(fd);
    return ok;
}

int Zip_EndungTyp(std::u16string_view name) {
    for (size_t i = 0; i < std::size(endungen); ++i)
        if (Endet_Mit(name, endungen[i])) return static_cast<int>(i) + 1;
    return ZIPKIND_NONE;
}

int Zip_NameTyp(std::u16string_view name, int art, std::u16string* archiv, std::u16string* element) {
    if (art == 1) {
        if (const int kind = Zip_EndungTyp(name)) return kind;
        return Zip_IsPkFile(name) ? ZIPKIND_PPTX : ZIPKIND_NONE;
    }
    if (art != 2) return -1;
    const size_t auf = name.find(u'(');
    if (auf == std::u16string_view::npos) return -2;
    const size_t zu = name.find(u')', auf);
    if (zu == std::u16string_view::npos) return -3;
    std::u16string gross(name);
    std::transform(gross.begin(), gross.end(), gross.begin(), Gross_Ascii);
    int kind = ZIPKIND_NONE;
    for (size_t i = 0; i < std::size(marken); ++i)
        if (gross.find(marken[i]) != std::u16string::npos) kind = static_cast<int>(i) + 1;
    const std::u16string_view a = name.substr(0, auf);
    if (kind == ZIPKIND_NONE) {
        if (!Zip_IsPkFile(a)) return ZIPKIND_NONE;
        kind = ZIPKIND_PPTX;
    }
    if (archiv) archiv->assign(a);
    if (element) element->assign(name.substr(auf + 1, zu - auf - 1));
    return kind;
}

int Zip_SplitName(std::u16string_view name, ZipName* split) {
    std::u16string archiv, element;
    if (Zip_NameTyp(name, 2, &archiv, &element) <= 0) return 0;
    // A part cut to fit would name another file or element.
    if (archiv.size() > ZIPNAME_LEN - 5 || element.size() >= ZIPNAME_LEN) return 0;
    if (split) {
        *split = ZipName{};
        std::copy(archiv.begin(), archiv.end(), split->archiv);
        std::copy(element.begin(), element.end(), split->element);
        // Entries use '/', as does the file system the temporary file goes to.
        Zip_ToSlash(split->element);
    }
    return 1;
}

char16_t* Zip_ToBackslash(char16_t* text) {
    for (; *text; ++text)
        if (*text == u'/') *text = u'\\';
    return text;
}

char16_t* Zip_ToSlash(char16_t* text) {
    for (; *text; ++text)
        if (*text == u'\\') *text = u'/';
    return text;
}

// ---- Archive of the current operation ------------------------------------------------

namespace {
// The operations a nested one interrupted: a command started while an element
// write waits at its question gets objects of its own, and the waiting one gets
// its own back.
std::vector<std::pair<kalw::ZipArchiv*, kalw::ZipEintrag*>> zipunterbrochen;
} // namespace

int Zip_Init() {
    if (ziparchiv || zipheader) zipunterbrochen.emplace_back(ziparchiv, zipheader);
    ziparchiv = new kalw::ZipArchiv;
    zipheader = new kalw::ZipEintrag;
    return 0;
}

int Zip_Exit() {
    delete ziparchiv;
    delete zipheader;
    ziparchiv = nullptr;
    zipheader = nullptr;
    if (!zipunterbrochen.empty()) {
        std::tie(ziparchiv, zipheader) = zipunterbrochen.back();
        zipunterbrochen.pop_back();
    }
    return 0;
}

int Zip_Open(std::u16string_view pfad, kalw::ZipModus modus, kalw::ZipArchiv* archiv) {
    if (!archiv || archiv->Oeffnen(pfad, modus) != 0) {
        dmsflag = 1;
        return 1;
    }
    return 0;
}

int Remove_EmptyDirs(std::u16string& pfad, std::u16string_view root) {
    for (;;) {
        const size_t p = pfad.rfind(u'/');
        if (p == std::u16string::npos) return 0;
        pfad.resize(p);
        if (pfad == root || pfad.empty()) return 0;
        if (kalw::Verz_Remove(pfad) != 0) {
            dmsflag = 1;
            return 1;
        }
    }
}

// ---- Listing -------------------------------------------------------------------------

int Zip_ListDir(std::u16string_view archiv, SatzListe* liste, int* anzahl, char16_t art) {
    fstatanz = fstatbytes = 0;
    if (anzahl) *anzahl = 0;
    Zip_Init();
    int rc = 0;
    if (Zip_Open(archiv, kalw::ZipModus::Lesen, ziparchiv)) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3380), archiv));
        rc = 1;
    } else if (ziparchiv->Anzahl() == 0) {
        ziparchiv->Schliessen();
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3382), archiv));
        dmsflag = 1;
        rc = 1;
    } else {
        int64_t zahl = 0, bytes = 0;
        const int64_t n = ziparchiv->Anzahl();
        for (int64_t i = 0; i < n; ++i) {
            if (ziparchiv->Info(i, *zipheader) != 0) continue;
            const bool verz = ziparchiv->IstVerzeichnis(i);
            const std::u16string name = Text_Form(archiv, zipheader->name);
            std::u16string zeile;
            if (art == u'L') {
                zeile = name;
            } else {
                std::tm t{};
                std::time_t zeit = zipheader->zeit;
                int tag = 0, monat = 0, jahr = 0, stunde = -1, minute = -1, sekunde = -1;
                if (zeit != -1 && localtime_r(&zeit, &t)) {
                    tag = t.tm_mday, monat = t.tm_mon + 1, jahr = t.tm_year + 1900;
                    stunde = t.tm_hour, minute = t.tm_min, sekunde = t.tm_sec;
                }
                zeile = kalw::Str_Format(u"%-256s %10I64d  %s  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d %10I64d", name,
                                         static_cast<int64_t>(zipheader->groesse),
                                         Attr_Text(zipheader->attribut, verz), tag, monat, jahr, stunde,
                                         minute, sekunde, static_cast<int64_t>(zipheader->gepackt));
            }
            const unsigned char altundo = undoaus;
            undoaus = 1;
            FarRef ref{};
            const int arc = Append_SatzListe(liste, zeile.data(), static_cast<int>(zeile.size()), 0, &ref);
            if (arc == 0 && verz)
                if (SatzKopf* k = Get_Satz(ref, nullptr)) k->listart = 1;
            undoaus = altundo;
            if (arc != 0) {
                rc = 2;
                break;
            }
            ++zahl;
            bytes += static_cast<int64_t>(zipheader->groesse);
        }
        ziparchiv->Schliessen();
        fstatanz = zahl;
        fstatbytes = bytes;
        if (anzahl) *anzahl = static_cast<int>(zahl);
    }
    Zip_Exit();
    return rc;
}

// ---- Reading -------------------------------------------------------------------------

int Zip_ReadElement(const ZipName& split, CKalDoc* doc, char16_t modus, int multi, int bereich, int key,
                    std::u16string* tempname, std::u16string* tempverz, bool fehlerzeigen, bool nurnamen) {
    const std::u16string archiv(Teil(split.archiv));
    std::u16string element(Teil(split.element));
    std::replace(element.begin(), element.end(), u'\\', u'/');
    int rc = 0;
    std::u16string meldung;
    bool init = false;
    std::u16string verz, temp;
    kalw::TempOrdner staging;

    if (Zip_Staging(staging) == 0) {
        verz = staging.Name();
    } else {
        meldung = Get_ResString(MELD_3379);
        rc = 2;
    }
    if (!rc) {
        temp = Temp_Name(verz, element);
        if (!Element_Sicher(element)) {
            meldung = kalw::Str_Format(Get_ResString(MELD_3381), element, archiv);
            rc = 4;
        }
    }
    if (!rc && !nurnamen) {
        Zip_Init();
        init = true;
        int64_t index = -1;
        if (Zip_Open(archiv, kalw::ZipModus::Lesen, ziparchiv)) {
            meldung = kalw::Str_Format(Get_ResString(MELD_3380), archiv);
            rc = 1;
        } else if ((index = ziparchiv->Finden(element)) < 0) {
            ziparchiv->Schliessen();
            meldung = kalw::Str_Format(Get_ResString(MELD_3378), element, archiv);
            rc = 3;
        } else {
            const int erc = ziparchiv->Extrahieren(index, verz);
            ziparchiv->Schliessen();
            if (erc) {
                meldung = kalw::Str_Format(Get_ResString(MELD_3381), element, archiv);
                rc = 4;
            }
        }
    }
    if (rc) {
        if (fehlerzeigen) Meld_ERR(meldung);
        dmsflag = 1;
        if (init) Zip_Exit();
        return rc;
    }
    if (tempname || tempverz) {
        if (tempname) *tempname = temp;
        if (tempverz) *tempverz = verz;
        staging.Behalten(); // the caller removes it
        if (init) Zip_Exit();
        return 0;
    }
    if (nurnamen) return 0;

    ReadFileParams p;
    p.name = temp;
    p.doc = doc;
    p.encoding = 0;
    p.modus = modus;
    p.multi = static_cast<unsigned char>(multi ? 1 : 0);
    p.bereich = static_cast<unsigned char>(bereich ? 1 : 0);
    p.inputkind = u' ';
    p.key = static_cast<unsigned char>(key ? 1 : 0);
    internlesen = 1;
    const short lrc = Read_FileData(p);
    const int fehler = errno;
    internlesen = 0;
    const std::u16string name = Text_Form(archiv, element);
    // The area is the element's: its name is the element name, so that WRITE and
    // Save without a name put it back into the archive.
    if ((lrc == 0 || lrc == MELD_ZULANG) && !multi && doc->m_dateiname == temp) {
        *doc->m_ferninfo = ZipName{};
        std::copy(archiv.begin(), archiv.end(), doc->m_ferninfo->archiv);
        std::copy(element.begin(), element.end(), doc->m_ferninfo->element);
        doc->m_dateiname = name;
        doc->SetPathName(name, false);
    }
    Unvoll_Umbenennen(doc, temp, name); // a part-way read stopped in the element, not in the staged file
    Temp_Weg(verz, temp);
    Merke_Zuletzt(doc, name);
    if (lrc == MELD_ZULANG) {
        // Every line was read, long ones in pieces: a warning, the read stands.
        if (fehlerzeigen) Meld_MSG(kalw::Str_Format(u"%s\n%s", Get_ResString(lrc), Kuerz_Pfad(name)));
    } else if (lrc) {
        if (fehlerzeigen)
            Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(lrc), Kuerz_Pfad(name),
                                      kalw::Fehler_GetText(fehler)));
        dmsflag = 1;
        rc = lrc == MELD_SPEICHER ? MELD_SPEICHER : 5;
    }
    Zip_Exit();
    return rc;
}

// ---- Writing -------------------------------------------------------------------------

int Zip_WriteElement(const ZipName& split, CKalDoc* doc, int anhaengen, int bereich, int key,
                     int ueberschreiben) {
    const std::u16string archiv(Teil(split.archiv));
    std::u16string element(Teil(split.element));
    std::replace(element.begin(), element.end(), u'\\', u'/');
    Zip_Init();
    std::u16string meldung, verz, temp;
    int rc = 0;
    bool fehlerende = false, tempgemacht = false;
    const bool warGeaendert = doc->IsModified();
    kalw::TempOrdner staging;

    if (Zip_Staging(staging) == 0) {
        verz = staging.Name();
        temp = Temp_Name(verz, element);
    } else {
        meldung = Get_ResString(MELD_3379);
        fehlerende = true;
    }
    if (!fehlerende && !Unvoll_Erlaubt(doc, Text_Form(archiv, element))) {
        meldung =
            kalw::Str_Format(u"%s\n%s", Get_ResString(MELD_3581), Kuerz_Pfad(Text_Form(archiv, element)));
        fehlerende = true;
    }
    if (!fehlerende && (!Element_Sicher(element) || Temp_Ordner(verz, temp) != 0)) {
        meldung = kalw::Str_Format(Get_ResString(MELD_3384), temp, element, archiv);
        fehlerende = true;
    }
    // An archive that is not there yet is made; any other file of that name must open as one.
    bool neu = false;
    if (!fehlerende) {
        neu = !kalw::Datei_Exists(archiv);
        if (Zip_Open(archiv, neu ? kalw::ZipModus::Neu : kalw::ZipModus::Aendern, ziparchiv)) {
            meldung = kalw::Str_Format(Get_ResString(MELD_3380), archiv);
            fehlerende = true;
        }
    }
    int64_t index = -1;
    if (!fehlerende) {
        if (!neu) index = ziparchiv->Finden(element);
        if (anhaengen && index >= 0 && ziparchiv->Extrahieren(index, verz) != 0) {
            meldung = kalw::Str_Format(Get_ResString(MELD_3381), element, archiv);
            fehlerende = true;
        }
        tempgemacht = true;
    }
    if (!fehlerende) {
        int64_t saetze = 0, bytes = 0;
        WriteFileParams p;
        p.name = temp;
        p.doc = doc;
        p.intern = 0;
        p.nomark = 1;
        p.append = static_cast<unsigned char>(anhaengen ? 1 : 0);
        p.range = static_cast<unsigned char>(bereich ? 1 : 0);
        p.recmode = SCHREIB_TEXT;
        p.key = static_cast<unsigned char>(key ? 1 : 0);
        p.outrecords = &saetze;
        p.outbytes = &bytes;
        const short wrc = Write_FileData(p);
        schreibsaetze = saetze;
        schreibbytes = bytes;
        if (wrc) {
            // The writer reports the refusals it asks or warns about itself.
            if (wrc != MELD_SCHR_UEBERLAUF && wrc != MELD_SCHR_SICHERUNG)
                Meld_ERR(kalw::Str_Format(u"%s\n%s\n%s", Get_ResString(wrc), Kuerz_Pfad(temp),
                                          kalw::Fehler_GetLetzterText()));
            ziparchiv->Verwerfen();
            Temp_Weg(verz, temp);
            if (warGeaendert) doc->Set_Modif();
            Zip_Exit();
            return wrc;
        }
        Merke_DateiZeit(temp, doc);

        bool abgelehnt = false;
        if (index >= 0) {
            if (!ueberschreiben &&
                Frage_Box(kalw::Str_Format(Get_ResString(MELD_3067), Im_Archiv(element, archiv)),
                          kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) != kalw::ID_YES) {
                abgelehnt = true;
                rc = 1;
            } else if (ziparchiv->Loeschen(index) != 0) {
                meldung = kalw::Str_Format(Get_ResString(MELD_3383), element, archiv);
                fehlerende = true;
            }
        }
        if (!abgelehnt && !fehlerende) {
            // libzip reads the file when the archive is closed: only then is the element in.
            if (ziparchiv->DateiHinzu(temp, element) != 0 || ziparchiv->Schliessen() != 0) {
                meldung = kalw::Str_Format(Get_ResString(MELD_3384), temp, element, archiv);
                fehlerende = true;
            } else {
                Loesche_AutosaveArb(doc);
                if (!anhaengen && !bereich) Unvoll_Geschrieben(doc, Text_Form(archiv, element));
                const std::u16string text = kalw::Str_Format(
                    u"%s\n%s\n%s", Get_ResString(MELD_3064), Im_Archiv(element, archiv),
                    kalw::Str_Format(Get_ResString(anhaengen ? MELD_3065 : MELD_3066), saetze, bytes));
                if (prozstufe || batchmodus)
                    Meld_INF(text);
                else
                    Show_StatusText(text);
            }
        }
        if (abgelehnt && warGeaendert) doc->Set_Modif();
    }
    if (fehlerende) {
        Meld_ERR(meldung);
        dmsflag = 1;
        rc = 1;
        if (warGeaendert) doc->Set_Modif();
    }
    if (ziparchiv) ziparchiv->Verwerfen();
    if (tempgemacht) Temp_Weg(verz, temp);
    Zip_Exit();
    return rc;
}

// ---- Deleting ------------------------------------------------------------------------

int Zip_DeleteElement(std::u16string_view archiv, std::u16string_view elementtext) {
    std::u16string element(elementtext);
    std::replace(element.begin(), element.end(), u'\\', u'/');
    Zip_Init();
    int rc = 0;
    if (Zip_Open(archiv, kalw::ZipModus::Aendern, ziparchiv)) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3380), archiv));
        rc = 1;
    } else {
        const int64_t index = ziparchiv->Finden(element);
        if (index < 0) {
            ziparchiv->Verwerfen();
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3378), element, archiv));
        } else if (ziparchiv->Loeschen(index) != 0 || ziparchiv->Schliessen() != 0) {
            ziparchiv->Verwerfen();
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3383), element, archiv));
            dmsflag = 1;
            rc = 1;
        }
    }
    Zip_Exit();
    return rc;
}
