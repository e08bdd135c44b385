// The user toolbar's dialog without its form: the working copy of the table and
// the effect of each control. Moves across a level marker are refused, so every
// entry keeps the level it is saved to; a level is saved as one locked batch of
// its file, so a save killed half-way leaves the level's old buttons.
#include "shell/custowa.h"

#include "core/arbhilf.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <algorithm>

namespace {

// Whatever is neither INI_PRIVAT nor INI_STANDARD gets systeminifile, so the caller must pass a
// valid level. The result refers to the global name itself, not to a copy.
const std::u16string& Ebenen_Datei(int ebene) {
    return ebene == INI_PRIVAT ? prvinifile : ebene == INI_STANDARD ? standardinifile : systeminifile;
}

// Besides returning the row's text this rewrites m_name of separators and level markers.
// Eintrag_Speichern may have put the name field into them, and the next Liste_Fuellen restores the
// fixed text this way.
std::u16string Zeilentext(UserToolEintrag& e) {
    if (e.m_typ == u'S') e.m_name = UTB_TRENNERNAME;
    if (e.m_typ == u'N')
        e.m_name = kalw::Str_Format(u" > %d: ", static_cast<int>(e.m_ebene)) + Ebenen_Datei(e.m_ebene);
    return e.m_name;
}

void Zum_Programm(UserToolEintrag& e, int index) {
    e.m_iconfile = programmdatei;
    e.m_iconindex = index;
}

} // namespace

Custowa::Custowa() {
    if (utbtab) {
        // The backup takes the whole table and its count separately, while the working copy takes
        // only the first utbanz entries. The minimum keeps the copy inside the table if the count
        // is larger than it.
        m_sicherung = *utbtab;
        m_altanz = utbanz;
        m_arbeit.assign(utbtab->begin(),
                        utbtab->begin() + std::min<size_t>(utbtab->size(), static_cast<size_t>(utbanz)));
    }
    // Without entries the dialog offers the levels, so that New has a place.
    if (m_arbeit.empty()) {
        Utb_Tabelle();
        for (int ebene = INI_PRIVAT; ebene <= INI_SYSTEM; ++ebene)
            if (!Ebenen_Datei(ebene).empty()) {
                UserToolEintrag m;
                m.m_ebene = static_cast<unsigned char>(ebene);
                m_arbeit.push_back(m);
            }
    }
}

std::vector<std::u16string> Custowa::Liste_Fuellen() {
    std::vector<std::u16string> zeilen;
    for (UserToolEintrag& e : m_arbeit)
        zeilen.push_back(Zeilentext(e));
    // -1 asks for a fresh choice: the first command, or row 0 when there is none. With an empty
    // list that 0 fails the range check below and becomes -1 again.
    if (m_auswahl == -1) {
        const auto erster =
            std::find_if(m_arbeit.begin(), m_arbeit.end(), [](const auto& e) { return e.Befehl(); });
        m_auswahl = erster == m_arbeit.end() ? 0 : static_cast<int>(erster - m_arbeit.begin());
    }
    if (m_auswahl >= static_cast<int>(m_arbeit.size())) m_auswahl = m_arbeit.empty() ? -1 : 0;
    return zeilen;
}

// The pointer goes into m_arbeit and is invalid after an insert or erase there. It is null when
// nothing is selected.
UserToolEintrag* Custowa::Auswahl_Eintrag() {
    return m_auswahl >= 0 && m_auswahl < static_cast<int>(m_arbeit.size())
               ? &m_arbeit[static_cast<size_t>(m_auswahl)]
               : nullptr;
}

const UserToolEintrag* Custowa::Ausgewaehlt() const {
    return const_cast<Custowa*>(this)->Auswahl_Eintrag();
}

// Loads the edit fields from the selected entry. This has to follow each change of m_auswahl,
// because Eintrag_Speichern writes the fields into whatever entry is selected then. A level marker
// shows as m_typ -1, which Eintrag_Speichern turns back into 'N'.
void Custowa::Eintrag_Zeigen() {
    const UserToolEintrag* e = Auswahl_Eintrag();
    if (!e) {
        m_namefeld.clear(), m_paramfeld.clear(), m_programmfeld.clear();
        m_typ = -1;
        return;
    }
    m_paramfeld = e->m_param;
    m_namefeld = e->m_name;
    m_programmfeld = e->m_aktion;
    m_typ = e->m_typ == u'E' ? 1 : e->m_typ == u'I' ? 2 : e->m_typ == u'S' ? 0 : -1;
}

Custowa::Freigabe Custowa::Freigaben() const {
    const UserToolEintrag* e = Ausgewaehlt();
    // No selection counts as a marker, which switches everything off. New differs: it stays
    // available on a real marker, since an entry can be inserted behind it.
    const char16_t typ = e ? e->m_typ : u'N';
    const bool befehl = typ == u'E' || typ == u'I';
    const bool eintrag = typ != u'N';
    return {.name = befehl,
            .programm = befehl,
            .param = typ == u'E',
            .art = eintrag,
            .durchsuchen = typ == u'E',
            .symbol = befehl,
            .neu = e != nullptr,
            .loeschen = eintrag,
            .auf = eintrag,
            .ab = eintrag};
}

std::u16string Custowa::Beschriftung() const {
    const UserToolEintrag* e = Ausgewaehlt();
    if (e && e->m_typ == u'E') return u"Programm";
    if (e && e->m_typ == u'I') return u"Statement";
    return {};
}

// The reverse of Eintrag_Zeigen. It does not call Geaendert, so a caller that changes something
// must do that itself.
void Custowa::Eintrag_Speichern() {
    UserToolEintrag* e = Auswahl_Eintrag();
    if (!e) return;
    e->m_name = m_namefeld;
    e->m_param = m_paramfeld;
    e->m_aktion = m_programmfeld;
    e->m_typ = m_typ == 1 ? u'E' : m_typ == 2 ? u'I' : m_typ == 0 ? u'S' : u'N';
    // "?" stands for a program not chosen yet; such an entry shows icon 2 of the program's own
    // file.
    if (e->m_typ == u'E' && e->m_aktion == u"?") Zum_Programm(*e, 2);
}

void Custowa::Auswahl_Wechsel(int neu) {
    // The fields still belong to the old selection, so they are stored before the index moves.
    Eintrag_Speichern();
    m_auswahl = neu;
    Eintrag_Zeigen();
}

void Custowa::Name_Geaendert() {
    if (const UserToolEintrag* e = Auswahl_Eintrag()) Geaendert(*e);
    Eintrag_Speichern();
}

// Only reports the change; the text stays in m_paramfeld until Eintrag_Speichern or Art_Setzen
// takes it over.
void Custowa::Param_Geaendert() {
    if (const UserToolEintrag* e = Auswahl_Eintrag()) Geaendert(*e);
}

void Custowa::Neu() {
    const UserToolEintrag* sel = Auswahl_Eintrag();
    if (!sel) return;
    // The limit counts all rows, level markers and separators included.
    if (m_arbeit.size() >= static_cast<size_t>(UTB_BEFEHLE_MAX)) {
        Meld_MSGNr(MELD_3455);
        return;
    }
    // A parameter typed into the selected entry is kept, not lost with the selection.
    Eintrag_Speichern();
    UserToolEintrag e;
    e.m_typ = u'E';
    e.m_name = u"Extern";
    e.m_aktion = u"?";
    Zum_Programm(e, 2);
    // The new entry takes the level of the selected one and goes right behind it: with row 2
    // selected it becomes row 3, which is then selected. sel must be read before the insert, which
    // can move the entries.
    e.m_ebene = sel->m_ebene;
    Geaendert(e);
    m_arbeit.insert(m_arbeit.begin() + m_auswahl + 1, e);
    ++m_auswahl;
    Liste_Fuellen();
    Eintrag_Zeigen();
}

void Custowa::Loeschen() {
    const UserToolEintrag* e = Auswahl_Eintrag();
    if (!e || e->m_typ == u'N') return;
    if (Frage_Box(u"Soll der selektierte Eintrag wirklich gelöscht werden?") != kalw::ID_YES) return;
    // Must come before the erase, after which e no longer points to this entry.
    Geaendert(*e);
    m_arbeit.erase(m_arbeit.begin() + m_auswahl);
    // Makes Liste_Fuellen choose a new row; Eintrag_Zeigen then replaces the deleted entry's
    // fields, which would otherwise be stored into that row.
    m_auswahl = -1;
    Liste_Fuellen();
    Eintrag_Zeigen();
}

void Custowa::Tauschen(int mit) {
    const UserToolEintrag* e = Auswahl_Eintrag();
    if (!e || mit < 0 || mit >= static_cast<int>(m_arbeit.size())) return;
    // A marker never moves, and nothing moves across one into another level.
    if (e->m_typ == u'N' || m_arbeit[static_cast<size_t>(mit)].m_typ == u'N') return;
    // Stores the fields while m_auswahl still names their entry; after the swap they would
    // overwrite the neighbour.
    Eintrag_Speichern();
    std::swap(m_arbeit[static_cast<size_t>(m_auswahl)], m_arbeit[static_cast<size_t>(mit)]);
    m_auswahl = mit;
    Geaendert(m_arbeit[static_cast<size_t>(mit)]);
    Liste_Fuellen();
    Eintrag_Zeigen();
}

// On the first row this asks for -1, and Ab on the last row for the list's size; Tauschen ignores
// both.
void Custowa::Auf() {
    Tauschen(m_auswahl - 1);
}

void Custowa::Ab() {
    Tauschen(m_auswahl + 1);
}

void Custowa::Art_Setzen(int typ) {
    UserToolEintrag* e = Auswahl_Eintrag();
    if (!e || e->m_typ == u'N') return;
    // The typed parameter survives the change of kind because Eintrag_Zeigen reloads the field
    // from the entry below. Name and action are replaced by the defaults of the new kind.
    e->m_param = m_paramfeld;
    if (typ == 0) {
        e->m_typ = u'S';
        e->m_name = UTB_TRENNERNAME;
        e->m_aktion.clear();
        e->m_iconfile.clear();
    } else if (typ == 1) {
        e->m_typ = u'E';
        e->m_name = u"Extern";
        e->m_aktion = u"?";
        Zum_Programm(*e, 2);
    } else {
        e->m_typ = u'I';
        e->m_name = u"Intern";
        e->m_aktion = u"@";
        Zum_Programm(*e, 0);
    }
    Geaendert(*e);
    Eintrag_Zeigen();
}

void Custowa::Symbol_Setzen(const std::u16string& datei, int index) {
    UserToolEintrag* e = Auswahl_Eintrag();
    if (!e || !e->Befehl()) return;
    e->m_iconfile = datei;
    e->m_iconindex = index;
    Geaendert(*e);
}

void Custowa::Programm_Gewaehlt(const std::u16string& pfad) {
    UserToolEintrag* e = Auswahl_Eintrag();
    if (!e || e->m_typ == u'N') return;
    // With the icon file equal to the action, Ebene_Speichern writes the icon as "*EXE,0" instead
    // of repeating the path.
    e->m_aktion = e->m_iconfile = pfad;
    e->m_typ = u'E';
    e->m_iconindex = 0;
    Geaendert(*e);
    Eintrag_Zeigen();
}

void UserToolbar_Neubauen() {
    UserToolLeiste* leiste = UserToolLeiste_Aktiv();
    Laden_ToolBarUser(leiste, 1);
    if (leiste && utbknoepfe != 0) leiste->Zeigen(true);
}

// Puts the working copy into the live table and rebuilds the bar, without writing a file.
// m_sicherung stays as it was, so Abbrechen can still return to the state at opening.
void Custowa::Uebernehmen() {
    Eintrag_Speichern();
    Utb_Tabelle() = m_arbeit;
    utbanz = static_cast<int>(m_arbeit.size());
    UserToolbar_Neubauen();
}

bool Custowa::OK() {
    // Has to come first, because Ebene_Speichern reads the live table and not m_arbeit.
    Uebernehmen();
    if (Speichern_ToolBarUser(0) == 0) return true;
    Meld_MSGNr(MELD_3464);
    return false;
}

void Custowa::Abbrechen() {
    // If there was no table at opening, an empty one with count 0 is put in place.
    Utb_Tabelle() = m_sicherung.value_or(std::vector<UserToolEintrag>{});
    utbanz = m_sicherung ? m_altanz : 0;
    UserToolbar_Neubauen();
}

int Custowa::Ebene_Speichern(int ebene) {
    const std::vector<UserToolEintrag>& tab = Utb_Tabelle();
    bool befehl = false, trenner = false;
    for (const UserToolEintrag& e : tab)
        if (e.m_ebene == ebene) {
            befehl = befehl || e.Befehl();
            trenner = trenner || e.m_typ == u'S';
        }
    // A level with separators but no command is refused before its file is touched. A level with
    // no entries at all passes.
    if (trenner && !befehl) return 1;
    // One batch: the section is never seen, nor left, half written.
    Ini_EbeneBeginn(ebene);
    Ini_SchreibString(UTB_SEKTION, nullptr, nullptr, ebene);
    int n = 0;
    for (const UserToolEintrag& e : tab) {
        if (e.m_ebene != ebene || e.m_typ == u'N') continue;
        // Numbers start at 1 and run without gaps within the level, markers not counted: marker,
        // 'E', 'S' gives Typ1=E and Typ2=S.
        ++n;
        const auto schreib = [&](const char16_t* schluessel, const std::u16string& wert) {
            Ini_SchreibString(UTB_SEKTION, kalw::Str_Format(u"%s%d", schluessel, n).c_str(), wert.c_str(),
                              ebene);
        };
        schreib(u"Typ", std::u16string(1, e.m_typ));
        schreib(u"Name", e.m_name);
        schreib(u"Param", e.m_param);
        schreib(u"Action", e.m_aktion);
        // Works on a copy, so filling in the program file for an internal command leaves the table
        // entry unchanged.
        std::u16string datei = e.m_iconfile;
        if (e.m_typ == u'I' && datei.empty()) datei = programmdatei;
        schreib(u"Icon", datei == e.m_aktion ? kalw::Str_Format(u"*EXE,%d", e.m_iconindex)
                                             : kalw::Str_Format(u"%s,%d", datei, e.m_iconindex));
    }
    Ini_EbeneEnde(ebene);
    return 0;
}

// Level 0 means every level marked in m_geaendert; another value saves that level whether marked
// or not, and leaves its mark alone.
int Custowa::Speichern_ToolBarUser(int ebene) {
    if (ebene != 0) return Ebene_Speichern(ebene);
    int rc = 0;
    for (int e = INI_PRIVAT; e <= INI_SYSTEM; ++e) {
        if (!m_geaendert[static_cast<size_t>(e)]) continue;
        // A refused level keeps its mark and does not stop the others, so the next OK tries only
        // what is still open.
        if (Ebene_Speichern(e) != 0)
            rc = 1;
        else
            m_geaendert[static_cast<size_t>(e)] = false;
    }
    return rc;
}

void Custowa_Oeffnen(CKalView* view) {
    Custowa dlg;
    dlg.DoModal();
    // Gives the focus back to the view once the modal dialog has ended; view may be null.
    if (view) Set_FocusView(view);
}
