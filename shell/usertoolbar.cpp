// The user toolbar's table, its loader and what a button does. The table is read
// level by level, each level from its own file only, so a button shows where it
// is saved again; markers keep the levels apart for the dialog. A command button
// never passes its line through a shell: the program and its words form the
// argument vector, so a file name with blanks, quotes or $(...) stays one argument.
#include "shell/usertoolbar.h"

#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "core/sondersetz.h"
#include "fileio/sichern.h"
#include "interp/kdoausf.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/prozstart.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "transfer/ftvariablen.h"
#include "tree/oeffnen.h"
#include "view/kalview.h"

#include <utility>

std::vector<UserToolEintrag>* utbtab = nullptr;
int utbanz = 0;
int utbknoepfe = 0;
int utbbefehle = 0;
int usertoolbarergebnis = UTB_KEINFENSTER;

namespace {

UserToolLeiste* leiste_aktiv = nullptr;

constexpr char16_t FEHLT[] = u"^"; // a key the level's file does not hold

// The value of key%d of the level's section, or false when absent.
bool Lies(const char16_t* schluessel, int n, int ebene, std::u16string& wert) {
    const std::u16string name = kalw::Str_Format(u"%s%d", schluessel, n);
    const char16_t* w = Ini_LeseString(UTB_SEKTION, name.c_str(), FEHLT, ebene);
    if (std::u16string_view(w) == FEHLT) return false;
    wert = w;
    return true;
}

void Fehler_Protokollieren(int ebene, int n, std::u16string_view was) {
    Prot_ZeitText(
        kalw::Str_Format(u"User-Toolbar: [%s] level %d, entry %d: %s", UTB_SEKTION, ebene, n, was).c_str());
}

UserToolEintrag Marke(int ebene) {
    UserToolEintrag m;
    m.m_typ = u'N';
    m.m_ebene = static_cast<unsigned char>(ebene);
    return m;
}

// The decimal number at the start of text (an optional sign, then digits); 0 without one.
int Dezimal(std::u16string_view text) {
    size_t i = 0;
    const bool minus = !text.empty() && text[0] == u'-';
    if (minus || (!text.empty() && text[0] == u'+')) ++i;
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && n < 1000000000; ++i)
        n = n * 10 + (text[i] - u'0');
    return static_cast<int>(minus ? -n : n);
}

// Reads one entry's keys behind its kind letter; 0 or the fault.
int Lies_Befehl(UserToolEintrag& e, int n, int ebene) {
    int fehler = 0;
    if (!Lies(u"Action", n, ebene, e.m_aktion)) {
        fehler = UTB_OHNEACTION;
        Fehler_Protokollieren(ebene, n, kalw::Str_Format(u"Action%d missing", n));
    }
    e.m_name = e.m_aktion;
    e.m_iconfile = e.m_typ == u'E' ? e.m_aktion : programmdatei;
    std::u16string icon;
    if (!Lies(u"Icon", n, ebene, icon)) {
        fehler = UTB_OHNEICON;
        Fehler_Protokollieren(ebene, n, kalw::Str_Format(u"Icon%d missing", n));
    } else {
        const size_t komma = icon.find(u',');
        if (komma != std::u16string::npos) {
            e.m_iconindex = Dezimal(std::u16string_view(icon).substr(komma + 1));
            icon.resize(komma);
        }
        if (icon.find(u"*EXE") == std::u16string::npos) e.m_iconfile = icon;
    }
    if (!Lies(u"Name", n, ebene, e.m_name)) {
        fehler = UTB_OHNENAME;
        Fehler_Protokollieren(ebene, n, kalw::Str_Format(u"Name%d missing", n));
    }
    Lies(u"Param", n, ebene, e.m_param);
    return fehler;
}

// Reads the levels into the table; the last fault, or 0.
int Tabelle_Lesen(std::vector<UserToolEintrag>& tab) {
    tab.clear();
    utbknoepfe = utbbefehle = 0;
    int fehler = 0;
    std::vector<int> ebenen;
    if (!prvinifile.empty()) ebenen.push_back(INI_PRIVAT);
    ebenen.push_back(INI_STANDARD);
    ebenen.push_back(INI_SYSTEM);
    for (const int ebene : ebenen) {
        bool marke = false;
        for (int n = 1; n <= UTB_KNOEPFE_MAX; ++n) {
            // Full: no later entry is read, and later levels get no marker.
            if (utbknoepfe >= UTB_KNOEPFE_MAX || utbbefehle >= UTB_BEFEHLE_MAX) return fehler;
            std::u16string typ;
            const bool da = Lies(u"Typ", n, ebene, typ);
            if (!marke) tab.push_back(Marke(ebene));
            marke = true;
            if (!da) break;
            UserToolEintrag e;
            e.m_ebene = static_cast<unsigned char>(ebene);
            e.m_typ = typ.empty() ? u'\0' : typ[0];
            ++utbknoepfe;
            if (e.Befehl()) {
                if (const int f = Lies_Befehl(e, n, ebene)) fehler = f;
                ++utbbefehle;
            } else if (e.m_typ != u'S' && e.m_typ != u'N') {
                fehler = UTB_ARTFALSCH;
                Fehler_Protokollieren(ebene, n, kalw::Str_Format(u"Typ%d \"%s\" is not E, I or S", n, typ));
            }
            tab.push_back(std::move(e));
        }
    }
    return fehler;
}

void Tabelle_Zaehlen(const std::vector<UserToolEintrag>& tab) {
    utbknoepfe = utbbefehle = 0;
    for (const UserToolEintrag& e : tab) {
        if (e.Befehl()) ++utbbefehle;
        if (e.Befehl() || e.m_typ == u'S') ++utbknoepfe;
    }
}

std::vector<UserToolKnopf> Knoepfe(const std::vector<UserToolEintrag>& tab) {
    std::vector<UserToolKnopf> k;
    int b = 0;
    for (const UserToolEintrag& e : tab) {
        if (e.m_typ == u'S') {
            k.push_back({});
        } else if (e.Befehl() && b < UTB_BEFEHLE_MAX) {
            UserToolKnopf knopf = Utb_Knopf(e);
            knopf.befehl = UTB_ERSTER_BEFEHL + b++;
            k.push_back(std::move(knopf));
        }
    }
    return k;
}

} // namespace

UserToolKnopf Utb_Knopf(const UserToolEintrag& e) {
    UserToolKnopf knopf;
    knopf.name = e.m_name;
    knopf.iconindex = e.m_iconindex;
    // The editor's own file and a program named by its action carry no images
    // here: the editor's own ones stand for them.
    knopf.eigenes = e.m_iconfile == programmdatei || (e.m_typ == u'E' && e.m_iconfile == e.m_aktion);
    if (!e.m_iconfile.empty() && !knopf.eigenes && !SuchDateiPfad(e.m_iconfile, &knopf.iconfile, nullptr))
        knopf.iconfile = e.m_iconfile;
    return knopf;
}

std::vector<UserToolEintrag>& Utb_Tabelle() {
    if (!utbtab) {
        utbtab = new std::vector<UserToolEintrag>(); // kept for the program's life
        utbtab->reserve(UTB_KAPAZITAET);
    }
    return *utbtab;
}

UserToolLeiste* Set_UserToolLeiste(UserToolLeiste* leiste) {
    return std::exchange(leiste_aktiv, leiste);
}

UserToolLeiste* UserToolLeiste_Aktiv() {
    return leiste_aktiv;
}

int Laden_ToolBarUser(UserToolLeiste* leiste, int neuzaehlen) {
    std::vector<UserToolEintrag>& tab = Utb_Tabelle();
    int rc = 0;
    if (neuzaehlen == 0)
        rc = Tabelle_Lesen(tab);
    else
        Tabelle_Zaehlen(tab);
    utbanz = static_cast<int>(tab.size());
    if (rc == 0 && utbknoepfe == 0) rc = UTB_KEINKNOPF;
    if (leiste) {
        leiste->Knoepfe_Setzen(rc == 0 ? Knoepfe(tab) : std::vector<UserToolKnopf>{});
        if (rc != 0) leiste->Zeigen(false);
    }
    return rc;
}

int UserToolbar_Erstellen() {
    UserToolLeiste* leiste = UserToolLeiste_Aktiv();
    usertoolbarergebnis = Laden_ToolBarUser(leiste, 0);
    if (!leiste) usertoolbarergebnis = UTB_KEINFENSTER;
    return usertoolbarergebnis;
}

bool Get_FernExtension(std::u16string_view name, std::u16string& ext) {
    ext.clear();
    std::u16string_view teil = name;
    if (const size_t auf = name.find(u'('); auf != std::u16string_view::npos) {
        const size_t zu = name.find(u')', auf + 1);
        if (zu == std::u16string_view::npos) return false;
        teil = name.substr(auf + 1, zu - auf - 1);
        // ELEM/VERSION/TYPE: the version stands where the extension is looked for.
        if (const size_t s = teil.find(u'/'); s != std::u16string_view::npos) {
            teil = teil.substr(s + 1);
            teil = teil.substr(0, teil.find(u'/'));
        }
    } else {
        size_t punkte = 0;
        for (char16_t c : name)
            punkte += c == u'.';
        if (punkte < 2) return false;
    }
    const size_t p = teil.rfind(u'.');
    if (p == std::u16string_view::npos || teil.size() - p > 5) return false;
    ext = teil.substr(p);
    return true;
}

int Umbenennen_TempDatei(CKalDoc* doc) {
    if (!doc || doc->m_fernname.empty()) return 0;
    const std::u16string& datei = doc->m_dateiname;
    if (datei.find(u"/KALW_") == std::u16string::npos || datei.find(u"_@") == std::u16string::npos ||
        !datei.ends_with(u".TMP"))
        return 0;
    std::u16string ext;
    if (!Get_FernExtension(doc->m_fernname, ext)) return 0;
    const std::u16string neu = datei + ext;
    if (kalw::Datei_Rename(datei, neu, false) != 0) return 0;
    doc->m_dateiname = neu;
    doc->Doknum_Filename(true);
    return 1;
}

std::vector<std::u16string> UserToolbar_Argumente(const UserToolEintrag& e, CKalDoc* doc) {
    std::vector<std::u16string> argv;
    std::u16string programm = e.m_aktion;
    std::u16string voll;
    if (SuchDateiPfad(programm, &voll, nullptr)) programm = voll;
    argv.push_back(programm);
    std::u16string_view r = e.m_param;
    if (!r.empty()) {
        if (r.starts_with(u"*EXE")) r.remove_prefix(4);
        if (r.starts_with(u' ')) r.remove_prefix(1);
        // Words: blanks separate, double quotes group and go.
        std::u16string wort;
        bool imwort = false, zitat = false;
        for (char16_t c : r) {
            if (c == u'"') {
                zitat = !zitat;
                imwort = true;
            } else if (c == u' ' && !zitat) {
                if (imwort) argv.push_back(std::exchange(wort, {}));
                imwort = false;
            } else {
                wort.push_back(c);
                imwort = true;
            }
        }
        if (imwort) argv.push_back(wort);
    }
    // Each word on its own: a value inserted stays inside its word.
    for (std::u16string& a : argv)
        String_SondErsetz(a, doc, 1);
    // The file name as it is: a name holding "&Date" is no variable.
    if (e.m_param.empty() && doc && !doc->m_dateiname.empty()) argv.push_back(doc->m_dateiname);
    return argv;
}

namespace {

// The n-th command entry in table order, or null.
const UserToolEintrag* Befehl_Nr(int n) {
    if (!utbtab) return nullptr;
    for (int i = 0; i < utbanz && i < static_cast<int>(utbtab->size()); ++i) {
        const UserToolEintrag& e = (*utbtab)[static_cast<size_t>(i)];
        if (e.Befehl() && n-- == 0) return &e;
    }
    return nullptr;
}

int Intern(CKalView& view, const UserToolEintrag& e) {
    CKalDoc* doc = view.GetDocument();
    std::u16string zeile = e.m_aktion;
    String_SondErsetz(zeile, doc, 1);
    view.Check_WinSaetze(3);
    // A nested INPUT file reads the next lines itself.
    if (inputstufe != 0) {
        kalw::Ui().Beep(kalw::BeepKind::Warning);
        return 1;
    }
    const short rc = Ausf_KdoZeile(view, zeile.c_str(), KDOMODUS_INTERN, nullptr);
    // The line may have closed the area, and the view with it.
    if (view.GetDocument() != doc || !doc) return rc;
    Arb_NeuNumerieren(doc, 0, 0);
    alleupdate = 1;
    Update_AlleArb();
    doc->UpdateViews();
    view.Invalidate_View(false);
    return rc;
}

int Extern(CKalDoc* doc, const UserToolEintrag& e) {
    if (e.m_param.starts_with(u"*EXE") && doc->IsModified() && Sichern(doc, SichernAuftrag{}) != 0) return 1;
    Umbenennen_TempDatei(doc);
    if (e.m_aktion.starts_with(u"?")) {
        if (doc->m_dateiname.empty()) return 0;
        if (Starte_MitStandardProgramm(doc->m_dateiname)) return 0;
        return Meld_ERR(
            kalw::Str_Format(u"%s\nThe program for this file cannot be started", doc->m_dateiname));
    }
    const std::vector<std::u16string> argv = UserToolbar_Argumente(e, doc);
    int fehler = 0;
    if (Shell_Start(argv, true, u'I', &fehler) == 0) return 0;
    std::u16string grund;
    Get_SysFehlerText(fehler, grund);
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3057), grund, argv.front()));
    return 1;
}

} // namespace

int UserToolbar_Ausfuehren(CKalView& view, int id) {
    const UserToolEintrag* gefunden = Befehl_Nr(id - UTB_ERSTER_BEFEHL);
    CKalDoc* doc = view.GetDocument();
    if (!gefunden || !doc) return 1;
    // A copy: the command line may change the table (a dialog it opens).
    const UserToolEintrag e = *gefunden;
    aktzeile = 0;
    if (!view.m_cursor.imkdofeld) {
        const FarRef r = view.GetSatzFromBildzeile(view.m_cursor.zeile, 0);
        if (const SatzKopf* k = Ref_Null(r) ? nullptr : Get_Satz(r, doc)) aktzeile = k->zeilnum;
    }
    aktspalte = view.m_cursor.imkdofeld      ? view.m_cursor.kdospalte + 1
                : view.m_cursor.inmarkspalte ? 0
                                             : view.m_cursor.spalte + 1;
    return e.m_typ == u'I' ? Intern(view, e) : Extern(doc, e);
}
