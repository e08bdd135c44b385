// Run-time dialogs defined by procedures (WINGEN): the 64 definitions, the font
// and colour slots they share, and what the definition language (interp/wingen.cpp)
// and the dialog window that shows a definition (CEigDial) ask of each other.
// All definitions live for the whole run and are shared by every work area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CEigDial;

constexpr int EIGDIAL_ANZ = 64;                // definitions 0..63
constexpr int EIGDIAL_SLOTANZ = 65;            // font and colour slots; 1..64 are addressed, 0 = none
constexpr int EIGDIAL_EINTRAEGE = 256;         // entries of one definition, radio groups included
constexpr uint16_t EIGDIAL_ERSTEID = 4000;     // first control id
constexpr uint16_t EIGDIAL_ERSTERKNOPF = 5000; // first button id
constexpr int EIGDIAL_TEXTMAX = 500;           // a control's text, a title
constexpr int EIGDIAL_LABELMAX = 8;            // a label's characters

// Kinds of entries.
enum EigDialArt : uint16_t {
    EIGART_KNOPF = 1,        // button
    EIGART_SLIDERH = 2,      // slider, horizontal
    EIGART_SLIDERV = 3,      // slider, vertical
    EIGART_LISTBOX = 4,      // list box
    EIGART_COMBOBOX = 5,     // combo box (drop-down list)
    EIGART_RADIO = 6,        // radio button
    EIGART_RADIOGRUPPE = 7,  // radio group: no window
    EIGART_TOGGLE = 8,       // check box
    EIGART_BOX = 9,          // group frame
    EIGART_STATIC = 10,      // static text
    EIGART_LINIE = 11,       // line
    EIGART_SPIN = 12,        // spin, the partner of the edit before it
    EIGART_TABELLE = 13,     // table (report list)
    EIGART_EDIT = 14,        // single-line edit
    EIGART_EDITMULTI = 15,   // multi-line edit
    EIGART_FORTSCHRITT = 16, // progress bar
    EIGART_PASSWORT = 17,    // password edit
};

// Action flags of an entry (buttons, lists and tables).
enum EigDialAktion : uint16_t {
    EIGAKT_DEFAULT = 1,
    EIGAKT_PROC = 2,
    EIGAKT_CLOSE = 4,
    EIGAKT_CANCEL = 8,
    EIGAKT_UPDATE = 16,
    EIGAKT_INPUT = 32,
};

// The font description of a slot, as the definition language sets it.
struct EigLogFont {
    int32_t hoehe = 0, breite = 0, escapement = 0, orientation = 0, gewicht = 0;
    uint8_t kursiv = 0, unterstrichen = 0, durchgestrichen = 0, zeichensatz = 0;
    uint8_t ausgabegenau = 0, clipgenau = 0, qualitaet = 0, pitchfamilie = 0;
    std::u16string name; // face name, at most 32 characters
};

struct EigDialFont {
    uint8_t created = 0; // a font was made from the description
    uint8_t blink = 0;   // text in this font blinks
    EigLogFont logfont;
};

struct EigDialFarbe {
    uint8_t created = 0;
    uint32_t farbe = 0; // RGB as 0x00BBGGRR
};

// One entry of a definition.
struct EigDialCtrl {
    uint16_t kind = 0;                            // EigDialArt
    int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
    int16_t firstline = 0, lastline = 0;          // line-number variables bounding a list or table
    int16_t area = 0;                             // work area of a list or table
    int16_t radioindex = 0;                       // position of a radio button in its group
    int16_t variable = 0;                         // the bound procedure variable
    int16_t value = 0;                            // handed on when the entry acts
    int16_t procarea = 0;                         // procedure area run by a button (proc)
    uint16_t actions = 0;                         // EigDialAktion flags
    int16_t font = 0, colour = 0, background = 0; // slot numbers, 0 = none
    uint8_t visible = 1, enabled = 1;
    uint16_t id = 0;                         // control id in the dialog, 0 for a radio group
    std::optional<std::u16string> text;      // the statement's text behind the geometry, unevaluated
    std::optional<std::u16string> inputfile; // the file operand of input=
    std::u16string label;                    // empty when none
    char varkind = ' ';                      // lists and tables: 'I', 'L', 'S' or ' '
};

// One dialog definition.
struct EigDialDef {
    std::vector<EigDialCtrl> controls; // EIGDIAL_EINTRAEGE entries once the definition is in use, else empty
    CEigDial* window = nullptr;        // the dialog while it is shown
    std::optional<std::u16string> title;         // unevaluated text operand
    int32_t count = 0;                           // entries in use
    int32_t groups = 0;                          // radio-group entries among them
    int16_t x = 0, y = 0, width = 0, height = 0; // 0 = not set
    int16_t radioindex = 0;                      // running index in the current radio group
    int16_t stdfont = 0, stdcolour = 0, stdbackground = 0;
    uint16_t nextid = EIGDIAL_ERSTEID;
    uint16_t nextbutton = EIGDIAL_ERSTERKNOPF;
    int16_t wait = 0;     // seconds until the default button is pressed, 0 = none
    uint8_t async = 0;    // shown modeless
    uint8_t ended = 0;    // closed
    uint8_t blinking = 0; // a control uses a blinking font
    uint8_t centre = 0;
};

extern EigDialDef eigdialtab[EIGDIAL_ANZ];
extern EigDialFont eigfonttab[EIGDIAL_SLOTANZ];
extern EigDialFarbe eigfarbtab[EIGDIAL_SLOTANZ];
extern uint16_t eigdialakt; // the current definition (use=)

// True when definition n (0..63) has its dialog open (IF wingen n EQ EXIST).
bool EigDial_Vorhanden(int n);

// Clears every font and colour slot; loeschen 1 deletes their objects first.
void Init_EigDialGdi(uint8_t loeschen);

// Searches every definition, each in entry order, for the label (ASCII case
// ignored). Any output may be null; *eintrag and *def point into eigdialtab.
int Such_EigDialLabel(std::u16string_view label, EigDialCtrl** eintrag, int* def);

// A geometry "(x,y,w,h[,font,colour,background])": 0, 1 (syntax) or 2 (a label in
// an expression was not found); rest is where the text behind it begins.
int Ausw_EigDialGeometrie(std::u16string_view text, std::u16string_view* rest, int16_t* x, int16_t* y,
                          int16_t* width, int16_t* height, int16_t* font, int16_t* colour,
                          int16_t* background);
// One coordinate expression; koordinate 1 x, 2 y, 3 width, 4 height. -1 when a
// label is unknown.
int16_t Ausw_EigDialAusdruck(std::u16string_view ausdruck, int koordinate);

// Sets the definition's size from its controls.
void Berechne_EigDialGroesse(EigDialDef& def);

// ---- The window side (CEigDial), called by the definition language ----

// Shows definition nr (modal, or modeless when its async byte is set): 0, or 1
// when it has no entries, holds an unknown kind or no memory was available.
int Zeige_EigDial(int16_t x, int16_t y, int16_t width, int16_t height, CKalDoc* doc, int nr);
// Closes the modeless dialog of definition nr (out=n,close).
void EigDial_Schliessen(int nr);
// Effects of the element statements on the open dialog of definition def (each
// does nothing when it has no window): enable/disable and show/hide the entry's
// control and its partner, take its font and colour slots again (attr=), set a
// progress bar's range and position (attrp=; low and high absent keep the range),
// show a text (text=).
void EigDial_Aktivieren(int def, const EigDialCtrl& e, bool ein);
void EigDial_Zeigen(int def, const EigDialCtrl& e, bool ein);
void EigDial_Attribute(int def, const EigDialCtrl& e);
void EigDial_Fortschritt(int def, const EigDialCtrl& e, std::optional<int> low, std::optional<int> high,
                         int pos);
void EigDial_Text(int def, const EigDialCtrl& e, std::u16string_view text);
// The default button of the entry's dialog becomes the entry (text=...,default).
void EigDial_Standardknopf(int def, const EigDialCtrl& e);
