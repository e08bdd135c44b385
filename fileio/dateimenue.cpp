// File menu bodies, the last-used-files list, the status pane and the
// changed-on-disk guards. The bodies read through the document's own open road
// and only record the equivalent command line in the command memory.
#include "fileio/dateimenue.h"

#include "core/dateidienst.h"
#include "core/dateihilf.h"
#include "core/arbhilf.h"
#include "core/autosave.h"
#include "core/dokdatei.h"
#include "core/einstlisten.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "dialogs/aenderfrage.h"
#include "fileio/letztedateien.h"
#include "openft/fsend.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "interp/variablen.h"
#include "lang/outline.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/zeit.h"

#include <algorithm>
#include <ctime>

using kalw::Str_Format;

namespace {

// Carries out file actions the user starts and watches open areas against the disk. An open takes
// the names chosen in Datei_Dialog, presets an area number in vorwahldoknum, lets the document
// found under that number read the file, and then sets name, numbering and views. Both guards read
// the time on disk through Datei_Ticks, compare it with a time noted earlier, and stay quiet while
// Laeuft_Prozedur holds. The globals leerarb and vorwahldoknum pass the target area between these
// steps, so they have to be reset once an open is over.
constexpr size_t STATUSTEXT_MAX = 256;
// Local time formatted by the strftime conversions of message nr.
std::u16string Zeit_Text(int nr, int64_t sekunden) {
    // The message text itself is the strftime pattern. The result is empty when the time cannot be
    // converted, and also when the formatted text does not fit the 256 bytes, because strftime
    // then returns 0.
    const std::string format = kalw::U16ToUtf8(Get_ResString(nr));
    const std::time_t t = static_cast<std::time_t>(sekunden);
    std::tm lokal{};
    if (!localtime_r(&t, &lokal)) return {};
    char puffer[256];
    const size_t n = std::strftime(puffer, sizeof puffer, format.c_str(), &lokal);
    return kalw::Utf8ToU16(std::string_view(puffer, n));
}

std::u16string Zeit_Ticks(int64_t ticks) {
    return Zeit_Text(MELD_3238, kalw::Zeit_AusFiletime(ticks).sek);
}

// The file's modification time in file-time ticks; 0 when it cannot be read.
int64_t Datei_Ticks(std::u16string_view name) {
    kalw::DateiInfo info;
    // 0 doubles as the mark for a missing or unreadable file, so callers test for it before they
    // compare times.
    if (kalw::Datei_GetInfo(name, info) != 0) return 0;
    return kalw::Zeit_ZuFiletime(info.aenderung);
}

// Upper case for comparing names: ASCII and Latin-1 letters.
std::u16string Gross(std::u16string_view s) {
    std::u16string g(s);
    // Subtracting 32 turns 0xE4 into 0xC4, the capital of the same letter. 0xF7 is the division
    // sign and has no capital, and the capital of 0xFF lies outside Latin-1.
    for (char16_t& c : g)
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 32);
    return g;
}

// While one of these is active the guards must not open a dialog, since the run would stop and
// wait for an answer.
bool Laeuft_Prozedur() {
    return prozstufe || batchmodus || startkdomodus;
}

// The name as a quoted operand of a remembered command line; an inner quote is doubled.
void Merke_Kdo(const char16_t* kdo, std::u16string_view name) {
    // For READ and the name a'b.txt the remembered line is READ 'a''b.txt'.
    std::u16string zeile = kdo;
    zeile += u" '";
    for (char16_t c : name) {
        zeile += c;
        if (c == u'\'') zeile += c;
    }
    zeile += u'\'';
    CmdMem_Eintragen(static_cast<int>(zeile.size()), zeile.c_str());
}

// The open dialog of the File menu; the chosen filter is kept for the next one.
std::vector<std::u16string> Datei_Dialog(int titel, bool mitlesebox, bool* nurlesen) {
    kalw::FileDialogRequest r;
    r.title = Get_ResString(titel);
    if (dateifilter) r.filter = dateifilter;
    r.filterIndex = filterindex;
    // The choice goes into a local first; filterindex takes it over only when files were chosen,
    // so a cancelled dialog leaves the old filter in place.
    int gewaehlt = filterindex;
    r.filterIndexChosen = &gewaehlt;
    r.multiSelect = true;
    r.readOnlyBox = mitlesebox;
    r.readOnlyChecked = nurlesen;
    std::vector<std::u16string> namen = FileDialog_DoModal(r);
    if (!namen.empty()) filterindex = gewaehlt;
    return namen;
}

// Opens one file of File > Open into leerarb or a new area. False when the
// caller's loop is to stop (no area could be had).
bool Oeffne_Datei(const std::u16string& name, bool nurlesen) {
    CKalDoc* ziel = nullptr;
    if (leerarb) {
        // leerarb is used up by the first file. It is cleared here so that the next name in the
        // caller's loop gets an area of its own.
        ziel = leerarb;
        leerarb = nullptr;
        vorwahldoknum = ziel->m_doknum;
    } else {
        const int nr = Get_ArbNr(nullptr);
        if (nr < 0) {
            Meld_ERRNr(MELD_3008);
            return false;
        }
        // The number is preset before OpenNewDocument because the document is looked up under
        // doktab[nr] right after. Every exit from here on sets vorwahldoknum back to -1, or a
        // later document would meet a stale number.
        vorwahldoknum = static_cast<short>(nr);
        Prog_Objekte().dokumente.OpenNewDocument();
        ziel = doktab[nr];
        if (!ziel) {
            vorwahldoknum = -1;
            return false;
        }
    }
    const bool ok = ziel->OnOpenDocument(name.c_str());
    vorwahldoknum = -1;
    // A file that fails to open does not end the caller's loop; the next name is still tried.
    if (!ok) return true;
    // A file chosen in the dialog: the next dialog starts in its folder.
    letztoeffnenverz = Dok_Verzeichnis(ziel->m_dateiname);
    ziel->m_dateistand.nurlesen = nurlesen ? 1 : 0;
    ziel->m_dateiname = name;
    ziel->SetPathName(name, true);
    Merke_Kdo(u"READ", name);
    Arb_NeuNumerieren(ziel, 0, 0);
    ziel->UpdateViews();
    Merke_DateiZeit(name, ziel);
    return true;
}

// Reads the area's file again after the user agreed; keeps its encoding and names.
void Lies_Neu(CKalDoc* doc) {
    // The values are copied before Clear_Arb and put back by hand: the encoding ahead of the read,
    // so that it is in place when the file is read, the names only after the read succeeded.
    const unsigned char encoding = doc->m_dateiatt.m_encoding;
    const std::u16string name = doc->m_dateiname, fernname = doc->m_fernname, fernprofil = doc->m_fernprofil,
                         fernparam = doc->m_fernatt.fernparam, ferndir = doc->m_fern.ferndir;
    Clear_Arb(doc);
    doc->m_dateiatt.m_encoding = encoding;
    if (doc->Read_Datei(name.c_str())) {
        doc->m_dateiname = name;
        doc->m_fernname = fernname;
        doc->m_fernprofil = fernprofil;
        doc->m_fernatt.fernparam = fernparam;
        doc->m_fern.ferndir = ferndir;
        doc->Doknum_Filename(true);
        Outline_Aufbau(doc, 0);
    }
    doc->UpdateViews();
    Set_FocusView(nullptr);
}

} // namespace

// ---- Last-used files ----

void Update_LastUsedFiles(const char16_t* name, int hinzu) {
    if (lastrecentfiles == 0 || !name) return;
    // The recovery reads autosave copies; they are internal files, also when an
    // older settings file still lists one.
    if (hinzu && Ist_AutosaveKopie(name)) return;
    std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
    // Names that differ only in case count as one entry. The old entry is erased before the name
    // goes to the front, so a file used again moves up instead of appearing twice.
    const std::u16string gross = Gross(name);
    auto gleich = std::find_if(liste.begin(), liste.end(),
                               [&](const std::u16string& e) { return Gross(e) == gross; });
    if (gleich != liste.end())
        liste.erase(gleich);
    else if (!liste.empty() && static_cast<int>(liste.size()) >= lastrecentfiles)
        liste.pop_back();
    if (hinzu) liste.emplace_front(name);
}

// Reads by a procedure, a batch run, the start command or the program itself leave the list alone.
// The full path is stored, so an entry does not depend on the current folder.
void Add_LastUsedFile(std::u16string_view pfad) {
    if (batchmodus || startkdomodus || prozstufe || internlesen) return;
    Update_LastUsedFiles(Get_LokalVollPfad(pfad).c_str(), 1);
}

void Add_RecentQuoted(std::u16string_view name) {
    // A quoted operand counts up to its closing quote.
    if (!name.empty() && (name.front() == u'\'' || name.front() == u'"')) {
        // For 'a b.txt' the closing quote is found at 8 and the 7 units from 1 on are taken.
        // Without a closing quote everything behind the opening one counts.
        const size_t ende = name.find(name.front(), 1);
        name = name.substr(1, ende == std::u16string_view::npos ? std::u16string_view::npos : ende - 1);
    }
    if (!name.empty()) Add_LastUsedFile(name);
}

// ---- File menu bodies ----

void File_OpenAllg() {
    bool nurlesen = false;
    const std::vector<std::u16string> namen = Datei_Dialog(MELD_3086, true, &nurlesen);
    if (namen.empty()) {
        // leerarb is meant for this one call. It is cleared on cancel too, or a later open would
        // fill that area.
        leerarb = nullptr;
        return;
    }
    size_t anzahl = namen.size();
    if (anzahl > 1) {
        // leerarb counts as one more place. With 5 names, 2 free areas and leerarb set, frei is 3:
        // after OK the first three names are opened and the rest are dropped.
        const int frei = Anz_FreieArb() + (leerarb ? 1 : 0);
        if (frei < static_cast<int>(anzahl)) {
            const int antwort =
                Frage_Box(Str_Format(Get_ResString(MELD_3362), static_cast<int>(anzahl), frei, frei),
                          kalw::BOX_OKCANCEL, kalw::BoxIcon::Question, 1);
            if (antwort != kalw::ID_OK && antwort != kalw::ID_YES) {
                leerarb = nullptr;
                Set_FocusView(nullptr);
                return;
            }
            anzahl = static_cast<size_t>(std::max(frei, 0));
        }
    }
    for (size_t i = 0; i < anzahl; ++i)
        if (!Oeffne_Datei(namen[i], nurlesen)) break;
    leerarb = nullptr;
    Set_FocusView(nullptr);
}

// One area number serves all the names, and vorwahldoknum stays preset until they have been read.
// leerarb plays no part here.
void File_OpenMehrfach() {
    bool nurlesen = false;
    const std::vector<std::u16string> namen = Datei_Dialog(MELD_3130, true, &nurlesen);
    if (namen.empty()) return;
    const int nr = Get_ArbNr(nullptr);
    if (nr < 0) {
        Meld_ERRNr(MELD_3008);
        return;
    }
    vorwahldoknum = static_cast<short>(nr);
    Prog_Objekte().dokumente.OpenNewDocument();
    CKalDoc* doc = doktab[nr];
    if (doc) Oeffne_MehrfachDateien(namen, doc, nurlesen);
    vorwahldoknum = -1;
    Set_FocusView(doc);
}

// For several files Yes deletes without further questions, No asks about each one, and any other
// answer deletes none. Only the single-file case leaves an UNSAVE line in the command memory.
void File_Loeschen() {
    const std::vector<std::u16string> namen = Datei_Dialog(MELD_3131, false, nullptr);
    if (namen.empty()) return;
    if (namen.size() > 1) {
        const int antwort =
            Frage_Box(Get_ResString(MELD_3132), kalw::BOX_YESNOCANCEL, kalw::BoxIcon::Question, 1);
        if (antwort == kalw::ID_YES || antwort == kalw::ID_NO) {
            const int flags = antwort == kalw::ID_YES ? LOESCH_MELDEN : LOESCH_MELDEN | LOESCH_FRAGEN;
            for (const std::u16string& n : namen)
                Loesche_DateiVerz(n, flags);
        }
    } else {
        Loesche_DateiVerz(namen.front(), LOESCH_MELDEN | LOESCH_FRAGEN);
        Merke_Kdo(u"UNSAVE", namen.front());
    }
    Set_FocusView(nullptr);
}

// ---- Status line ----

void Show_StatusText(std::u16string_view text) {
    std::u16string zeile;
    if (!text.empty()) zeile = Zeit_Text(MELD_3218, kalw::Zeit_Jetzt().sek) + std::u16string(text);
    // Only the kept copy is cut to STATUSTEXT_MAX units; the pane gets the whole line.
    statustext.assign(zeile, 0, std::min(zeile.size(), STATUSTEXT_MAX));
    kalw::Ui().SetStatusText(zeile);
}

// The name of a multi-file area's current file also goes into the variable that multirvar[0]
// selects, unless that is 255. In the other cases the last text is shown again, or a fixed message
// when there is none.
void Show_StatusFile(CKalDoc* area) {
    if (area && Check_MultiFile(area) == 1 && !area->m_aktdateiname.empty()) {
        const std::u16string name = area->m_aktdateiname;
        Show_StatusText(name);
        if (multirvar[0] != 255) Set_VarS(multirvar[0], name.c_str(), static_cast<int>(name.size()));
        return;
    }
    kalw::Ui().SetStatusText(statustext.empty() ? Get_ResString(MELD_57345) : statustext);
}

// ---- Changed-on-disk guards ----

bool Check_FilesChanged(int) {
    // The dialog below pumps messages, which may lead back here; aendpruefunglaeuft stops such a
    // nested run before it asks a second time.
    if (Laeuft_Prozedur() || aendpruefunglaeuft) return true;
    aendpruefunglaeuft = 1;
    for (int i = 0; i < ARB_USERANZ; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc || !doc->m_dateistand.aendpruefung || doc->m_liest || doc->m_schreibt) continue;
        if (Fsend_Aktiv(doc)) {
            Fsend_PruefLastUpd(doc, 0);
            continue;
        }
        if (doc->m_dateistand.dateizeit == 0 || doc->m_dateiname.empty()) continue;
        const int64_t t = Datei_Ticks(doc->m_dateiname);
        if (t == 0) {
            // An area whose file time cannot be read drops out of the later checks, because its
            // own flag is switched off.
            doc->m_dateistand.aendpruefung = 0;
            continue;
        }
        // A change is asked about once. After a No for time t the question returns only when the
        // file shows a different time that is still newer than dateizeit.
        if (t <= doc->m_dateistand.dateizeit || t == doc->m_dateizeitgefragt) continue;
        doc->m_dateizeitgefragt = t;
        CCheckModify frage;
        frage.m_dateiname = Kuerz_Pfad(doc->m_dateiname, 70);
        frage.m_meldung = Str_Format(Get_ResString(doc->IsModified() ? MELD_3359 : MELD_3360),
                                     static_cast<int>(doc->m_doknum));
        frage.m_zeitgelesen = Zeit_Ticks(doc->m_dateistand.dateizeit);
        frage.m_zeitgeaendert = Zeit_Ticks(t);
        const int antwort = frage.DoModal();
        // The dialog pumps messages: the area may be gone when it returns.
        if (doktab[i] != doc) continue;
        if (antwort == kalw::ID_YES)
            Lies_Neu(doc);
        else if (antwort == AENDFRAGE_NICHTMEHR)
            doc->m_dateistand.aendpruefung = 0;
    }
    aendzaehler = 0;
    aendpruefunglaeuft = 0;
    return false;
}

// Only a strictly newer file leads to the question. A missing file gives 0 because nothing would
// be overwritten, and so does zeit 0, which offers nothing to compare with.
int Check_FileNewer(std::u16string_view name, int64_t zeit, CKalDoc* doc) {
    if (zeit == 0 || Laeuft_Prozedur()) return 0;
    const int64_t t = Datei_Ticks(name);
    if (t == 0 || t <= zeit) return 0;
    const std::u16string frage = Str_Format(Get_ResString(MELD_3237), Kuerz_Pfad(name, 70), Zeit_Ticks(zeit),
                                            Zeit_Ticks(t), doc ? static_cast<int>(doc->m_doknum) : 0);
    return Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) == kalw::ID_YES ? 1 : 2;
}
