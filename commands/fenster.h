// Work areas and their windows as the commands switch between them: the line-
// number command of the area digits, the next and previous work area and view,
// the Window-menu commands of the edit view and the TABS text helper.
#pragma once

#include <cstdint>

class CKalDoc;
class KdoZiel;

// Reads a line-number operand and, directly behind it in parentheses, a step
// (else the step the number implies) and makes them the area's current line and
// step (m_zeilegesetzt = 1). *rest (may be null) gets the position behind them.
// 0, or 1 for a value of 0 or a missing ')' (nothing changed, nothing reported).
int Ausw_ZeilnrMitSchritt(const char16_t* text, CKalDoc* area, const char16_t** rest);

// The line-number command: text is the whole operand ("10(2)", "10:text").
// Works on the data area of the running procedure level while one runs, else on
// area. A ':' or '_' part leaves a follow-up for the procedure executor; outside
// procedures it undoes the positioning instead. laenge is the
// length of text. With versatz >= 0, text from index versatz on is the view's
// argument buffer (m_kdo.param; the area digit stands in front), and a data
// follow-up keeps the blanks of the raw command. 0; 1 when the operand is invalid
// (nothing reported: the caller reports); -1 when a follow-up was refused (reported).
int Ausw_ZeilnrKdo(const char16_t* text, int laenge, CKalDoc* area, KdoZiel* view, int versatz);

// The next (richtung > 0) or previous existing work area among 0..32 from the
// area's number, wrapping round; the area itself when no other exists (null
// for a null area without any other).
CKalDoc* Get_NextArb(int richtung, CKalDoc* area);

// The view's number in its area (1..8): m_viewnr, or its place in the view list
// while the view has none.
int Get_ViewNummer(const KdoZiel* view);
// The view of the area with that number; null when there is none.
KdoZiel* Get_ViewMitNummer(CKalDoc* area, int nummer);

// Window-menu and toolbar commands of the edit view.
constexpr int ID_FENSTER_UNTEREINANDER = 33016;
constexpr int ID_FENSTER_NEBENEINANDER = 33017;
constexpr int ID_FENSTER_UEBERLAPPEND = 33018;
constexpr int ID_NAECHSTER_ARB = 32814;
constexpr int ID_VORHERIGER_ARB = 32813;
constexpr int ID_NAECHSTE_VIEW = 32811;
constexpr int ID_VORHERIGE_VIEW = 32812;
constexpr int ID_NAECHSTER_ARBVIEW = 32833; // toolbar: next view, with Shift the next area
constexpr int ID_VORHERIGER_ARBVIEW = 32841;
// Carries out one of these commands for the view; 0, or 1 for another id or
// when there is nothing to switch to.
int Fenster_MenueKdo(KdoZiel* view, int id);

// Applies the TABS positions of the view to text (laenge units) into aus (room
// for maxsatzlen units): each tab character of the view becomes blanks up to the
// next position not below the output length. Returns the new length.
int Set_TabsAusgleich(const char16_t* text, char16_t* aus, int laenge, const KdoZiel* view, char16_t blank);

// The one-second tick of WAIT: counts waitrest down, shows the seconds left in
// the status line (3331) and at 0 empties it and ends the wait (waitabbruch).
// Nothing while no WAIT runs.
void Wait_Takt();
