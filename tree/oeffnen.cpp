// Opening and first expanding of the items of the drive, profile and MY-profile
// trees, by node kind: directories and remote catalogues are listed below their
// item, local files open in a work area (or with the desktop's program for them),
// remote files are read through the remote file operation into the first empty
// area. The texts for all of it come from Tree_Operand. An area opened from a MY
// file profile keeps copies of what it needs of the profile (which name its title
// shows first, the command after a write): tree nodes go when a tree is rebuilt.
#include "tree/oeffnen.h"

#include "commands/selefilter.h"
#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/dokdatei.h" // fernpasswort
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/shelldienste.h"
#include "core/strhilf.h"
#include "dialogs/openftpass.h"
#include "fileio/letztedateien.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"
#include "tree/listen.h"
#include "tree/operand.h"

#include <utility>

unsigned char treemodus = 1;
short treeersterarb = -1;

namespace {

constexpr short ARBART_ZIPELEMENT = 10;
// The transfer's answer that the remote file wants its password first (as the save reads it).
constexpr int FERN_DATEIPASSWORT = MELD_3344;

StandardProgrammDienst standarddienst = nullptr;

bool IstMy(const CEigTree& baum) {
    return baum.m_modus == BAUM_MY;
}

CEigTree& Baum_VonCode(int code) {
    switch (code) {
    case TREE_AUFKLAPP_ARB:
        return Tree_Baum(BAUM_ARB);
    case TREE_OEFFNEN_LW:
    case TREE_AUFKLAPP_LW:
        return Tree_Baum(BAUM_LAUFWERKE);
    case TREE_OEFFNEN_FT:
    case TREE_AUFKLAPP_FT:
        return Tree_Baum(BAUM_PROFILE);
    default:
        return Tree_Baum(BAUM_MY);
    }
}

// The file profile a node belongs to: its own mark, else the nearest node above with file-profile data.
const CDriveData* FileProfil(const CDriveData* k) {
    if (k && k->m_fpknoten) return k->m_fpknoten;
    for (; k; k = k->m_vater)
        if (k->m_zusatz) return k;
    return nullptr;
}

// Selection filter 4 from the file profile's filter text: cleared first, so a
// filter the user defined under that number does not restrict the listing.
void Setze_Auswahlfilter(const CDriveData* item) {
    Save_Sele(u" ", 4, codeansi, nullptr);
    const CDriveData* fp = FileProfil(item);
    if (fp && fp->m_zusatz && !fp->m_zusatz->m_fpfilter.empty())
        Save_Sele(fp->m_zusatz->m_fpfilter.c_str(), 4, codeansi, nullptr);
}

// What opening a MY-profile item needs of its file profile, copied before the
// open: the open pumps messages, and the tree may be rebuilt meanwhile.
struct FpDaten {
    bool da = false;
    bool lokalzuerst = false;
    char16_t ebene = u'2';
    std::u16string valuew, remsucc, postr;
};

FpDaten FpDaten_Von(const CDriveData* item) {
    FpDaten d;
    const CDriveData* fp = FileProfil(item);
    if (!fp) return d;
    d.lokalzuerst = fp->m_fptyp == 0 || fp->m_fptyp == 2;
    if (fp->m_ebene) d.ebene = static_cast<char16_t>(fp->m_ebene);
    if (!fp->m_zusatz) return d;
    d.da = true;
    d.valuew = fp->m_zusatz->m_valuew;
    d.remsucc = fp->m_zusatz->m_remsucc;
    d.postr = fp->m_zusatz->m_postr;
    return d;
}

// What an area opened from a MY file profile keeps of it.
void Merke_MyHerkunft(CKalDoc* doc, const FpDaten& fp) {
    doc->m_herkunft = 2;
    doc->m_myprofil.lokalzuerst = fp.lokalzuerst;
    doc->m_myprofil.folgekdo = fp.remsucc;
}

// The command after reading of the nearest node above with file-profile data
// (parent, grandparent or great-grandparent).
std::u16string Kdo_NachLesen(const CDriveData* item) {
    const CDriveData* k = item ? item->m_vater : nullptr;
    for (int i = 0; i < 3 && k; ++i, k = k->m_vater)
        if (k->m_zusatz) return k->m_zusatz->m_postr;
    return {};
}

void Kdo_InView(CKalDoc* doc, const std::u16string& kdo) {
    KdoZiel* view = Get_ErstesZiel(doc);
    if (!view || kdo.empty()) return;
    Ausf_KdoZeile(*view, kdo.c_str(), KDOMODUS_INTERN, nullptr);
}

// The name behind the last '/'.
std::u16string_view Nur_Name(std::u16string_view pfad) {
    const size_t p = pfad.rfind(u'/');
    return p == std::u16string_view::npos ? pfad : pfad.substr(p + 1);
}

int Datei_Oeffnen(CEigTree& baum, CDriveData* item) {
    std::u16string profil, datei, operand;
    if (Tree_Operand(baum, item, profil, datei, operand) < 0) return 1;
    if (treeoeffnart != 0) {
        if (Starte_MitStandardProgramm(datei)) return 0;
        return Meld_ERR(kalw::Str_Format(u"%s\nThe program for this file cannot be started", datei));
    }
    const int art = item->m_art;
    const FpDaten fp = FpDaten_Von(item);
    CKalDoc* doc = Dienst_DateiOeffnen(datei);
    if (!doc) return 1;
    if (art == KN_ZIPELEM || art == KN_MY_ZIPELEM) doc->m_arbstand.arbart = ARBART_ZIPELEMENT;
    Add_LastUsedFile(datei);
    if (treeersterarb < 0) treeersterarb = doc->m_doknum;
    // The frame's activation selects the view's item (action 6).
    Zeige_ArbFenster(doc);
    if (art != KN_MY_DATEI) return 0;

    Merke_MyHerkunft(doc, fp);
    if (!fp.valuew.empty())
        Kdo_InView(doc, kalw::Str_Format(u"@file '%c%s l=%s r=%s", fp.ebene, fp.valuew, doc->m_dateiname,
                                         Nur_Name(doc->m_dateiname)));
    Kdo_InView(doc, fp.postr);
    return 0;
}

// The first empty user area, else a new one at the first free number; null after message 3008.
CKalDoc* Ziel_Arb() {
    for (int n = 0; n < ARB_USERANZ; ++n)
        if (doktab[n] && doktab[n]->m_liste.satzanz == 0 && doktab[n]->m_dateiname.empty()) return doktab[n];
    const int n = Get_ArbNr(nullptr);
    if (n < 0) {
        Meld_ERRNr(MELD_3008);
        return nullptr;
    }
    if (Create_Arb(n) < 0) return nullptr;
    return doktab[n];
}

int Fern_Lesen(CEigTree& baum, CDriveData* item) {
    std::u16string profil, datei, operand;
    if (Tree_Operand(baum, item, profil, datei, operand) < 0) return 1;
    CKalDoc* doc = Ziel_Arb();
    if (!doc) return 1;
    const bool my = IstMy(baum);
    const FpDaten fp = FpDaten_Von(item);
    const std::u16string nach = my ? Kdo_NachLesen(item) : std::u16string();
    if (my) Merke_MyHerkunft(doc, fp);
    std::u16string q;
    String_Quote(q, operand);
    const std::u16string kdo = u"READ " + q;
    CmdMem_Eintragen(static_cast<int>(kdo.size()), kdo.c_str());
    Add_RecentQuoted(q);

    KdoZiel* view = Get_ErstesZiel(doc);
    const uint64_t nummer = item->m_nummer;
    int rc;
    for (;;) {
        rc = FernCall(doc, view, u"READ", q.c_str(), static_cast<int>(q.size()), 0, 0, 0, 0);
        if (rc != FERN_DATEIPASSWORT) break;
        doc->m_dateiname.clear();
        COpenFtPass frage;
        frage.m_fernname = datei;
        if (frage.DoModal() != kalw::ID_OK) break;
        fernpasswort = std::move(frage.m_passwort);
    }
    Ft_Wische(fernpasswort);
    fernpasswort.clear();
    if (rc != 0) return rc;

    // The read pumps messages: the tree may have been rebuilt meanwhile.
    item = baum.Knoten(nummer);
    if (my) Merke_MyHerkunft(doc, fp);
    // A file marked new is read once: kind 36 (35) becomes 13 (27); it and a link get the file image.
    if (item &&
        (item->m_art == KN_FERNDATEI_NEU || item->m_art == KN_MY_FERNDATEI_NEU || item->m_unterart == 9)) {
        if (item->m_art == KN_FERNDATEI_NEU) item->m_art = KN_FERNDATEI;
        if (item->m_art == KN_MY_FERNDATEI_NEU) item->m_art = KN_MY_FERNDATEI;
        baum.Setze_Bild(item, my ? 107 : 43);
    }
    Arb_NeuNumerieren(doc, 0, 0);
    Kdo_InView(doc, nach);
    doc->UpdateViews();
    Zeige_ArbFenster(doc);
    return 0;
}

// Kind 38 (37) is listed once: it becomes 14 (28).
void Verz_Gelistet(CEigTree& baum, CDriveData* item) {
    const bool my = IstMy(baum);
    if (item->m_art == KN_FERNVERZ_NEU || item->m_art == KN_MY_FERNVERZ_NEU) {
        item->m_art = item->m_art == KN_FERNVERZ_NEU ? KN_FERNVERZ : KN_MY_FERNVERZ;
        baum.Setze_Bild(item, my ? 119 : 55);
    }
}

int Fern_Verz(CEigTree& baum, CDriveData* item) {
    std::u16string profil, datei, operand;
    const int typ = Tree_Operand(baum, item, profil, datei, operand);
    if (typ < 0) return 1;
    const uint64_t nummer = item->m_nummer;
    if (item->m_unterart != 9) {
        const int rc = Tree_ListeRemote(baum, typ, operand, item);
        item = baum.Knoten(nummer);
        if (rc == 0 && item) Verz_Gelistet(baum, item);
        return rc;
    }
    // A link: listed as a directory when it is one, else read as a file.
    std::u16string q;
    String_Quote(q, operand + u"/*");
    q += u"T1F";
    const int rc = Tree_ListeRemote(baum, 5, q, item);
    item = baum.Knoten(nummer);
    if (!item) return rc;
    if (rc == 0) {
        item->m_unterart = 5;
        baum.Setze_Bild(item, IstMy(baum) ? 115 : 51);
        Verz_Gelistet(baum, item);
        return 0;
    }
    if (rc == -1) return Fern_Lesen(baum, item);
    return rc;
}

// The local directory of a file profile: its read value.
int Liste_FileProfil(CEigTree& baum, CDriveData* item) {
    std::u16string verz = item->m_zusatz ? item->m_zusatz->m_valuer : std::u16string();
    while (verz.size() > 1 && verz.back() == u'/')
        verz.pop_back();
    if (verz.empty()) return Meld_ERR(u"No filename from tree created");
    return Tree_ListeLokal(baum, verz == u"/" ? u"/*" : verz + u"/*", item);
}

int Liste_Lokal(CEigTree& baum, CDriveData* item) {
    std::u16string profil, datei, operand;
    if (Tree_Operand(baum, item, profil, datei, operand) < 0) return 1;
    return Tree_ListeLokal(baum, operand, item);
}

// Reads the transfer profile a node stands for (kind 12: named by its item,
// with its tree settings; kind 24: named by the file profile's read value) and lists its root.
int Profil_Lesen(CEigTree& baum, CDriveData* item, bool treeeinst) {
    const int ebene = item->m_ebene >= u'1' && item->m_ebene <= u'3' ? item->m_ebene - u'0' : 0;
    std::u16string profil, datei, operand;
    FtProf_LadeSchluessel(ebene);
    CFtProf p;
    if (treeeinst) {
        p.m_profilname = item->m_text;
        p.LeseProfil(ebene);
        item->m_proftyp = p.m_proftyp;
        item->m_binaer = static_cast<unsigned char>(p.m_uebmode);
    }
    if (Tree_Operand(baum, item, profil, datei, operand) < 0) return 1;
    CFtProf gross;
    for (char16_t c : profil)
        gross.m_profilname += Gross_Uni(c);
    gross.LeseProfil(ebene);
    if (!treeeinst) {
        item->m_proftyp = gross.m_proftyp;
        item->m_binaer = static_cast<unsigned char>(gross.m_uebmode);
    }
    item->m_praefix = gross.m_prefix;
    // A command's selection and sort stay (the mark byte), else the stored ones come.
    if (treeeinst && !item->m_kdoeinst) {
        p.LeseTreeEinst(ebene);
        if (!p.m_treefilstring.empty()) {
            if (!item->m_filter) item->m_filter = std::make_unique<CDriveFilter>();
            item->m_filter->m_text = p.m_treefilstring;
            item->m_filter->m_filtermodus = p.m_treefiltyp;
        }
        int key = 0, ab = 0;
        if (Get_TreeSortArt(key, ab, p.m_treesort) == 0) {
            item->m_sortkey = static_cast<uint16_t>(key);
            item->m_sortab = static_cast<uint16_t>(ab);
        }
    }
    return Tree_ListeRemote(baum, 1, operand, item);
}

void Zip_Zeigen(CEigTree& baum, CDriveData* item) {
    baum.Loesche_Kinder(item, false);
    Tree_ZeigeKinder(baum, item);
    baum.m_rechtsitem = item;
    Sort_TreeKinder(baum, item->m_sortkey, item->m_sortab);
    baum.Aufklappen(item, true);
}

int Zip_Liste(CEigTree& baum, CDriveData* item) {
    std::u16string profil, datei, operand;
    if (Tree_Operand(baum, item, profil, datei, operand) < 0) return 1;
    Tree_ListeZip(baum, datei, item, item->m_kinder.empty());
    return 0;
}

} // namespace

StandardProgrammDienst Set_StandardProgrammDienst(StandardProgrammDienst dienst) {
    return std::exchange(standarddienst, dienst);
}

bool Starte_MitStandardProgramm(const std::u16string& datei) {
    // The name's own bytes: the desktop opens a file whose name is no valid UTF-8 too.
    return standarddienst && standarddienst(kalw::NameToNative(datei));
}

int Tree_OeffneItem(int code, CDriveData* item) {
    CEigTree& baum = Baum_VonCode(code);
    const bool oeffnen = code == TREE_OEFFNEN_LW || code == TREE_OEFFNEN_FT || code == TREE_OEFFNEN_MY;
    if (oeffnen && !item) item = baum.m_gewaehlt;
    if (!item) return 0;
    switch (item->m_art) {
    case KN_LAUFWERK:
    case KN_VERZ:
        // A double click expands the item, and the expansion lists it.
        return oeffnen ? 0 : Liste_Lokal(baum, item);
    case KN_DATEI:
    case KN_ZIPELEM:
    case KN_MY_ZIPELEM:
        return Datei_Oeffnen(baum, item);
    case KN_ZIP:
    case KN_MY_ZIP:
        return oeffnen ? Zip_Liste(baum, item) : 0;
    case KN_ZIPVERZ:
    case KN_MY_ZIPVERZ:
        if (oeffnen) Zip_Zeigen(baum, item);
        return 0;
    case KN_EBENE:
    case KN_MYEBENE:
    case KN_MYPROFIL:
    case KN_ARB:
    case KN_OUTLINE:
    case KN_OUTLINEEIN:
        return 0;
    case KN_PROFIL:
        return Profil_Lesen(baum, item, true);
    case KN_FERNVERZ:
    case KN_FERNVERZ_NEU:
    case KN_MY_FERNVERZ:
    case KN_MY_FERNVERZ_NEU:
        return oeffnen ? Fern_Verz(baum, item) : 0;
    case KN_FERNDATEI:
    case KN_FERNDATEI_NEU:
    case KN_MY_FERNDATEI:
    case KN_MY_FERNDATEI_NEU:
        return Fern_Lesen(baum, item);
    case KN_FP_LOKAL:
    case KN_FP_BEIDE:
        Setze_Auswahlfilter(item);
        return Liste_FileProfil(baum, item);
    case KN_FP_FERN:
        Setze_Auswahlfilter(item);
        return Profil_Lesen(baum, item, false);
    case KN_MY_VERZ:
        if (code == TREE_OEFFNEN_LW) return 0;
        Setze_Auswahlfilter(item);
        return Liste_Lokal(baum, item);
    case KN_MY_DATEI:
        Setze_Auswahlfilter(item);
        return Datei_Oeffnen(baum, item);
    default:
        return Meld_ERR(kalw::Str_Format(u"Unknown ControlDrive Item Type: %d", item->m_art));
    }
}
