// Printing of an edit view: the print job (one at a time), the options it
// prints with, its page table and the command LIST. Qt-free: pages are drawn
// on a DruckZiel (a Canvas in the print font, a header line in the header
// font, the paper's size and resolution), which the Qt side implements on a
// QPrinter (view/qt/druck_qt.h) and tests implement by recording.
//
// Pages are laid out on demand: the page table holds where each page starts,
// so page n needs only the pages before it, and the first page of an area of a
// million records costs one page's work.
#pragma once

#include "core/satz.h"
#include "interp/bereich.h"
#include "view/canvas.h"
#include "view/schrift.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

// The print commands of the view.
constexpr int ID_DRUCK_STRGP = 57607;        // Ctrl+P and the preview's print button: then the LIST flag goes
constexpr int ID_DRUCK_MENUE = 33040;        // File > Drucken...: with the dialog
constexpr int ID_DRUCK_MENUE2 = 57608;       // the same
constexpr int ID_DRUCK_DIREKT = 33024;       // the toolbar button: without the dialog
constexpr int ID_DRUCK_VORSCHAU = 57609;     // File > Druckbildvorschau
constexpr int ID_DRUCK_LISTVORSCHAU = 33030; // posted by LIST ... P
constexpr int ID_DRUCK_EINRICHTUNG = 57606;  // File > Druckereinrichtung

// The options a job prints with (resolved when it begins).
struct DruckOptionen {
    bool hexa = false;
    bool hexa4 = false; // four hexadecimal rows (bits 12..15 to 0..3)
    bool skala = false;
    bool lang = false;
    bool zeilnr = false;
    bool kopf = false;         // header and footer
    int steuer = 0;            // 1 EBCDIC control bytes, 2 ASA characters
    bool seitenmarken = false; // form feed and "<NEW_PAGE>" break pages
};

// What LIST asked for: its options and the range list it parsed, kept until the
// next print command that clears the LIST flag (a later command overwrites the
// global range list).
struct ListAuftrag {
    DruckOptionen opt;
    BereichEintrag bereiche[BEREICH_MAX] = {};
    SpaltenPaar spalten[SPALTEN_MAX] = {};
    int16_t spaltenindex[BEREICH_MAX] = {}; // each range's first column pair in spalten, -1 none
    unsigned char art = BEREICHART_KEINER;
    short anzahl = 0;
    short spaltenanz = 0;
    unsigned char sv = 0; // the range names string variables
};

// Where a page starts.
struct DruckSeite {
    FarRef satz{};               // its first record
    int svindex = 0;             // LIST of string variables: the first variable to look at
    int versatz = 0;             // column inside a long record (its continuation)
    bool umbruchfaellig = false; // a page break was pending: the first record's own break is dropped
};

// The framework's print information of one run.
struct DruckInfo {
    bool direkt = false;           // no print dialog
    bool auswahlangeboten = false; // the dialog offers the selection and preselects it
    bool auswahl = false;          // the dialog came back with the selection chosen
    int vonseite = 1;              // first page asked for
    int bisseite = 0;              // last page asked for, 0 to the end
    int maxseite = 0;              // the last page once it is known
    bool weiter = true;            // printing goes on (page control)
    bool abgebrochen = false;      // the user cancelled the run: no further page
};

// Where a job's pages go.
class DruckZiel {
  public:
    virtual ~DruckZiel();
    // Pixels per inch of the device.
    virtual int Dpi() = 0;
    // The paper in device pixels, its corner at 0, 0; the margins lie inside it.
    virtual Rechteck Papier() = 0;
    // Measures fonts for the device; null when nothing can be measured.
    virtual SchriftQuelle* Messung() = 0;
    // The fonts of the job: Flaeche draws in the print font with cells of
    // zellbreite pixels, Kopfzeile in the header font.
    virtual void Schriften(const SchriftWahl& druck, const SchriftWahl& kopf, int zellbreite,
                           int zeilenhoehe) = 0;
    virtual Canvas& Flaeche() = 0;
    virtual void Kopfzeile(int x, int y, std::u16string_view text) = 0;
    // Before each page that is output; false when the device failed.
    virtual bool Seite_Beginnen() = 0;
    // Before page seite is output or laid out without output: false when the user
    // cancelled the run. Where a window shows the run, it shows the page here and
    // stays painted, since a long run has no other point to hand it a turn.
    virtual bool Weiter(int seite);
};

// The print job: global, one at a time, valid from the print command to OnEndPrinting.
struct DruckJob {
    bool list = false;    // the job comes from LIST (stays set until a print command clears it)
    bool auswahl = false; // only the view's selection
    bool direkt = false;  // print without the dialog
    int seitenzaehler = 1;
    bool ueberspringen = false;     // pages before the first asked for are laid out, not output
    std::vector<DruckSeite> seiten; // entry n - 1 is page n
    int letzteseite = 0;            // the last page once the area ran out
    std::u16string seitenmarke;     // "<NEW_PAGE>" in the area's code
    DruckOptionen opt;
    ListAuftrag auftrag; // LIST's options and range
    // The layout of the job
    bool laeuft = false;
    CKalView* view = nullptr;
    SchriftWahl druckschrift, kopfschrift;
    int zeilenhoehe = 0, zellbreite = 0;
    bool zentriert = false; // proportional print font: characters centred in their cells
    Rechteck flaeche;       // printable area (inside the margins)
    std::time_t zeit = 0;   // the time of the footer
    int stumm = 0;          // pages laid out without output (skipped)
    int ausgegeben = 0;     // pages output
};
DruckJob& Druck_Job();

// The framework's side of printing: what the program with windows installs
// (view/qt/druck_qt.h). The view's print commands call it; without one a
// run has no printer and the commands say so (message 3672).
class DruckPort {
  public:
    virtual ~DruckPort();
    // The framework's print command: the print dialog unless the job is direct
    // (Prepare_Druck decides), then every page. 0 printed or cancelled by the
    // user, 1 nothing printed (reported).
    virtual int Drucken(CKalView& view) = 0;
    // The print preview of the view's job. 0 shown, 1 not (reported).
    virtual int Vorschau(CKalView& view) = 0;
    // The printer setup of the jobs' printer.
    virtual void Einrichtung() = 0;
    // Runs the view's print command id once the current command has ended.
    virtual void Posten(CKalView& view, int id) = 0;
};
DruckPort* Druck_Port();
// Installs the port; returns the previous one.
DruckPort* Set_DruckPort(DruckPort* port);

// Runs a print command of the view (the ids above). 0, or 1 when nothing was
// printed (reported).
int Druck_Befehl(CKalView& view, int id);

// The framework's print loop over one target: begin, the pages from
// info.vonseite on until the last or info.bisseite, end. It stops before a page
// when the target says the user cancelled (info.abgebrochen). 0 (also when
// cancelled), or 1 when the device failed or the job printed nothing.
int Druck_Lauf(CKalView& view, DruckZiel& ziel, DruckInfo& info);

// Whether the view is still one of a work area's (a preview may outlive it).
bool Druck_ViewLebt(const CKalView* view);
