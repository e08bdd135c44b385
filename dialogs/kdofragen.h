// Small questions of commands and procedures: CREATE's question to the user,
// what the cancel entry interrupts, and the trace functions of the protocol.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

// ---- CREATE ... R: the question and the answer (dialog 102) ----

constexpr int IDC_CREAFRAG_ANTWORT = 1012;
constexpr int IDC_CREAFRAG_FRAGE = 1014;
constexpr size_t CREAFRAG_MAX = 1200; // characters of the question and of the answer

class CCreafrag : public kalw::DialogModel {
  public:
    std::u16string m_frage;   // shown read-only
    std::u16string m_antwort; // out: what the user typed

    // DoModal: ID_OK with the answer, or ID_CANCEL.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Creafrag; }
    // Nobody to answer: CREATE creates nothing.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_frage; }
};

// ---- The interrupt dialog of the cancel entry (dialog 134) ----

constexpr int IDC_PRWA_PROZEDUR = 1244; // "&Prozedur abbrechen"
constexpr int IDC_PRWA_WAIT = 1245;     // "&Wait abbrechen"
constexpr int IDC_PRWA_DATEIEN = 1371;  // "&Fstat / Read abbrechen"

class CPrWaAbr : public kalw::DialogModel {
  public:
    int m_waitabbruch = 0;  // out: end the WAIT
    int m_prozabbruch = 0;  // out: end the procedure or command file
    int m_dateiabbruch = 0; // out: end the FSTAT listing, READ or remote read
    // Which buttons may be pressed (Init).
    bool m_prozfrei = false;
    bool m_waitfrei = false;
    bool m_dateifrei = false;

    // Enables a button for each thing that runs now: a procedure, an -i or -c
    // file; a WAIT; a file walk or a remote read.
    void Init();
    // The button id pressed: sets its flags ("&Prozedur abbrechen" all three)
    // and returns ID_OK; kalw::ID_CANCEL ("&Nichts abbrechen") sets nothing.
    int Knopf(int id);

    kalw::DialogKind Kind() const override { return kalw::DialogKind::PrWaAbr; }
    // Nobody to ask: nothing is interrupted.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return u"Unterbrechung auslösen"; }
};

// The cancel entry of the menu: while a procedure or command file runs the
// interrupt dialog chooses what ends, else what runs on its own stops at once.
void Abbruch_Menue();

// ---- The trace functions (dialog 177) ----

constexpr int IDC_DEBUG_DATEI = 1455;
constexpr int IDC_DEBUG_AKTIV = 1255;
constexpr int IDC_DEBUG_UEBERSCHREIBEN = 1251;
constexpr int IDC_DEBUG_ERWEITERN = 1253;
constexpr int IDC_DEBUG_LISTE = 1457;
constexpr int IDC_DEBUG_ALLE = 1458;
constexpr int IDC_DEBUG_KEINE = 1459;

class CDebugOpt : public kalw::DialogModel {
  public:
    std::u16string m_datei;              // the trace file
    int m_aktiv = 0;                     // "Ausgabe in Datei aktivieren"
    int m_modus = -1;                    // 0 "Überschreiben", 1 "Erweitern", -1 none chosen
    std::vector<std::u16string> m_liste; // the trace functions (Init)
    std::vector<unsigned char> m_wahl;   // 1 for each selected function
    std::u16string* m_trace = nullptr;   // the caller's flags: a leading character, then one per function

    // Lists the functions and selects those whose flag is '1'.
    void Init();
    // "Alle selektieren" (1) and "Alle deselektieren" (0).
    void AlleWaehlen(bool an);
    // Writes '1' and then each function's flag ('1' or '0') into the caller's
    // string; characters behind them stay. Returns ID_OK.
    int OK();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::DebugOpt; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
};
