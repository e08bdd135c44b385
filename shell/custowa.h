// The dialog that edits the user toolbar (dialog 394, "User-Toolbar"), Qt-free: a
// working copy of the table with one list line per entry, the selected entry's
// fields, and what each control does. Übernehmen and OK put the copy into the
// table and rebuild the bar; OK also rewrites the section "ToolBarUser" of every
// changed level; Abbrechen puts the table back as it was when the dialog opened.
// The form (shell/qt/custowa_qt.h) copies its fields into the model before each
// call and shows the model's state after it.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"
#include "shell/usertoolbar.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Control ids of dialog 394.
enum CustowaId {
    CUSTOWA_LISTE = 1617,
    CUSTOWA_NEU = 1618,
    CUSTOWA_LOESCHEN = 1619,
    CUSTOWA_SYMBOL = 1620,
    CUSTOWA_NAME = 1621,
    CUSTOWA_PROGRAMM = 1622,
    CUSTOWA_PARAM = 1623,
    CUSTOWA_SEPARATOR = 1624,
    CUSTOWA_EXTERN = 1625,
    CUSTOWA_INTERN = 1626,
    CUSTOWA_AUF = 1627,
    CUSTOWA_AB = 1628,
    CUSTOWA_DURCHSUCHEN = 1629,
    CUSTOWA_BESCHRIFTUNG = 1630, // reads "Programm" or "Statement"
    CUSTOWA_BILD = 1615,         // shows the selected entry's image
    CUSTOWA_UEBERNEHMEN = 1602,
};
inline constexpr int CUSTOWA_DIALOG = 394;

class Custowa : public kalw::DialogModel {
  public:
    // Copies the table (allocating it with one marker per known level when there is none).
    Custowa();
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Custowa; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return u"User-Toolbar"; }

    // Fields of the selected entry, as the form's controls hold them.
    std::u16string m_namefeld, m_paramfeld, m_programmfeld;
    int m_typ = -1;                    // 0 separator, 1 extern, 2 intern, -1 level marker
    int m_auswahl = -1;                // selected line; -1 before the first filling
    std::array<bool, 4> m_geaendert{}; // [1..3]: a level's entries changed

    // Which controls the selected entry's kind enables.
    struct Freigabe {
        bool name, programm, param, art, durchsuchen, symbol, neu, loeschen, auf, ab;
    };

    // The list lines in table order; picks the first command entry when m_auswahl is -1.
    std::vector<std::u16string> Liste_Fuellen();
    // The selected entry's fields into m_*feld and m_typ.
    void Eintrag_Zeigen();
    Freigabe Freigaben() const;
    // The static 1630: "Programm", "Statement" or empty.
    std::u16string Beschriftung() const;
    // The fields into the selected entry (its kind from m_typ).
    void Eintrag_Speichern();

    const std::vector<UserToolEintrag>& Arbeit() const { return m_arbeit; }
    const UserToolEintrag* Ausgewaehlt() const;

    // The controls; each works on the fields as the form last copied them.
    void Auswahl_Wechsel(int neu);
    void Name_Geaendert();  // name or program edited: stored at once
    void Param_Geaendert(); // the parameter: stored with the next store
    void Neu();             // 3455 when the copy is full
    void Loeschen();        // asks first; markers stay
    void Auf();
    void Ab();
    void Art_Setzen(int typ); // the three kind buttons: 0, 1, 2
    void Symbol_Setzen(const std::u16string& datei, int index);
    void Programm_Gewaehlt(const std::u16string& pfad); // the browse button's choice
    void Uebernehmen();
    // True when the dialog may close; false after 3464 (a level of separators only).
    bool OK();
    void Abbrechen();

    // Writes the changed levels (0) or level 1..3; non-zero when a level was
    // refused because it holds separators and no command.
    int Speichern_ToolBarUser(int ebene);

  private:
    UserToolEintrag* Auswahl_Eintrag();
    void Geaendert(const UserToolEintrag& e) { m_geaendert[e.m_ebene & 3] = true; }
    void Tauschen(int mit);
    int Ebene_Speichern(int ebene);

    std::vector<UserToolEintrag> m_arbeit; // the copy the dialog edits
    std::optional<std::vector<UserToolEintrag>>
        m_sicherung; // the table at the start; none when there was none
    int m_altanz = 0;
};

// Menu 32973: runs the dialog modally and gives the focus back to the view (may be null).
void Custowa_Oeffnen(CKalView* view);
// Rebuilds the installed toolbar from the table and shows it when it has buttons.
void UserToolbar_Neubauen();
