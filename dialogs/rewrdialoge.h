// The three dialogs of multi-file work areas: the question that composes a
// REWRITE of the whole area (CRewrFrag), the list of the area's files that
// positions the view to one of them (CRewrList), and REWRITE's question before an
// existing file is overwritten (CRewrOvr).
#pragma once

#include "core/satz.h"
#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL, ID_YES, ID_NO

#include <string>
#include <vector>

class CKalDoc;

// "Speichern mehrfach - REWRITE": where the files go and which area takes the
// records of a file that cannot be written.
class CRewrFrag : public kalw::DialogModel {
  public:
    static constexpr size_t VERZ_MAX = 256; // characters of the directory field

    int m_modus = 0;                          // 0 overwrite the original files, 1 write into m_verzeichnis
    std::u16string m_verzeichnis;             // the target directory (mode 1)
    int m_struktur = 0;                       // 1: keep the original directory structure below it (",S")
    std::vector<std::u16string> m_fehlerarbs; // the error-area choices: "nein" first, then "(n) title"
    int m_fehlerindex = 0;                    // the choice; 0 = none
    int m_arbnr = -1;                         // the area itself, left out of the choices

    // Fills the error-area choices for the area m_arbnr and selects the index
    // remembered from the last run (the first when it is out of range).
    void Init(int gemerkt);
    // The command line of the fields: "REWRITE ", the quoted directory (a
    // variable unquoted) and ",S" in mode 1, then the error area's "(n)".
    std::u16string Kommando() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::RewrFrag; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return u"Speichern mehrfach - REWRITE"; }
};

// "Liste der Dateien im REWRITE-Arbeitsbereich": one line per file of the area.
class CRewrList : public kalw::DialogModel {
  public:
    struct Knoten {
        FarRef satz;    // the file's begin record
        int32_t nummer; // its position in the area, from 0
    };
    std::vector<std::u16string> m_zeilen; // the files' names as listed
    std::vector<Knoten> m_knoten;         // one per line
    int m_auswahl = -1;                   // preselected line, and the user's choice

    // Lists the files of doc; the preselected line is the file holding the
    // record top (the first line when top is not met).
    void Init(CKalDoc* doc, const FarRef& top);

    kalw::DialogKind Kind() const override { return kalw::DialogKind::RewrList; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override;
};

// "Überschreiben bei REWRITE": the answers 6 (Ja), 7 (Nein), 1011 (Ja Alle),
// 1272 (Nein Alle) and 2 (Abbrechen), each the id of its button.
class CRewrOvr : public kalw::DialogModel {
  public:
    std::u16string m_text; // the question with the file's name

    kalw::DialogKind Kind() const override { return kalw::DialogKind::RewrOvr; }
    // Nobody to ask: the file stays as it is.
    int DefaultResult() const override { return kalw::ID_NO; }
    std::u16string Question() const override { return m_text; }
};
