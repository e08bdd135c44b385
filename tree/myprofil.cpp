// The MY profiles' writer and editor. The MY tree holds the profiles between
// reading and writing; the writer replaces each level's stored copy as a whole
// (sections deleted, then written from the tree), inside one locked batch of
// that level's file, so a killed or concurrent save never leaves a level
// without its MY sections and another instance never reads one half written.
// The editor works on the tree's nodes: what it changes shows in the tree at
// once and reaches the settings only through the writer.
#include "tree/myprofil.h"

#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "transfer/ftprofil.h"
#include "tree/profilbaum.h"

#include <ctime>
#include <memory>

using kalw::Str_Format;

namespace {

constexpr int MY_BILD = 75;
constexpr int MY_BILD_FP[3] = {91, 83, 99}; // local, remote, both
constexpr int MY_ART_FP[3] = {KN_FP_LOKAL, KN_FP_FERN, KN_FP_BEIDE};

bool My_IstFp(const CDriveData* k) {
    return k && k->m_art >= KN_FP_LOKAL && k->m_art <= KN_FP_BEIDE;
}

// The level of a MY root (1 to 3), 0 for none.
int Wurzel_Ebene(const CDriveData& wurzel) {
    const int e = wurzel.m_ebene - u'0';
    return e >= 1 && e <= 3 ? e : 0;
}

char16_t Typ_Buchstabe(const CDriveData& fp) {
    // A node read with an unknown type letter has no file-profile kind: it stays unknown.
    if (!My_IstFp(&fp) || fp.m_fptyp > 2) return u'?';
    return u"LRM"[fp.m_fptyp];
}

char16_t Sort_Buchstabe(const CDriveData& fp) {
    if (fp.m_sortkey > 2 || fp.m_sortab > 1) return u'?';
    return (fp.m_sortab ? u"nds" : u"NDS")[fp.m_sortkey];
}

// One MY profile's section at its level: the ten keys of each file profile, numbered from 1.
void Schreib_My(const CDriveData& my, int ebene) {
    const std::u16string sektion = u"MY_" + my.m_text;
    int n = 0;
    for (const CDriveData* fp : my.m_items) {
        static const CDriveZusatz leer;
        const CDriveZusatz& z = fp->m_zusatz ? *fp->m_zusatz : leer;
        const std::u16string p = Str_Format(u"FP%d", ++n);
        const std::u16string typ(1, Typ_Buchstabe(*fp)), sort(1, Sort_Buchstabe(*fp));
        const std::pair<const char16_t*, const std::u16string*> werte[] = {
            {u"", &fp->m_text},         {u"Typ", &typ},
            {u"ValueW", &z.m_valuew},   {u"ValueR", &z.m_valuer},
            {u"Filter", &z.m_fpfilter}, {u"PrefixW", &z.m_prefixw},
            {u"PostR", &z.m_postr},     {u"RemSucc", &z.m_remsucc},
            {u"LocSucc", &z.m_locsucc}, {u"Sort", &sort},
        };
        for (const auto& [key, wert] : werte)
            Ini_SchreibString(sektion.c_str(), (p + key).c_str(), wert->c_str(), ebene);
    }
}

// A new local file profile, last under its MY profile, with empty attributes.
CDriveData* My_NeuesFp(CEigTree& baum, CDriveData* my, const std::u16string& name, uint16_t ebene) {
    CDriveData* fp = baum.Neu_Item(my, KN_FP_LOKAL, name, MY_BILD_FP[0]);
    fp->m_unterart = 2;
    fp->m_ebene = ebene;
    fp->m_name = name;
    fp->m_fpknoten = fp;
    fp->m_zusatz = std::make_unique<CDriveZusatz>();
    baum.Setze_Pseudo(fp, true);
    return fp;
}

std::u16string Gekuerzt(const std::u16string& s, int kapazitaet) {
    return s.substr(0, static_cast<size_t>(kapazitaet - 1));
}

void Box_Schlicht(const std::u16string& text) {
    kalw::BoxRequest box;
    box.text = text;
    kalw::Ui().MessageBox(box);
}

} // namespace

void Save_MyProfile() {
    CEigTree& baum = Tree_Baum(BAUM_MY);
    for (int ebene = 1; ebene <= 3; ++ebene) {
        std::vector<const CDriveData*> wurzeln;
        for (const CDriveData* k : baum.Wurzel().m_items)
            if (k->m_art == KN_MYEBENE && Wurzel_Ebene(*k) == ebene) wurzeln.push_back(k);
        // A level the tree does not show was never read into it: its profiles stay as stored.
        if (wurzeln.empty()) continue;
        Ini_EbeneBeginn(ebene);
        // The list is read inside the batch: sections another instance added before
        // the lock was taken are replaced as well.
        std::vector<std::u16string> liste;
        FuellListe_MyProfile(liste, ebene == 1, ebene == 2, ebene == 3);
        for (const std::u16string& zeile : liste) {
            if (zeile.size() < 2 || zeile[1] == u' ') continue; // the level's head line
            // An empty text, not none: deleting with none pumps messages, and a click
            // handled then could start a second save inside this batch.
            Ini_SchreibString((u"MY_" + zeile.substr(3)).c_str(), nullptr, u"", ebene);
        }
        for (const CDriveData* wurzel : wurzeln)
            for (const CDriveData* my : wurzel->m_items)
                Schreib_My(*my, ebene);
        Ini_EbeneEnde(ebene);
    }
}

std::u16string Get_ZeitName() {
    const std::time_t jetzt = std::time(nullptr);
    std::tm t{};
    localtime_r(&jetzt, &t);
    return Str_Format(u"%.2d%.2d%.4d-%.2d%.2d%.2d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                      t.tm_min, t.tm_sec);
}

// ---- the editor

CDriveData* CMyProfile2::My_Knoten(int zeile) const {
    if (zeile < 0 || static_cast<size_t>(zeile) >= m_myliste.size()) return nullptr;
    CDriveData* k = m_myliste[static_cast<size_t>(zeile)].knoten;
    return k && k->m_art == KN_MYPROFIL ? k : nullptr;
}

CDriveData* CMyProfile2::Fp_Knoten(int zeile) const {
    if (zeile < 0 || static_cast<size_t>(zeile) >= m_fpliste.size()) return nullptr;
    return m_fpliste[static_cast<size_t>(zeile)].knoten;
}

void CMyProfile2::Nehmen() {
    if (m_nehmen) m_nehmen();
}

void CMyProfile2::Felder_Leeren() {
    m_myname.clear();
    m_fpname.clear();
    m_valuer.clear();
    m_filter.clear();
    m_postr.clear();
    m_locsucc.clear();
    m_prefixw.clear();
    m_valuew.clear();
    m_remsucc.clear();
    m_sortkey = m_sortab = 0;
}

void CMyProfile2::Fp_Speichern() {
    if (m_fpakt >= 0) Transfer_Fp(true, Fp_Knoten(m_fpakt));
}

void CMyProfile2::Sichern() {
    Save_MyProfile();
    Ini_MeldFehler(0);
}

void CMyProfile2::Set_Typ(int t) {
    if (t < 0 || t > 2) return;
    m_valuerlabel = t == 1 ? std::u16string(Get_ResString(3458)) : u"Path";
    m_valuew_an = t == 2;
    m_prefixw_an = m_remsucc_an = t != 0;
}

void CMyProfile2::Update_ListenText() {
    if (m_myakt >= 0 && static_cast<size_t>(m_myakt) < m_myliste.size())
        m_myliste[static_cast<size_t>(m_myakt)].text = m_myname;
    if (m_fpakt >= 0 && static_cast<size_t>(m_fpakt) < m_fpliste.size())
        m_fpliste[static_cast<size_t>(m_fpakt)].text = m_fpname;
}

void CMyProfile2::Transfer_Fp(bool speichern, CDriveData* knoten) {
    if (!knoten || !knoten->m_zusatz) return;
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveZusatz& z = *knoten->m_zusatz;
    if (!speichern) {
        m_fpname = knoten->m_text;
        m_myname = knoten->m_vater ? knoten->m_vater->m_text : std::u16string();
        m_valuer = z.m_valuer;
        m_postr = z.m_postr;
        m_filter = z.m_fpfilter;
        m_valuew = z.m_valuew;
        m_prefixw = z.m_prefixw;
        m_remsucc = z.m_remsucc;
        m_locsucc = z.m_locsucc;
        m_sortkey = knoten->m_sortkey;
        m_sortab = knoten->m_sortab;
        m_typ = My_IstFp(knoten) && knoten->m_fptyp <= 2 ? knoten->m_fptyp : -1;
        Set_Typ(m_typ);
        return;
    }
    if (!m_ueberspringen) {
        Update_ListenText();
        baum.Setze_Text(knoten, m_fpname);
        knoten->m_name = m_fpname;
        z.m_valuer = Gekuerzt(m_valuer, MYFP_VALUER_MAX);
        z.m_postr = Gekuerzt(m_postr, MYFP_POSTR_MAX);
        z.m_fpfilter = Gekuerzt(m_filter, MYFP_FILTER_MAX);
        z.m_valuew = Gekuerzt(m_valuew, MYFP_VALUEW_MAX);
        z.m_prefixw = Gekuerzt(m_prefixw, MYFP_PREFIXW_MAX);
        z.m_remsucc = Gekuerzt(m_remsucc, MYFP_REMSUCC_MAX);
        z.m_locsucc = Gekuerzt(m_locsucc, MYFP_LOCSUCC_MAX);
        // Values outside the choices are kept as they are: the writer stores them as '?'.
        knoten->m_sortkey = static_cast<uint16_t>(m_sortkey);
        knoten->m_sortab = static_cast<uint16_t>(m_sortab);
        knoten->m_fptyp = static_cast<uint16_t>(m_typ);
        if (m_typ >= 0 && m_typ <= 2) {
            knoten->m_art = MY_ART_FP[m_typ];
            baum.Setze_Bild(knoten, MY_BILD_FP[m_typ]);
        }
    }
    m_ueberspringen = false;
    if (knoten->m_vater) baum.Setze_Text(knoten->m_vater, m_myname);
}

int CMyProfile2::Fill_MyListe(const CDriveData* knoten) {
    m_myliste.clear();
    int gefunden = -1, erster = -1;
    for (CDriveData* wurzel : Tree_Baum(BAUM_MY).Wurzel().m_items) {
        if (wurzel->m_art != KN_MYEBENE) continue;
        m_myliste.push_back({wurzel->m_text, wurzel});
        for (CDriveData* my : wurzel->m_items) {
            const int zeile = static_cast<int>(m_myliste.size());
            if (my == knoten) gefunden = zeile;
            if (erster < 0 && my->m_art == KN_MYPROFIL) erster = zeile;
            m_myliste.push_back({my->m_text, my});
        }
    }
    return gefunden >= 0 ? gefunden : erster;
}

int CMyProfile2::Fill_FpListe(CDriveData* myitem, const CDriveData* knoten) {
    m_fpliste.clear();
    if (!myitem) return -1;
    int gefunden = -1;
    for (CDriveData* fp : myitem->m_items) {
        if (fp == knoten) gefunden = static_cast<int>(m_fpliste.size());
        m_fpliste.push_back({fp->m_text, fp});
    }
    if (m_fpliste.empty()) return -1;
    return gefunden >= 0 ? gefunden : 0;
}

void CMyProfile2::OnInitDialog() {
    CDriveData* my = nullptr;
    CDriveData* fp = nullptr;
    if (m_start) {
        if (m_start->m_art == KN_MYPROFIL) {
            my = m_start;
            fp = my->m_items.empty() ? nullptr : my->m_items.front();
        } else {
            fp = m_start;
            my = m_start->m_vater;
        }
    }
    const int myzeile = Fill_MyListe(my);
    m_fpliste.clear();
    m_fpakt = m_fpwahl = -1;
    if (myzeile < 0) {
        // No MY profile yet: the first head line, so that "Neu" has a root.
        m_mywahl = m_myakt = m_myliste.empty() ? -1 : 0;
        Felder_Leeren();
        m_typ = 0;
        Set_Typ(0);
    } else {
        my = My_Knoten(myzeile);
        const int fpzeile = Fill_FpListe(my, fp);
        Felder_Leeren();
        m_myname = my->m_text;
        m_typ = 0;
        Set_Typ(0);
        Transfer_Fp(false, Fp_Knoten(fpzeile));
        m_mywahl = m_myakt = myzeile;
        m_fpwahl = m_fpakt = fpzeile;
    }
    m_fragen = true;
    m_ueberspringen = false;
}

void CMyProfile2::OnSelMy(int zeile) {
    Nehmen();
    Fp_Speichern();
    m_mywahl = m_myakt = zeile;
    m_fpliste.clear();
    m_fpwahl = m_fpakt = -1;
    Felder_Leeren();
    m_typ = 0;
    Set_Typ(0);
    if (CDriveData* my = My_Knoten(zeile)) {
        m_myname = my->m_text;
        if (Fill_FpListe(my, nullptr) == 0) {
            Transfer_Fp(false, Fp_Knoten(0));
            m_fpwahl = m_fpakt = 0;
        }
    }
}

void CMyProfile2::OnSelFp(int zeile) {
    Nehmen();
    Fp_Speichern();
    m_fpwahl = m_fpakt = zeile;
    Transfer_Fp(false, Fp_Knoten(zeile));
}

void CMyProfile2::OnNeuMy() {
    if (m_mywahl < 0 || static_cast<size_t>(m_mywahl) >= m_myliste.size()) return;
    Nehmen();
    Fp_Speichern();
    CDriveData* zeile = m_myliste[static_cast<size_t>(m_mywahl)].knoten;
    CDriveData* wurzel = zeile->m_art == KN_MYEBENE ? zeile : zeile->m_vater;
    if (!wurzel) return;
    const std::u16string name = Get_ZeitName();
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* my = baum.Neu_Item(wurzel, KN_MYPROFIL, name, MY_BILD);
    my->m_unterart = 2;
    my->m_ebene = zeile->m_ebene;
    my->m_name = name;
    CDriveData* fp = My_NeuesFp(baum, my, name, zeile->m_ebene);

    m_myliste.insert(m_myliste.begin() + m_mywahl + 1, Zeile{name, my});
    m_mywahl = m_myakt = m_mywahl + 1;
    Felder_Leeren();
    m_myname = m_fpname = name;
    m_typ = 0;
    Set_Typ(0);
    m_fpliste = {Zeile{name, fp}};
    m_fpwahl = m_fpakt = 0;
    baum.Aufklappen(wurzel, true);
    baum.Aufklappen(my, true);
}

void CMyProfile2::OnNeuFp() {
    CDriveData* my = My_Knoten(m_myakt);
    if (m_fpliste.empty() || !my) return;
    Nehmen();
    Fp_Speichern();
    Set_Typ(0);
    const std::u16string name = Get_ZeitName();
    const CDriveData* vorbild = Fp_Knoten(m_fpakt >= 0 ? m_fpakt : 0);
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* fp = My_NeuesFp(baum, my, name, vorbild ? vorbild->m_ebene : my->m_ebene);
    m_fpliste.push_back({name, fp});
    m_fpwahl = m_fpakt = static_cast<int>(m_fpliste.size()) - 1;
    const std::u16string myname = m_myname;
    Felder_Leeren();
    m_myname = myname;
    m_fpname = name;
    m_typ = 0;
}

void CMyProfile2::OnLoeschenMy() {
    CDriveData* my = My_Knoten(m_mywahl);
    if (!my) return;
    bool ja = true;
    if (m_fragen) {
        const std::u16string frage =
            Str_Format(Get_ResString(3415), my->m_text, static_cast<int>(m_fpliste.size()));
        ja = Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) == kalw::ID_YES;
    }
    m_fragen = true;
    if (!ja) return;
    m_fpliste.clear();
    Tree_Baum(BAUM_MY).Loesche_Knoten(my);
    Fill_MyListe(nullptr);
    m_mywahl = m_myakt = m_myliste.empty() ? -1 : 0;
    Felder_Leeren();
    m_typ = 0;
    Set_Typ(0);
    m_fpwahl = m_fpakt = -1;
}

void CMyProfile2::OnLoeschenFp() {
    CDriveData* fp = Fp_Knoten(m_fpwahl);
    CDriveData* my = My_Knoten(m_myakt);
    if (!fp || !my) return;
    const std::u16string frage = Str_Format(Get_ResString(3471), fp->m_text, my->m_text);
    if (Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) != kalw::ID_YES) return;
    if (m_fpliste.size() == 1) {
        // The last file profile goes with its MY profile, without a second question.
        m_fragen = false;
        m_mywahl = m_myakt;
        OnLoeschenMy();
        return;
    }
    Tree_Baum(BAUM_MY).Loesche_Knoten(fp);
    Fill_FpListe(my, nullptr);
    m_fpwahl = m_fpakt = 0;
    // The fields still show the deleted profile: only the MY name is taken from them.
    m_ueberspringen = true;
    OnSelFp(0);
}

int CMyProfile2::Check_Doppelt() {
    for (const CDriveData* wurzel : Tree_Baum(BAUM_MY).Wurzel().m_items) {
        if (wurzel->m_art != KN_MYEBENE) continue;
        for (const CDriveData* my : wurzel->m_items) {
            for (const CDriveData* anderer : wurzel->m_items)
                if (anderer != my && anderer->m_text == my->m_text) {
                    Box_Schlicht(Str_Format(Get_ResString(MELD_3466), my->m_text, wurzel->m_text));
                    return 1;
                }
            for (const CDriveData* fp : my->m_items)
                for (const CDriveData* anderer : my->m_items)
                    if (anderer != fp && anderer->m_text == fp->m_text) {
                        Box_Schlicht(
                            Str_Format(Get_ResString(MELD_3459), fp->m_text, my->m_text, wurzel->m_text));
                        return 3;
                    }
        }
    }
    return 0;
}

void CMyProfile2::OnUebernehmen() {
    Nehmen();
    Fp_Speichern();
    if (Check_Doppelt() == 0) Sichern();
}

bool CMyProfile2::OnOK() {
    // The fields are stored before the check, so a double typed just now keeps the dialog open too.
    Nehmen();
    Fp_Speichern();
    if (Check_Doppelt() != 0) return false;
    Sichern();
    return true;
}

void CMyProfile2::OnSichernIni() {
    Sichern();
}

int MyProfil_Dialog(CDriveData* start) {
    // The tree is built when its tab is first shown; the editor and its writer
    // need it read, or a save would replace the stored profiles with none.
    if (Tree_Baum(BAUM_MY).Wurzel().m_items.empty()) Baue_MyBaum();
    CMyProfile2 dlg;
    dlg.m_start = start;
    dlg.OnInitDialog();
    return dlg.DoModal();
}
