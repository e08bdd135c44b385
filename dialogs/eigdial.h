// The run-time dialog window CEigDial: shows a WINGEN definition (interp/eigdial.h).
// The model is Qt-free and holds the state of every control by id (texts, list
// items, selection, check state, position and range, enabled, visible), so that
// the form only mirrors it and a run without a user can fill it as a user would.
// It fills the controls from their stored texts (OnInitDialog), collects their
// values into procedure variables (Hol_Werte) and carries out what buttons and
// double clicks ask (Ausf_Aktion). One class serves both runs: a modal one
// through DoModal, an asynchronous one through DialogHost::ShowModeless.
//
// It lives in dialogs/ with the other models; the show steps (Zeige_EigDial) and
// the element statements' window effects that interp/eigdial.h declares are
// defined in dialogs/eigdial_zeigen.cpp.
#pragma once

#include "dialogs/dialoghost.h"
#include "interp/eigdial.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KdoZiel;

// Timers of the dialog: the wait time (def.wait seconds) and the blink phase.
constexpr int EIGDIAL_WARTETIMER = 1;
constexpr int EIGDIAL_BLINKTIMER = 2;
constexpr int EIGDIAL_BLINKMS = 500;
// Command ids of buttons; a command in this range presses the button.
constexpr int EIGDIAL_KNOPFBIS = 5256;
// The cancel result of a dialog without a cancel button.
constexpr int EIGDIAL_ABBRUCH = 2;

// Dialog units to pixels for the dialog font: x units * average character width
// / 4, y units * character height / 8.
struct EigDialEinheit {
    int zeichenbreite = 6; // average character width of the dialog font, pixels
    int zeichenhoehe = 13; // its height
    int X(int einheiten) const { return einheiten * zeichenbreite / 4; }
    int Y(int einheiten) const { return einheiten * zeichenhoehe / 8; }
};

// Where an asynchronous dialog without a position of its own opens, in dialog
// units: from the main window's width and height in pixels (the screen's when it
// is maximised) and the dialog's size, raised by two caption heights.
void EigDial_Startlage(int fensterbreite, int fensterhoehe, int breite, int hoehe, int titelhoehe, int16_t& x,
                       int16_t& y);

// Text alignment of a static control (the labels of sliders).
enum EigAusrichtung : uint8_t { EIGRECHTS_LINKS = 0, EIGRECHTS_MITTE = 1, EIGRECHTS_RECHTS = 2 };

// One control as the form shows it and the user changes it.
struct EigSteuer {
    uint16_t id = 0;
    uint16_t kind = 0;   // EigDialArt
    int eintrag = -1;    // index of its entry in the definition
    std::u16string text; // shown text (buttons, statics, boxes, toggles, radios, edits)
    uint8_t ausrichtung = EIGRECHTS_LINKS;
    // Lists, combo boxes and tables: the items (a table's rows split into cells),
    // the line number of each item's record, and the selection.
    std::vector<std::u16string> zeilen;
    std::vector<std::vector<std::u16string>> zellen;
    std::vector<std::pair<std::u16string, int>> spalten; // a table's columns: title, width
    std::vector<int32_t> zeilnums;
    int wahl = -1;                    // list, combo box: the item chosen, -1 none
    std::vector<uint8_t> gewaehlt;    // table: 1 for each selected row
    bool an = false;                  // toggle, radio: checked
    int low = 0, high = 100, pos = 0; // slider, spin, progress
    bool enabled = true, visible = true;
    bool gebunden = false; // the set-up bound a variable that Hol_Werte writes
    bool standard = false; // the default push button
};

// The colours the form gives a control; absent: the system's.
struct EigDialFarben {
    std::optional<uint32_t> text;  // 0x00BBGGRR
    std::optional<uint32_t> grund; // background (transparent text background)
};

// What the model asks of the form that shows it. Every change goes through the
// model, which then asks the form to show the control again.
class EigDialAnzeige {
  public:
    virtual ~EigDialAnzeige() = default;
    // Everything again (after OnInitDialog).
    virtual void Alles_Zeigen() = 0;
    // The control with that id again (text, state, font, colours).
    virtual void Steuer_Zeigen(uint16_t id) = 0;
    // The dialog ends with the value (modal: the run ends; modeless: the window closes).
    virtual void Beenden(int ergebnis) = 0;
    // Timers of the model (EIGDIAL_*TIMER): started with a period, stopped.
    virtual void Timer(int id, int ms) = 0;
    virtual void Timer_Aus(int id) = 0;
};

class CEigDial : public kalw::ModelessModel {
  public:
    // nr: the definition shown; titel: its title, evaluated.
    CEigDial(int nr, std::u16string titel);
    ~CEigDial() override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::EigDial; }
    // Without a user the Escape path is taken (Ohne_Benutzer): the cancel button's
    // action, else the end with 2.
    int DefaultResult() const override { return EIGDIAL_ABBRUCH; }
    std::u16string Question() const override { return m_titel; }

    int Nr() const { return m_nr; }
    EigDialDef& Def() const { return eigdialtab[m_nr]; }
    const std::u16string& Titel() const { return m_titel; }

    // Position and size in dialog units; centre.
    int16_t m_x = 0, m_y = 0, m_breite = 0, m_hoehe = 0;
    bool m_mitte = false;

    // The controls in entry order (radio groups have none).
    std::vector<EigSteuer> m_steuer;
    EigSteuer* Steuer(uint16_t id);
    const EigSteuer* Steuer(uint16_t id) const;
    // The definition's entry of a control, null when the definition no longer has it.
    EigDialCtrl* Eintrag(const EigSteuer& s) const;

    // The form that shows the model (null: none yet or no more). Attaching one
    // marks that a user can answer and starts the timers that run.
    void Anzeige_Setzen(EigDialAnzeige* form);
    bool HatForm() const { return m_hatform; }

    // Fills every control from its entry's text, starts the timers.
    void OnInitDialog();
    // Copies the controls' values into their variables.
    void Hol_Werte(bool ausnotify);
    // Carries out an entry's actions: 1 the dialog ended, 0 it stays, 99 after a message.
    int Ausf_Aktion(int eintrag, bool ausnotify);
    // Enter: the default button acts; without one nothing happens.
    void OnOK();
    // Escape: the cancel button acts; without one the dialog ends with 2.
    void OnCancel();
    // The run had no user: the wait time runs out at once when there is one, else
    // the Escape path; the end with 2 when that left it open.
    void Ohne_Benutzer();
    // A timer of the dialog fired.
    void OnTimer(int id);
    // A mouse click into the dialog: the wait countdown stops.
    void Klick();
    // A button (command id 5000..5256) was pressed.
    void Knopf(uint16_t id);
    // A list, combo box or table was double-clicked.
    void Doppelklick(uint16_t id);

    // The user's changes, as the form reports them.
    void Text_Setzen(uint16_t id, std::u16string_view text);
    void Wahl_Setzen(uint16_t id, int zeile);
    void Zeilen_Waehlen(uint16_t id, const std::vector<int>& zeilen); // table rows
    void An_Setzen(uint16_t id, bool an);  // toggle; a radio unchecks the others of its group
    void Pos_Setzen(uint16_t id, int pos); // slider, spin (the edit beside a spin follows)

    // The element statements' effects on the open dialog.
    void Aktivieren(const EigDialCtrl& e, bool ein);
    void Zeigen(const EigDialCtrl& e, bool ein);
    void Attribute(const EigDialCtrl& e);
    void Fortschritt(const EigDialCtrl& e, std::optional<int> low, std::optional<int> high, int pos);
    void Text(const EigDialCtrl& e, std::u16string_view text);
    void Standardknopf(const EigDialCtrl& e);

    // Colours and font of a control. systemtext is the system's window-text
    // colour, which a blinking text without a colour slot inverts.
    EigDialFarben Farben(uint16_t id, uint32_t systemtext) const;
    // Colours of a button (owner-drawn): text and face, the slots' or the system's.
    EigDialFarben KnopfFarben(uint16_t id) const;
    // The control's font slot when it has a font, else null.
    const EigDialFont* Schrift(uint16_t id) const;
    bool Blinkt(uint16_t id) const;

    bool Beendet() const { return m_beendet; }
    int Ergebnis() const { return m_ergebnis; }
    bool Phase() const { return m_phase; }
    bool Wartet() const { return m_wartet; }
    bool Blinkend() const { return m_blinkt; }

  protected:
    void Geschlossen() override;

  private:
    int m_nr;
    std::u16string m_titel;
    EigDialAnzeige* m_form = nullptr;
    bool m_hatform = false;
    bool m_beendet = false;
    int m_ergebnis = 0;
    bool m_phase = false;
    bool m_wartet = false; // timer 1 runs
    bool m_blinkt = false; // timer 2 runs
    std::shared_ptr<bool> m_lebt = std::make_shared<bool>(true);

    void Beenden(int ergebnis);
    void Zeige(uint16_t id);
    void Init_Steuer(EigSteuer& s, EigDialCtrl& e, int gruppenwert, int gruppenvar);
    void Blinken_Pruefen();
    // Runs a command line as the dialog's buttons do; then #I99 decides.
    int Kdo_Nach(const std::u16string& zeile, int16_t wert);
};

// The first button of definition nr whose actions share a bit with maske, or null.
EigDialCtrl* Such_EigDialButton(uint16_t maske, int nr);

// The view that runs the dialogs' command lines: the first of work area 0, else
// the one of the area that had the focus last.
KdoZiel* EigDial_KdoView();
