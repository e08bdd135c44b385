// The commands on one file of a multi-file work area (the context menu's
// "Multi-Arb" popup) and the two menu commands of such areas: the REWRITE
// question and the list of the area's files.
//
// The popup's commands work on the file the right click was on, as the mouse
// handler left it in multianf, multiend and multiname; a header that no longer
// resolves (the file was deleted meanwhile) makes them do nothing.
#include "view/multidatei.h"

#include "core/arbhilf.h"
#include "core/codeconv.h"
#include "core/dateidienst.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "core/satzanker.h"
#include "dialogs/rewrdialoge.h"
#include "fileio/leser.h"
#include "fileio/sichern.h"
#include "fileio/zipzugriff.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/ustring.h"
#include "view/kalview.h"
#include "view/maus.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr MultiEintrag POPUP[] = {
    {ID_MULTI_ANFANG, u"An den &Anfang der Datei gehen"},
    {ID_MULTI_ENDE, u"An das &Ende der Datei gehen"},
    {ID_MULTI_KOPIEREN, u"Datei aus Multi-Arb in Zwischenablage &kopieren"},
    {ID_MULTI_AUSSCHNEIDEN, u"Datei aus Multi-Arb &ausschneiden"},
    {ID_MULTI_LOESCHEN, u"Datei in Multi-Arb &löschen"},
    {ID_MULTI_SELEKTIEREN, u"Datei in Multi-Arb &selektieren"},
    {ID_MULTI_SPEICHERN, u"Datei s&peichern"},
    {ID_MULTI_SPEICHERNUNTER, u"Datei speichern &unter ..."},
    {ID_MULTI_NEULESEN, u"Datei in Multi-Arb &neu einlesen"},
    {ID_MULTI_FREIKOPIEREN, u"Datei aus Multi-Arb in &freien Arb kopieren"},
};

// The error area last chosen in the REWRITE question, preselected the next time.
int rewrfehlerindex = 0;

// The file's headers, when both are records of the area.
bool Multi_Da(CKalDoc* doc) {
    return doc && Get_Satz(multianf, doc) && Get_Satz(multiend, doc) && !multiname.empty();
}

// A file read internally (no recent-list entry) with the area's numbering steps
// put back whatever happens.
class NeuLesen {
  public:
    explicit NeuLesen(CKalDoc* doc) : m_doc(doc) {
        std::copy(std::begin(doc->m_format.zeilschritt), std::end(doc->m_format.zeilschritt), m_schritte);
        internlesen = 1;
    }
    ~NeuLesen() {
        std::copy(std::begin(m_schritte), std::end(m_schritte), m_doc->m_format.zeilschritt);
        internlesen = 0;
    }
    NeuLesen(const NeuLesen&) = delete;
    NeuLesen& operator=(const NeuLesen&) = delete;

  private:
    CKalDoc* m_doc;
    int32_t m_schritte[2];
};

// Removes an extracted element and the folders made for it.
void Element_Weg(std::u16string datei, const std::u16string& verz) {
    if (datei.empty()) return;
    kalw::Datei_Delete(datei);
    Remove_EmptyDirs(datei, verz);
    kalw::TempOrdner_LoescheWennFrei(kalw::NameToNative(verz));
}

// The header kopf of the file becomes the view's top record. Its position is
// counted rather than taken from the click, which need not be on the top row.
void Multi_Oben(CKalView* view, const FarRef& kopf) {
    CKalDoc* doc = view->GetDocument();
    if (!Multi_Da(doc)) return;
    const int32_t pos = Satz_Position(doc, kopf);
    if (pos < 0) return;
    view->Set_TopSatz(kopf, pos);
    Get_OpenHeaderName(doc, kopf, nullptr);
    view->Set_ScrollPos(0);
    view->Invalidate_View(true);
}

} // namespace

std::span<const MultiEintrag> Multi_Popup() {
    return POPUP;
}

void CKalView::OnMultiArb(int id) {
    switch (id) {
    case ID_MULTI_SELEKTIEREN:
        OnMultiSelektieren();
        return;
    case ID_MULTI_KOPIEREN:
        OnMultiKopieren();
        return;
    case ID_MULTI_AUSSCHNEIDEN:
        OnMultiAusschneiden();
        return;
    case ID_MULTI_LOESCHEN:
        OnMultiLoeschen();
        return;
    case ID_MULTI_ANFANG:
        OnMultiAnfang();
        return;
    case ID_MULTI_ENDE:
        OnMultiEnde();
        return;
    case ID_MULTI_SPEICHERN:
        OnMultiSpeichern();
        return;
    case ID_MULTI_SPEICHERNUNTER:
        OnMultiSpeichernUnter();
        return;
    case ID_MULTI_NEULESEN:
        OnMultiNeuLesen();
        return;
    case ID_MULTI_FREIKOPIEREN:
        OnMultiFreiKopieren();
        return;
    default:
        return;
    }
}

void CKalView::OnMultiSelektieren() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return;
    Reset_Sele(3);
    Sele_SatzBereich(multianf, multiend, 0);
    m_sele.ziehsatz = FarRef{};
    doc->UpdateAllViews(nullptr, HINT_OHNELOESCHEN);
}

void CKalView::OnMultiKopieren() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return;
    OnMultiSelektieren();
    Get_DataSource(doc, nullptr, 0);
    Reset_SeleDok(3, 0);
}

void CKalView::OnMultiAusschneiden() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return;
    OnMultiSelektieren();
    // Only what reached the clipboard is deleted.
    if (Get_DataSource(doc, nullptr, 0) == 0) return;
    if (Loesch_Sele(doc, 0)) multianf = multiend = FarRef{};
}

void CKalView::OnMultiLoeschen() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return;
    OnMultiSelektieren();
    if (Loesch_Sele(doc, 0)) multianf = multiend = FarRef{};
}

void CKalView::OnMultiAnfang() {
    Multi_Oben(this, multianf);
}

void CKalView::OnMultiEnde() {
    Multi_Oben(this, multiend);
}

void CKalView::OnMultiSpeichern() {
    CKalDoc* doc = GetDocument();
    if (Multi_Da(doc))
        Sichern(doc, {SichernHerkunft::Mehrdatei, multiname, multianf, multiend, embeddingmodus != 0});
}

void CKalView::OnMultiSpeichernUnter() {
    CKalDoc* doc = GetDocument();
    if (Multi_Da(doc))
        Sichern(doc, {SichernHerkunft::MehrdateiAls, multiname, multianf, multiend, embeddingmodus != 0});
}

int CKalView::OnMultiFreiKopieren() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return -1;
    const int n = Get_ArbNr(nullptr);
    if (n < 0) {
        Meld_ERRNr(MELD_3008);
        return -1;
    }
    if (Create_Arb(n) < 0 || !doktab[n]) return -1;
    CKalDoc* neu = doktab[n];
    neu->m_dateiname = multiname;
    // Not a file the user chose: no entry in the recent files.
    neu->SetPathName(multiname, false);
    std::u16string text;
    for (FarRef r = Get_NextSatz(multianf, doc, nullptr); !Ref_Null(r) && r != multiend;
         r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge < 0) continue;
        const int32_t zeilnum = k->zeilnum;
        const int satzende = k->satzende;
        text.assign(static_cast<size_t>(k->laenge), u' ');
        if (k->laenge > 0) Get_SatzText(r, doc, text.data());
        if (Einf_SatzMitNummer(zeilnum, text.data(), static_cast<int>(text.size()), neu, satzende, nullptr, 0,
                               nullptr) != 0)
            break;
    }
    neu->UpdateViews();
    return n;
}

int CKalView::OnMultiNeuLesen() {
    CKalDoc* doc = GetDocument();
    if (!Multi_Da(doc)) return 1;
    const FarRef erst = Get_NextSatz(multianf, doc, nullptr);
    if (!Ref_Null(erst) && erst != multiend) {
        Reset_Sele(3);
        Sele_SatzBereich(erst, Get_PrevSatz(multiend, doc, nullptr), 0);
        doc->UpdateAllViews(nullptr, HINT_OHNELOESCHEN);
        Loesch_Sele(doc, 0);
        // What the deletion left would stand twice beside the file read anew.
        for (FarRef r = Get_NextSatz(multianf, doc, nullptr); !Ref_Null(r) && r != multiend;
             r = Get_NextSatz(r, doc, nullptr)) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (k && k->laenge >= 0) {
                Reset_SeleDok(3, 0);
                return 1;
            }
        }
    }

    int rc = 0;
    std::u16string temp, tempverz;
    {
        const NeuLesen lauf(doc);
        std::u16string datei = multiname;
        ZipName zip;
        if (Zip_SplitName(multiname, &zip) == 1) {
            if (Zip_ReadElement(zip, doc, u'M', 1, 0, 0, &temp, &tempverz, false) != 0) {
                Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3610), multiname));
                rc = 1;
            }
            datei = temp;
        }
        if (rc == 0) {
            Erm_AutoCode(doc, 0, AUTOCODE_START);
            // The records go in before the end header, both headers get the
            // file's status and show its name, also for a ZIP element's copy.
            const std::u16string gezeigt = u"'" + multiname.substr(0, AKTDATEI_LEN - 1) + u"'";
            const short lrc = Read_FileData({.name = datei,
                                             .doc = doc,
                                             .multi = 1,
                                             .display = gezeigt.c_str(),
                                             .neulesen = 1,
                                             .neubeg = multianf,
                                             .neuend = multiend});
            const int fehler = errno;
            // The area keeps its code: the detection only ends its count.
            Erm_AutoCode(doc, 0, AUTOCODE_WAHL);
            if (lrc != 0 && lrc != MELD_ZULANG) {
                std::u16string systext;
                Get_SysFehlerText(fehler, systext);
                Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(lrc), multiname, systext));
                rc = lrc;
            }
        }
        Element_Weg(temp, tempverz);
    }
    Korr_Zeilennummern(doc);
    doc->UpdateAllViews(nullptr, HINT_ALLESNEU);
    return rc;
}

void CKalView::OnRewriteDialog() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (Check_MultiFile(doc) != 1) {
        Meld_ERRNr(MELD_3079);
        return;
    }
    CRewrFrag dlg;
    dlg.m_arbnr = doc->m_doknum;
    dlg.Init(rewrfehlerindex);
    while (dlg.DoModal() == kalw::ID_OK) {
        rewrfehlerindex = dlg.m_fehlerindex;
        const std::u16string kdo = dlg.Kommando();
        const short rc = Ausf_KdoZeile(*this, kdo.c_str(), 2, nullptr);
        doc->UpdateViews();
        if (rc == 0) break;
    }
    Set_FocusView(this);
}

void CKalView::OnRewriteListe() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (Check_MultiFile(doc) != 1) {
        Meld_ERRNr(MELD_3079);
        return;
    }
    CRewrList dlg;
    dlg.Init(doc, m_topsatz);
    if (dlg.DoModal() == kalw::ID_OK && dlg.m_auswahl >= 0 &&
        dlg.m_auswahl < static_cast<int>(dlg.m_knoten.size())) {
        const CRewrList::Knoten& k = dlg.m_knoten[static_cast<size_t>(dlg.m_auswahl)];
        // The list was made before the dialog ran: the position is checked again.
        const int32_t pos = Satz_Position(doc, k.satz);
        if (pos >= 0) {
            Get_OpenHeaderName(doc, k.satz, nullptr);
            Set_TopSatz(k.satz, pos);
            Set_ScrollPos(0);
            Invalidate_View(true);
        }
    }
    Set_FocusView(this);
}
