// The trees' reactions to the mouse, the keys and the context menu, free of the
// widget. A click in the profile tree leaves the profile, file name and settings
// level for the special variables of command texts; opening and expanding go to
// the dispatcher's actions 12 to 18 through the shell's service, so the same
// steps run for the mouse, the menu and the tests. An item expanded here for the
// first time is listed by the action of its tree: the view reports only
// expansions the user makes on items never expanded.
#include "tree/klick.h"

#include "core/dokdatei.h"
#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/shelldienste.h"
#include "dialogs/ftwartpan.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"
#include "tree/eigenschaften.h"
#include "tree/oeffnen.h"
#include "tree/operand.h"
#include "tree/outlinebaum.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool Ist(int art, std::initializer_list<int> arten) {
    return std::find(arten.begin(), arten.end(), art) != arten.end();
}

// Remote sub-kinds (m_unterart) the menus and the click tell apart.
constexpr int UNTER_BIBLIOTHEK = 3;
constexpr int UNTER_FTPVERZ = 10;

// The action that lists an item of the tree when it is expanded first.
int Aufklapp_Aktion(const CEigTree& baum) {
    // Works only while the tree modes and the expansion actions keep the same order: each step of
    // m_modus past BAUM_ARB adds 2, because the open actions lie between them. A tree two modes
    // after BAUM_ARB gets TREE_AUFKLAPP_ARB + 4.
    return TREE_AUFKLAPP_ARB + 2 * (baum.m_modus - BAUM_ARB);
}

// The action that opens an item of the tree.
int Oeffne_Aktion(const CEigTree& baum) {
    return baum.m_modus == BAUM_PROFILE ? TREE_OEFFNEN_FT
           : baum.m_modus == BAUM_MY    ? TREE_OEFFNEN_MY
                                        : TREE_OEFFNEN_LW;
}

// Expands the item; one never expanded is listed first, as the user's expansion would.
void Aufklappen_Gelistet(CEigTree& baum, CDriveData* k) {
    // Both flags must be 0 for the listing to run: m_auf says the item is open now, m_einmalauf
    // that it was open once. An item collapsed after an earlier expansion keeps its children, so
    // it is only opened again.
    if (!k->m_auf && !k->m_einmalauf) Dienst_TreeAktion(Aufklapp_Aktion(baum), k);
    if (baum.Knoten(k->m_nummer) == k) baum.Aufklappen(k, true);
}

// Runs an action on the item and expands it (the action listed it already).
void Aktion_Aufklappen(CEigTree& baum, CDriveData* k, int aktion) {
    // The number is taken before the action because the action may rebuild the tree. Afterwards k
    // is only compared with what the tree holds under that number, and is used again only if it is
    // still the same node. Unlike Aufklappen_Gelistet this runs the action even when the item was
    // listed before.
    const uint64_t nummer = k->m_nummer;
    Dienst_TreeAktion(aktion, k);
    if (baum.Knoten(nummer) == k) baum.Aufklappen(k, true);
}

CDriveData* Profil_Darueber(CDriveData* k) {
    // The search starts at k itself, so a profile node yields itself; nullptr means that no
    // profile lies on the way to the root.
    for (; k; k = k->m_vater)
        if (k->m_art == KN_PROFIL) return k;
    return nullptr;
}

int Ebene_Von(const CDriveData* k) {
    // m_ebene holds a character, not a number: u'2' gives 2. Whatever lies outside u'1' to u'3'
    // gives 0, which the callers take as "no level".
    return k->m_ebene >= u'1' && k->m_ebene <= u'3' ? k->m_ebene - u'0' : 0;
}

bool Profil_Binaer(const CDriveData* profil) {
    // The stored profile is read on each call, so a change of its transfer mode shows at the next
    // right click. The name has to be set first, as LeseProfil is passed only the level.
    CFtProf p;
    p.m_profilname = profil->Name();
    p.LeseProfil(Ebene_Von(profil));
    return p.m_uebmode == 1;
}

// The level digit and the settings file of a click on a profile or level head.
void Ebene_Merken(CEigTree& baum, const CDriveData* k) {
    // A profile takes the level from its father, a level head from itself. If no level head is
    // found, the function ends before it changes a variable or the selection.
    const CDriveData* kopf = k->m_art == KN_EBENE ? k : k->m_vater;
    if (!kopf || kopf->m_art != KN_EBENE) return;
    // The head's level wins; the digit of the clicked node counts only when the head has none.
    // Level 2 leaves "2" in treeftininum and the path of FtWart_Pfad(2) in treeftinifile; level 0
    // empties both. treeftname is cleared because neither a profile nor a head names a remote
    // file.
    const int ebene = Ebene_Von(kopf) ? Ebene_Von(kopf) : Ebene_Von(k);
    treeftname.clear();
    treeftininum = ebene ? std::u16string(1, static_cast<char16_t>(u'0' + ebene)) : std::u16string();
    treeftinifile = ebene ? FtWart_Pfad(ebene) : std::u16string();
    // Selects m_klickitem rather than k, so the caller must have set it to the clicked node, as
    // Tree_Klick does at its start.
    baum.Waehlen(baum.m_klickitem);
}

// "a/b/c" gives "a/b" and "src/" gives "src"; a name without a slash comes back whole.
std::u16string Bis_LetzterSchraeg(const std::u16string& name) {
    const size_t p = name.rfind(u'/');
    return p == std::u16string::npos ? name : name.substr(0, p);
}

// The remote file name of a click on a file or library below a profile; the
// node above the name must be the profile, whose name it takes.
void Fern_Klick(CDriveData* k) {
    // The name depends on how deep the node lies. File X directly below the profile gives "X", and
    // X in library LIB gives "LIB(X)". One directory deeper, file x.c in "src/" of LIB gives
    // "LIB(src/x.c)". In each case oben is set to the node where the profile has to be.
    CDriveData* v = k->m_vater;
    if (!v) return;
    const CDriveData* oben = nullptr;
    std::u16string name;
    if (k->m_art == KN_FERNDATEI) {
        if (v->m_art == KN_PROFIL) {
            name = k->Name(), oben = v;
        } else if (v->m_unterart == UNTER_BIBLIOTHEK) {
            name = v->Name() + u"(" + k->Name() + u")", oben = v->m_vater;
        } else if (v->m_vater) {
            name = v->m_vater->Name() + u"(" + Bis_LetzterSchraeg(v->Name()) + u"/" + k->Name() + u")";
            oben = v->m_vater->m_vater;
        }
    } else if (k->m_unterart == UNTER_BIBLIOTHEK) {
        // A library clicked itself gets empty parentheses, as "LIB()", which tells it from a plain
        // file of the same name. A directory directly below a library is written like one of its
        // elements.
        name = k->Name() + u"()", oben = v;
    } else if (v->m_unterart == UNTER_BIBLIOTHEK) {
        name = v->Name() + u"(" + k->Name() + u")", oben = v->m_vater;
    } else {
        return;
    }
    // treeftname and treeftprofile are set together or not at all, so they never pair a new file
    // name with the profile of an earlier click from here.
    if (!oben || oben->m_art != KN_PROFIL) return;
    treeftname = name;
    treeftprofile = oben->Name();
}

CKalDoc* Arb_Dok(const CDriveData* k) {
    // m_objekt of a node may point to a document or to one of its views, so both are compared by
    // address. Empty slots of doktab are skipped; without a match the result is nullptr.
    for (CKalDoc* doc : doktab) {
        if (!doc) continue;
        if (doc == k->m_objekt) return doc;
        for (kalw::CViewBase* v : doc->Views())
            if (v == k->m_objekt) return doc;
    }
    return nullptr;
}

// The entries a work-area node offers only in some cases.
void Arb_Sperren(const CDriveData* k, std::vector<int>& gesperrt) {
    // The work-area tree has one popup for every node kind, so entries that do not fit are
    // disabled here. Marking needs an outline entry of type 7, properties need the work area
    // itself, and references need a suitable type while the outline has references switched on.
    const bool eintrag = k->m_art == KN_OUTLINEEIN;
    const int typ = k->m_outlinetyp;
    if (!eintrag || typ != 7) gesperrt.push_back(ID_TREE_MARKIEREN);
    if (k->m_art != KN_ARB) gesperrt.push_back(ID_TREE_EIGENSCHAFTEN);
    const bool refart = typ == 12 || typ == 119 || (typ >= 202 && typ <= 207);
    if (!eintrag || !refart || !Outline_Baum().ReferenzenAn()) gesperrt.push_back(ID_TREE_REFERENZEN);
}

// The popups of remote files and directories by their sub-kind.
struct UnterPopup {
    int unterart;
    const char16_t* popup;
};
// A sub-kind without a row has no context menu: Unter_Popup then returns nullptr and
// Tree_KontextMenue beeps. Rows are found by their number, so their order does not matter.
constexpr UnterPopup FERNDATEI_POPUPS[] = {
    {22, u"TreePlamElem"}, {23, u"TreePlamElemOld"}, {24, u"TreePOElem"},
    {25, u"TreeBS2File"},  {26, u"TreeFtpFile"},     {28, u"TreeFtpFile"},
};
constexpr UnterPopup FERNVERZ_POPUPS[] = {
    {3, u"TreePlam"},    {4, u"TreePlamOld"}, {5, u"TreeFtpDir"},
    {10, u"TreeFtpDir"}, {6, u"TreePOLib"},   {9, u"TreeFtpLink"},
};

template <size_t N> const char16_t* Unter_Popup(const UnterPopup (&tabelle)[N], int unterart) {
    for (const UnterPopup& u : tabelle)
        if (u.unterart == unterart) return u.popup;
    return nullptr;
}

const char16_t* Popup_Fuer(const CEigTree& baum, const CDriveData* k) {
    const int a = k->m_art;
    switch (baum.m_modus) {
    case BAUM_ARB:
        return u"TreeArb";
    case BAUM_LAUFWERKE:
        if (a == KN_LAUFWERK) return u"TreeDrive";
        if (a == KN_VERZ || a == KN_ZIP) return u"TreeDriveDir";
        if (a == KN_DATEI || a == KN_ZIPELEM) return u"TreeDriveFile";
        if (a == KN_ZIPVERZ) return u"TreeZipDir";
        return nullptr;
    case BAUM_PROFILE:
        if (a == KN_PROFIL) return u"TreeProfil";
        if (a == KN_FERNDATEI || a == KN_FERNDATEI_NEU) return Unter_Popup(FERNDATEI_POPUPS, k->m_unterart);
        if (a == KN_FERNVERZ || a == KN_FERNVERZ_NEU) return Unter_Popup(FERNVERZ_POPUPS, k->m_unterart);
        return nullptr;
    case BAUM_MY:
        if (a == KN_MYPROFIL) return u"TreeDP";
        // This range test, like those in Oeffnen and Refresh_TreeItem, needs the file profile
        // kinds to stay consecutive, with KN_FP_LOKAL first and KN_FP_BEIDE last.
        if (a >= KN_FP_LOKAL && a <= KN_FP_BEIDE) return u"TreeFP";
        if (a == KN_MY_FERNDATEI || a == KN_MY_FERNDATEI_NEU)
            return Unter_Popup(FERNDATEI_POPUPS, k->m_unterart);
        // Sub-kind 10 has no menu in the MY tree, though the same table gives it TreeFtpDir in the
        // profile tree.
        if (a == KN_MY_FERNVERZ || a == KN_MY_FERNVERZ_NEU)
            return k->m_unterart == UNTER_FTPVERZ ? nullptr : Unter_Popup(FERNVERZ_POPUPS, k->m_unterart);
        if (a == KN_MY_VERZ || a == KN_MY_ZIP) return u"TreeDriveDir";
        if (a == KN_MY_DATEI || a == KN_MY_ZIPELEM) return u"TreeDriveFile";
        if (a == KN_MY_ZIPVERZ) return u"TreeZipDir";
        return nullptr;
    default:
        return nullptr;
    }
}

// Open (33041, 33012, 33014) by tree and node kind.
void Oeffnen(CEigTree& baum, unsigned char art) {
    // The way of opening (0 open, 1 standard program, 3 the inserted entry) is handed to the
    // action through m_oeffnart and treeoeffnart, as the service takes only an action and a node.
    // Both must be set before the action and go back to 0 at the end, otherwise a later double
    // click would open with the old way.
    CDriveData* k = baum.m_rechtsitem;
    baum.m_oeffnart = art;
    treeoeffnart = art;
    if (k) baum.Waehlen(k);
    const int a = k ? k->m_art : 0;
    const int oeffne = Oeffne_Aktion(baum);
    bool fehler = !k;
    if (!k) {
    } else if (baum.m_modus == BAUM_PROFILE) {
        if (a == KN_PROFIL) {
            Aufklappen_Gelistet(baum, k);
        } else if (Ist(a, {KN_FERNDATEI, KN_FERNDATEI_NEU})) {
            // Must come before the action, since ccsname applies to the next remote read.
            Tree_CcsMerken(k);
            Dienst_TreeAktion(oeffne, k);
        } else if (Ist(a, {KN_FERNVERZ, KN_FERNVERZ_NEU})) {
            // The open action runs even when the directory already has children, so opening it
            // from the menu lists it again.
            Aktion_Aufklappen(baum, k, oeffne);
        } else {
            fehler = true;
        }
    } else if (baum.m_modus == BAUM_MY) {
        if (a >= KN_FP_LOKAL && a <= KN_FP_BEIDE) {
            Aufklappen_Gelistet(baum, k);
        } else if (Ist(a, {KN_MY_FERNDATEI, KN_MY_FERNDATEI_NEU})) {
            Tree_CcsMerken(k);
            Dienst_TreeAktion(oeffne, k);
        } else if (Ist(a, {KN_MY_DATEI, KN_MY_ZIPELEM})) {
            Dienst_TreeAktion(oeffne, k);
        } else if (Ist(a, {KN_MY_FERNVERZ, KN_MY_VERZ, KN_MY_ZIP, KN_MY_ZIPVERZ, KN_MY_FERNVERZ_NEU})) {
            Aktion_Aufklappen(baum, k, oeffne);
        } else {
            fehler = true;
        }
    } else if (baum.m_modus == BAUM_LAUFWERKE) {
        if (a == KN_LAUFWERK)
            Aufklappen_Gelistet(baum, k);
        else if (a == KN_VERZ)
            // Opening a folder does nothing: its expansion lists it.
            Dienst_TreeAktion(oeffne, k), Aufklappen_Gelistet(baum, k);
        else if (Ist(a, {KN_ZIP, KN_ZIPVERZ}))
            Aktion_Aufklappen(baum, k, oeffne);
        else if (Ist(a, {KN_DATEI, KN_ZIPELEM}))
            Dienst_TreeAktion(oeffne, k);
        else
            fehler = true;
    } else {
        fehler = true;
    }
    if (fehler) Tree_Fehler();
    treeoeffnart = 0;
    baum.m_oeffnart = 0;
}

void Markieren(CEigTree& baum) {
    CDriveData* k = baum.m_rechtsitem;
    // The tests run from left to right, so the outline is asked only for an entry of type 7. Its
    // refusal beeps just like an unsuitable node.
    if (!k || k->m_art != KN_OUTLINEEIN || k->m_outlinetyp != 7 || !Outline_Baum().Markieren(k)) Beep_Info();
}

void Referenz(CEigTree& baum) {
    CDriveData* k = baum.m_rechtsitem;
    if (!k || k->m_art != KN_OUTLINEEIN || k->m_refname.empty() || !Outline_Baum().Referenz(k)) Beep_Info();
}

} // namespace

void Tree_Fehler() {
    Beep_Warn();
    Box_Warnung(u"Error occured");
}

void Tree_CcsMerken(const CDriveData* knoten) {
    constexpr size_t CCSSPALTE = 60; // attribute columns 60 to 67
    // Text of 60 characters or fewer has no such column. The name is then cleared, so that the
    // next remote read does not take over the one of an earlier file. Text of 64 characters passes
    // on only the last four.
    if (!knoten || knoten->m_attr.size() <= CCSSPALTE) {
        ccsname.clear();
        return;
    }
    Copy_Wort8(ccsname, std::u16string_view(knoten->m_attr).substr(CCSSPALTE, 8));
}

void Tree_Klick(CEigTree& baum, CDriveData* knoten, uint32_t flags) {
    baum.m_klickitem = knoten;
    baum.m_klickflags = flags;
    baum.m_knoten = knoten;
    if (!knoten) {
        Beep_Warn();
        return;
    }
    // Set only for a real hit: a click beside the nodes clears m_klickitem and m_knoten but leaves
    // the starting point of F3 and F4 alone.
    baum.m_suchknoten = knoten;
    switch (knoten->m_art) {
    case KN_OUTLINEEIN:
        // On the item itself the click jumps to the entry (Goto with 1). Elsewhere on the line it
        // toggles the expansion and calls Goto with 0.
        if (flags & TREEHIT_ITEM) {
            Outline_Baum().Goto(knoten, 1);
            baum.Waehlen(knoten);
        } else {
            baum.Waehlen(knoten);
            baum.Aufklappen(knoten, !knoten->m_auf);
            Outline_Baum().Goto(knoten, 0);
        }
        return;
    case KN_OUTLINE:
        knoten->m_proftyp = 0;
        Outline_Baum().Goto(knoten, 0);
        baum.Waehlen(knoten);
        return;
    case KN_ARB:
        baum.Waehlen(knoten);
        Dienst_TreeAktion(TREE_GEHEZU, knoten);
        if (baum.Knoten(knoten->m_nummer) == knoten) baum.Waehlen(knoten);
        return;
    case KN_EBENE:
        if (baum.m_modus != BAUM_PROFILE) return;
        // A level head belongs to no profile, so the profile of an earlier click must not remain
        // beside the new level.
        treeftprofile.clear();
        Ebene_Merken(baum, knoten);
        return;
    case KN_PROFIL:
        treeftprofile = knoten->Name();
        Ebene_Merken(baum, knoten);
        return;
    case KN_FERNDATEI:
    case KN_FERNVERZ: {
        // For files of sub-kind 26 or 28 and directories of sub-kind 10, Tree_Operand forms
        // profile and file name; the others get theirs from the parents' names in Fern_Klick. A
        // negative result leaves the variables of the previous click.
        const bool operand = (knoten->m_art == KN_FERNDATEI && Ist(knoten->m_unterart, {26, 28})) ||
                             (knoten->m_art == KN_FERNVERZ && knoten->m_unterart == UNTER_FTPVERZ);
        if (!operand) {
            Fern_Klick(knoten);
            return;
        }
        std::u16string profil, datei, op;
        if (Tree_Operand(baum, knoten, profil, datei, op) >= 0) {
            treeftprofile = profil;
            treeftname = datei;
        }
        return;
    }
    default:
        return;
    }
}

void Tree_Doppelklick(CEigTree& baum, CDriveData* knoten, uint32_t flags) {
    if (!knoten) {
        Beep_Warn();
        return;
    }
    baum.m_klickitem = knoten;
    baum.m_klickflags = flags;
    baum.m_knoten = knoten;
    baum.m_suchknoten = knoten;
    const int a = knoten->m_art;
    if (Ist(a, {KN_FERNDATEI, KN_FERNDATEI_NEU, KN_MY_FERNDATEI, KN_MY_FERNDATEI_NEU}))
        Tree_CcsMerken(knoten);
    // With tleftbar 0 only the work-area kinds react, and the function ends here. The expansion
    // rules below therefore apply to the other tabs alone.
    if (tleftbar == 0) {
        if (a == KN_ARB) {
            Dienst_TreeAktion(TREE_GEHEZU, knoten);
            if (baum.Knoten(knoten->m_nummer) == knoten) baum.Waehlen(knoten);
        } else if (a == KN_OUTLINEEIN && (flags & TREEHIT_ITEM)) {
            baum.Waehlen(knoten);
            baum.Aufklappen(knoten, true);
            Outline_Baum().Goto(knoten, Outline_Baum().DoppelklickWaehlt() ? 2 : 1);
            Outline_Baum().NachDoppelklick(knoten);
        } else if (a == KN_OUTLINE && (flags & TREEHIT_ITEM)) {
            Outline_Baum().Aufbau(Arb_Dok(knoten), 0);
        }
        return;
    }
    // An item shown before keeps its children: only its expansion changes.
    if (knoten->m_auf) {
        baum.Aufklappen(knoten, false);
        return;
    }
    if (knoten->m_einmalauf) {
        baum.Aufklappen(knoten, true);
        return;
    }
    // The tab picks the action in steps of 2 from TREE_OEFFNEN_LW on, so 1, 2 and 3 give actions
    // 13, 15 and 17. Another value would reach an unrelated action and is turned away.
    if (tleftbar < 1 || tleftbar > 3) return;
    const uint64_t nummer = knoten->m_nummer;
    Dienst_TreeAktion(TREE_OEFFNEN_LW + 2 * (tleftbar - 1), knoten);
    // The action may have rebuilt the tree. If the number no longer leads to this node, the
    // pointer must not be used again; kind and number were read beforehand for that reason.
    if (baum.Knoten(nummer) != knoten) return;
    baum.Waehlen(knoten);
    const bool behaelter = Ist(a, {KN_LAUFWERK, KN_VERZ, KN_ZIP, KN_EBENE, KN_PROFIL, KN_FERNVERZ, KN_MYEBENE,
                                   KN_MYPROFIL, KN_FP_LOKAL, KN_FP_FERN, KN_FP_BEIDE, KN_MY_FERNVERZ, 29,
                                   KN_MY_VERZ, KN_MY_ZIP, KN_MY_FERNVERZ_NEU, KN_FERNVERZ_NEU});
    // A drive or folder is listed by its expansion, as when the user expands it;
    // the other containers were listed by the open action.
    if (baum.m_modus == BAUM_LAUFWERKE && (a == KN_LAUFWERK || a == KN_VERZ))
        Aufklappen_Gelistet(baum, knoten);
    else if (behaelter && !knoten->m_auf)
        baum.Aufklappen(knoten, true);
}

void Tree_F3F4(CEigTree& baum, bool vorwaerts) {
    CDriveData* such = baum.m_suchknoten;
    // m_zeile serves as the index among the father's children, so the node must have a father and
    // be shown. From row 4 with hits in rows 1 and 7, F3 goes to 7 and F4 to 1. The search does
    // not wrap: without a further hit nothing moves.
    if (!such || !such->Gezeigt() || !such->m_vater) return;
    const std::vector<CDriveData*>& items = such->m_vater->m_items;
    const int n = static_cast<int>(items.size());
    for (int i = such->m_zeile + (vorwaerts ? 1 : -1); i >= 0 && i < n; i += vorwaerts ? 1 : -1)
        if (items[static_cast<size_t>(i)]->m_treffer) {
            baum.NachOben(items[static_cast<size_t>(i)]);
            baum.m_suchknoten = items[static_cast<size_t>(i)];
            return;
        }
}

// The widget has already moved m_gewaehlt. Outline entries then get the same jump as a click on
// the item; other nodes are left alone, so moving through them by key starts no action.
void Tree_NachTaste(CEigTree& baum) {
    CDriveData* k = baum.m_gewaehlt;
    if (!k || k->m_art != KN_OUTLINEEIN) return;
    baum.m_klickitem = k;
    baum.m_knoten = k;
    Outline_Baum().Goto(k, 1);
}

TreeMenue Tree_KontextMenue(CEigTree& baum, CDriveData* knoten, uint32_t flags) {
    TreeMenue m;
    if (!knoten) {
        Beep_Warn();
        return m;
    }
    // Node and selection are set before the popup is looked up, because Tree_Befehl later works on
    // m_rechtsitem. They also stay set when the node turns out to have no menu.
    baum.m_rechtsitem = knoten;
    baum.m_rechtsflags = flags;
    baum.Waehlen(knoten);
    baum.m_knoten = knoten;
    const char16_t* popup = Popup_Fuer(baum, knoten);
    if (!popup) {
        Beep_Warn();
        return m;
    }
    m.popup = popup;
    const int a = knoten->m_art;
    if (baum.m_modus == BAUM_ARB) Arb_Sperren(knoten, m.gesperrt);
    // The sort ids run in pairs of ascending and descending from ID_TREE_SORT_ERSTER, so + 2 and +
    // 3 (32927 and 32928) are the two orders by date.
    if (a == KN_PROFIL && knoten->m_proftyp == FTTYP_FTP_BS2) {
        // The FTP server of the mainframe lists no dates.
        m.gesperrt.push_back(ID_TREE_SORT_ERSTER + 2);
        m.gesperrt.push_back(ID_TREE_SORT_ERSTER + 3);
    }
    if (Ist(a, {KN_FERNVERZ, KN_FERNVERZ_NEU, KN_MY_FERNVERZ, KN_MY_FERNVERZ_NEU}) && knoten->m_pfadliste)
        m.gesperrt.push_back(ID_TREE_EIGENSCHAFTEN);
    // The text of the inserted entry follows the transfer mode of the nearest profile above:
    // resource 3482 for a binary profile, 3483 otherwise. Without such a profile einfuegen stays 0
    // and nothing is inserted.
    if (Ist(a, {KN_FERNDATEI, KN_FERNDATEI_NEU}))
        if (const CDriveData* profil = Profil_Darueber(knoten)) {
            m.einfuegen = ID_TREE_OEFFNENANDERS;
            m.einfuegtext = Get_ResString(Profil_Binaer(profil) ? 3482 : 3483);
        }
    return m;
}

int Tree_Befehl(CEigTree& baum, int befehl) {
    switch (befehl) {
    case ID_TREE_OEFFNEN:
        Oeffnen(baum, 0);
        return 0;
    case ID_TREE_STANDARDPROG:
        Oeffnen(baum, 1);
        return 0;
    case ID_TREE_OEFFNENANDERS:
        Oeffnen(baum, 3);
        return 0;
    case ID_TREE_AKTUALISIEREN:
        // Set before the refresh, so that the listing started by it finds the mark. Only the menu
        // command does this; Kdo_FtProfile calls Refresh_TreeItem without it.
        if (baum.m_rechtsitem) baum.m_rechtsitem->m_neulesen = 1;
        Refresh_TreeItem(baum, true);
        return 0;
    case ID_TREE_MARKIEREN:
        Markieren(baum);
        return 0;
    case ID_TREE_REFERENZEN:
        Referenz(baum);
        return 0;
    case ID_TREE_EIGENSCHAFTEN:
        Tree_Eigenschaften(baum);
        return 0;
    case ID_TREE_AUSWAHL:
        Tree_AuswahlDialog(baum);
        return 0;
    case ID_TREE_AUSWAHLAUS:
        Tree_AuswahlAus(baum);
        return 0;
    default:
        // Sorting passes on the result of Tree_SortBefehl; an id outside 32925 to 32930 that no
        // case names gives 1.
        if (befehl >= ID_TREE_SORT_ERSTER && befehl <= ID_TREE_SORT_LETZTER)
            return Tree_SortBefehl(baum, befehl);
        return 1;
    }
}

void Refresh_TreeItem(CEigTree& baum, bool waehlen) {
    CDriveData* k = baum.m_rechtsitem;
    if (k && waehlen) baum.Waehlen(k);
    // A remote listing pumps messages: a second one must wait for it.
    if (baum.m_beschaeftigt) {
        Beep_Warn();
        return;
    }
    // Items listed by their expansion get the expansion action; archives and remote directories
    // get the open action. A kind matched by no line keeps aktion at 0 and ends in the error box.
    const int a = k ? k->m_art : 0;
    int aktion = 0;
    if (!k) {
    } else if (baum.m_modus == BAUM_PROFILE) {
        if (a == KN_PROFIL) aktion = TREE_AUFKLAPP_FT;
        if (Ist(a, {KN_FERNVERZ, KN_FERNVERZ_NEU})) aktion = TREE_OEFFNEN_FT;
    } else if (baum.m_modus == BAUM_MY) {
        if ((a >= KN_FP_LOKAL && a <= KN_FP_BEIDE) || a == KN_MY_VERZ) aktion = TREE_AUFKLAPP_MY;
        if (Ist(a, {KN_MY_FERNVERZ, KN_MY_FERNVERZ_NEU, KN_MY_ZIP, KN_MY_ZIPVERZ})) aktion = TREE_OEFFNEN_MY;
    } else if (baum.m_modus == BAUM_LAUFWERKE) {
        if (a == KN_LAUFWERK || a == KN_VERZ) aktion = TREE_AUFKLAPP_LW;
        if (a == KN_ZIP || a == KN_ZIPVERZ) aktion = TREE_OEFFNEN_LW;
    }
    if (!aktion) {
        Tree_Fehler();
        return;
    }
    Aktion_Aufklappen(baum, k, aktion);
}

std::u16string Tree_TipText(CEigTree& baum, CDriveData* knoten) {
    // Only outline entries of the work-area tree have a tip, and of these only the types listed
    // below; an empty text stands for no tip.
    if (baum.m_modus != BAUM_ARB || !knoten || knoten->m_art != KN_OUTLINEEIN) return {};
    const int typ = knoten->m_outlinetyp;
    // The limits of 260 and 80 characters hold per record; the outline cuts them.
    if (!Ist(typ, {7, 8, 11, 12, 108})) return {};
    return Outline_Baum().TipText(knoten);
}
