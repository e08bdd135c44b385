// The application's road from a file name to a work area: the area is chosen
// (the preselected one, an empty one or the first free number), created through
// File New when missing, and filled by the READ handler, as a READ typed for that
// area would fill it. Files of the command line, of the shell and of dropped
// names all take this road.
#include "shell/kalapp.h"

#include "core/meldnr.h"

#include "core/arbhilf.h"
#include "core/dateihilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "fileio/sichern.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "fileio/zipzugriff.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdohandler.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::u16string_view STDIN_NAME = u"_stdin_";
constexpr short ARBART_CONTAINER = 4; // listing of a ZIP archive or office container

// The file operand of READ: the name in quote characters, a quote inside it
// doubled, so that no character of a file name can end the operand early.
std::u16string Dateioperand(std::u16string_view name) {
    const char16_t q = *quotezeichen;
    std::u16string op(1, q);
    for (char16_t c : name) {
        op += c;
        if (c == q) op += q;
    }
    return op + q;
}

// The number the file goes to, or -1 after message 3008.
int Waehle_Arb() {
    int n = vorwahldoknum;
    if (n == -1) {
        n = Get_LeereArb();
        if (n < 0) n = Get_ArbNr(nullptr);
    } else if (n < 0 || n >= DOKTAB_SLOTS || (doktab[n] && doktab[n]->m_liste.satzanz > 0)) {
        n = Get_ArbNr(nullptr);
    }
    if (n < 0) Meld_ERRNr(MELD_3008);
    return n;
}

} // namespace

int Get_LeereArb() {
    for (int n = 0; n < ARB_USERANZ; ++n)
        if (doktab[n] && doktab[n]->m_liste.satzanz == 0 && doktab[n]->m_dateiname.empty()) return n;
    return -1;
}

void CKalApp::Open_NeueArb() {
    Prog_Objekte().dokumente.OpenNewDocument();
}

void CKalApp::File_Neu() {
    Open_NeueArb();
    anordnungfaellig = fensteranordnung;
}

bool Alle_Speichern_Fragen() {
    for (int n = 0; n < ARB_USERANZ; ++n) {
        CKalDoc* doc = doktab[n];
        if (doc && doc->IsModified() && !Sichern_VorSchliessen(doc)) return false;
    }
    return true;
}

CKalDoc* CKalApp::OpenDocumentFile(const std::u16string& pfad) {
    const bool stdein = pfad.ends_with(STDIN_NAME);
    // A local name is made absolute, as the framework's document manager does: the
    // area's file (its saves, its autosave record, the recent files) must not move
    // with the current folder.
    const std::u16string name = stdein ? pfad : Get_LokalVollPfad(Get_EchtFilename(pfad));
    const int n = Waehle_Arb();
    if (n < 0) {
        vorwahldoknum = -1;
        return nullptr;
    }
    vorwahldoknum = static_cast<short>(n);
    if (!doktab[n]) Open_NeueArb();
    CKalDoc* doc = doktab[n];
    if (!doc) {
        vorwahldoknum = -1;
        return nullptr;
    }
    // A ZIP archive or office container opens as the listing of its elements.
    const bool container = !stdein && Zip_NameTyp(name, 1, nullptr, nullptr) >= 1;
    int rc = 1;
    if (container) {
        std::u16string operand = Dateioperand(name) + u",A1(1)";
        rc = Kdo_Aufruf(Kdo_Fstat, doc, Get_ErsteView(doc), u"IN", operand.data(),
                        static_cast<int>(operand.size()));
        ZipName z;
        const size_t len = std::min(name.size(), std::size(z.archiv) - 1);
        std::copy_n(name.begin(), len, z.archiv);
        *doc->m_ferninfo = z;
        doc->m_arbstand.arbart = ARBART_CONTAINER;
    } else {
        std::u16string operand = Dateioperand(name);
        // The renumbering below follows at once: the read numbers ahead for it.
        neunumervoraus.folgt = doc;
        // The window paints before the outline is built, when an idle time will build it.
        outlineleerlauf = kalw::Ui().IsInteractive() && !prozstufe && !batchmodus ? doc : nullptr;
        rc = Kdo_Aufruf(Kdo_Read, doc, Get_ErsteView(doc), u"READ", operand.data(),
                        static_cast<int>(operand.size()));
        neunumervoraus.folgt = nullptr;
        outlineleerlauf = nullptr;
    }
    vorwahldoknum = -1;
    if (rc != 0) {
        neunumervoraus.gerade = nullptr;
        return nullptr;
    }

    if (!container) {
        // An internal read (the recovery's autosave copy) is nothing to repeat.
        const std::u16string kdo = u"READ " + Dateioperand(name);
        if (!internlesen) CmdMem_Eintragen(static_cast<int>(kdo.size()), kdo.c_str());
        Arb_NeuNumerieren(doc, 0, 0);
        neunumervoraus.gerade = nullptr;
        if (!stdein && !Is_FernDatei(name)) Merke_DateiZeit(name, doc);
    }
    if (!stdein && Is_FernDatei(name)) {
        // The title shows the remote name without its transfer profile.
        doc->Doknum_Filename(false);
    }
    if (stdein) {
        // Standard input has no name to save under.
        doc->m_dateiname.clear();
        doc->SetPathName(kalw::Str_Format(u"%s.%.3d", std::u16string(Get_ResString(MELD_3080)), n), false);
        doc->Set_Modif();
    }
    doc->UpdateViews();
    if (CKalView* view = Get_ErsteView(doc)) kalw::Ui().FocusView(view);
    return doc;
}
