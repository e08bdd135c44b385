// CKalDoc: the work area's life (construction, number, contents, destruction),
// its title and modified mark, and the numbering of its views.
//
// A document is made with m_doknum 888 and takes its number in OnNewDocument;
// only then is it entered in doktab. The destructor releases the slot only
// while it still points to this document, so an area that never got a number
// (or lost a number race) cannot clear a slot that another area holds.
#include "core/kaldoc.h"

#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/dokdatei.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldtab.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/satzanker.h"
#include "core/satzliste.h"
#include "core/shelldienste.h"
#include "core/undo.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>

using kalw::Str_Format;

namespace {

constexpr std::u16string_view MODIFMARKE = u" *";

bool EndetMitMarke(const std::u16string& titel) {
    return titel.ends_with(MODIFMARKE);
}

bool Im_Doktab(const CKalDoc* doc) {
    return doc->m_doknum >= 0 && doc->m_doknum < DOKTAB_SLOTS && doktab[doc->m_doknum] == doc;
}

// The title format of an area that shows no file; empty for a user area.
std::u16string InternTitelFormat(int n) {
    if (n == ARB_DATENVORB) return u"<%d> preparing data ...";
    if (n >= ARB_INTERNERST) return u"<%d> internal-workarea ...";
    if (n >= ARB_INPUTERST && n <= ARB_INPUTLETZT) return u"<%d> input-procedure ...";
    if (n == ARB_PROTOKOLL) return Get_ResString(MELD_3055);
    return {};
}

// One part of a ZipName, read no further than its buffer even without a terminator.
std::u16string_view ZipTeil(const char16_t (&teil)[ZIPNAME_LEN]) {
    return std::u16string_view(teil, static_cast<size_t>(std::find(teil, teil + ZIPNAME_LEN, u'\0') - teil));
}

std::u16string LetzteKomponente(const std::u16string& pfad) {
    const size_t schnitt = pfad.find_last_of(u'/');
    return schnitt == std::u16string::npos ? pfad : pfad.substr(schnitt + 1);
}

} // namespace

unsigned char Get_NeuArbCode() {
    return stdcode < anzcodes ? stdcode : codeansi;
}

CKalDoc::CKalDoc() : m_ferninfo(std::make_unique<ZipName>()) {
    // A hidden INPUT or internal area gets no tree node while InputSilentMode is on.
    const bool stumm = vorwahldoknum > ARB_PROTOKOLL && inputsilentmode != 0 && inputsilentmode != 2;
    if (!stumm) Dienst_TreeAktion(TREE_NEU, this);
    // Room for the terminator and record end, as every record work buffer has.
    m_satzpuf.assign(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)), u'\0');
    m_format.code = Get_NeuArbCode();
    Set_CodeBlank();
    Reset_Arb(this, 0, 1);
}

CKalDoc::~CKalDoc() {
    Dienst_TreeAktion(TREE_WEG, this);
    // No program-wide pointer is left naming a closed area.
    if (lastfocusdoc == this) lastfocusdoc = nullptr;
    if (aktdoc == this) aktdoc = nullptr;
    if (aktdataarb == this) aktdataarb = nullptr;
    if (Im_Doktab(this)) Free_ArbNr(m_doknum);
    Anker_Loesen(this);      // anchors outliving the area hold no pointer to it
    Speicher_Loeschen(this); // the exclusive handle, then the page file with its caches
    if (std::all_of(doktab, doktab + ARB_PROTOKOLL + 1, [](const CKalDoc* d) { return d == nullptr; }))
        kalw::Ui().ShowOnQuery(kalw::ONART_KEINEFRAGE, -1, false);
    // The logon values of a remote file leave no copy in freed memory.
    for (std::u16string* geheim : {&m_fern.fernlp, &m_fern.fernfp})
        std::fill(geheim->begin(), geheim->end(), u'\0');
    // The read buffer, names, record buffer, ZIP name and event queues go with their members.
}

bool CKalDoc::OnNewDocument() {
    int n = vorwahldoknum;
    if (n == -1) n = Get_ArbNr(embeddingmodus ? this : nullptr);
    // A preselected number outside the table, or one that another area holds, would
    // leave two areas under one number (or write past doktab): refused like a full table.
    const bool frei = n >= 0 && n <= ARB_INTERNLETZT && (!doktab[n] || doktab[n] == this);
    if (!frei || (n == ARB_PROTOKOLL && !protarbanlegen)) {
        Meld_ERRNr(MELD_3008);
        return false;
    }
    if (!CDocBase::OnNewDocument()) return false;
    m_doknum = static_cast<short>(n);
    Init_ArbFlags();
    doktab[n] = this;
    SetPathName(Str_Format(u"%s.%.3d", Get_ResString(MELD_3080), n), false);
    return true;
}

void CKalDoc::DeleteContents() {
    if (beendenlaeuft || m_anhaengen) return;
    Clear_Undo(this, 2);
    Clear_Redo(this, 2);
    m_format.code = Get_NeuArbCode();
    m_format.subcode = 0;
    m_myprofil = {};
    m_datei.m_att.Init();
    m_dateiatt.Init();
    m_rdwfueller[0] = m_rdwfueller[1] = 0x40;
    // The record store frees the blocks, closes the exclusive handle and the page
    // file, returns its members to their start values and nulls the views' positions.
    Speicher_Loeschen(this);
    m_herkunft = 1;
    // The reference names go with the contents; the list itself stays. So do
    // the entries of the area's outline in the tree window.
    if (m_outline.m_refliste) m_outline.m_refliste->clear();
    Dienst_TreeAktion(TREE_INHALTWEG, this);
    m_formstand.satzueberlauf = 0;
    m_ferninfo->archiv[0] = u'\0';
    m_ferninfo->element[0] = u'\0';
}

void CKalDoc::SetPathName(const std::u16string& path, bool addToRecent) {
    // Internal reads and the further-files list leave the recent-file list alone.
    if (internlesen || weitfileoeffnen) addToRecent = false;
    // The base names the area after the file alone; the title it shows is the one
    // Doknum_Filename makes at once: the window is told of that one only.
    void (*beobachter)(kalw::CDocBase*) = onTitleChanged;
    onTitleChanged = nullptr;
    CDocBase::SetPathName(path, addToRecent);
    onTitleChanged = beobachter;
    Doknum_Filename(true);
}

void CKalDoc::SetModifiedFlag(bool modified) {
    // Closing the main window never marks an area modified.
    CDocBase::SetModifiedFlag(modified && !beendenlaeuft);
    // A change may have added the command line that starts a program.
    if (modified) m_sprachstand.stmtgesucht = 0;
    if (!modified) {
        m_formstand.formatkdo = 0;
        m_formstand.rangedaten = 0;
    }
}

void CKalDoc::Doknum_Filename(bool vollpfad) {
    const int n = m_doknum;
    if (GetPathName().empty()) CDocBase::SetPathName(GetTitle(), false);

    const std::u16string intern = InternTitelFormat(n);
    if (!intern.empty()) {
        std::u16string titel = Str_Format(intern, n);
        Meld_Kuerze(titel, TITEL_MAX);
        SetTitle(titel);
        return;
    }

    std::u16string titel = Str_Format(m_dateistand.nurlesen ? u"<%d-R> " : u"<%d> ", n);
    const std::u16string_view archiv = ZipTeil(m_ferninfo->archiv);
    const std::u16string_view element = ZipTeil(m_ferninfo->element);
    if (!m_fernname.empty() && !m_fernprofil.empty()) {
        const std::u16string fern = u"R=" + m_fernprofil + u' ' + m_fernatt.fernparam;
        const std::u16string lokal = u"L=" + m_dateiname;
        titel += m_fernname + u' ';
        titel += m_herkunft == 2 && m_myprofil.lokalzuerst ? lokal + u' ' + fern : fern + u' ' + lokal;
    } else if (!archiv.empty() && !element.empty() && !m_zipkopf) {
        titel = Str_Format(u"<%d> %s(%s)", n, archiv, element);
    } else {
        titel += vollpfad ? GetPathName() : LetzteKomponente(GetPathName());
    }
    // Cut so that the modified mark still fits: the title never outgrows its limit
    // and Reset_Modif finds the mark it has to remove.
    const bool marke = IsModified();
    Meld_Kuerze(titel, TITEL_MAX - (marke ? MODIFMARKE.size() : 0));
    if (marke) titel += MODIFMARKE;
    SetTitle(titel);
}

void CKalDoc::Set_Modif() {
    if (m_arbstand.arbart == ARBART_PROTOKOLL || m_doknum >= ARB_INTERNERST || m_liste.satzanz == 0) return;
    m_geaendert = 1;
    m_arbstand.updatefaellig = 1;
    if (!IsModified()) {
        SetModifiedFlag(true);
        // The mark only when the flag took (not while the main window closes), and
        // tested as " *" so that a file name ending in '*' still gets its mark.
        if (IsModified() && !EndetMitMarke(GetTitle())) SetTitle(GetTitle() + std::u16string(MODIFMARKE));
    }
    m_syhilineu = 1;
    m_outlinealt = 1;
    m_maxsatzgueltig = 0;
}

void CKalDoc::Reset_Modif() {
    m_arbstand.updatefaellig = 1;
    if (m_arbstand.arbart == ARBART_PROTOKOLL) return;
    m_geaendert = 0;
    if (IsModified()) {
        SetModifiedFlag(false);
        const std::u16string& titel = GetTitle();
        if (EndetMitMarke(titel)) SetTitle(titel.substr(0, titel.size() - MODIFMARKE.size()));
    }
}

void CKalDoc::UpdateViews(kalw::CViewBase* sender, intptr_t hint, void* obj) {
    if (!m_sichtbar) return;
    if (m_neumessen) UpdateAllViews(nullptr, HINT_NEUMESSEN);
    m_neumessen = 0;
    UpdateAllViews(sender, hint, obj);
}

unsigned char CKalDoc::Get_FreeViewNum() const {
    for (int i = 0; i < VIEWNUM_ANZ; ++i)
        if (!m_viewnum[i]) return static_cast<unsigned char>(i + 1);
    return 0;
}

void CKalDoc::Free_ViewNum(int n) {
    if (n < 1 || n > VIEWNUM_ANZ) return;
    std::copy(m_viewnum + n, m_viewnum + VIEWNUM_ANZ, m_viewnum + n - 1);
    m_viewnum[VIEWNUM_ANZ - 1] = 0;
    UpdateAllViews(nullptr, HINT_VIEWNUMFREI, &n);
}

void CKalDoc::Set_CodeBlank() {
    // The standard-code marker (and anything past the table) has no row: a plain blank.
    m_format.fuellzeichen = m_format.code < anzcodes ? Get_CodeTab()[m_format.code].blank : u' ';
}

void CKalDoc::Init_ArbFlags() {
    m_arbstand.updatefaellig = 0;
    m_geaendert = 0;
    m_autosavezaehler = 0;
}
