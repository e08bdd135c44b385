// The dialog host on Qt. Models with a form run it (the changed-file question,
// the drop question, the multi-file dialogs, the directory question, the
// text-element list);
// the encoding question is asked as a Yes/No/Cancel box of
// the UiHost until its form exists: Yes is the first choice of the form, No the
// second.
#include "dialogs/qt/dialoghost_qt.h"

#include "dialogs/aenderfrage.h"
#include "dialogs/qt/aenderfrage_qt.h"
#include "dialogs/qt/cmdmem_qt.h"
#include "dialogs/qt/fragdragdrop_qt.h"
#include "dialogs/qt/frageverzeichnis_qt.h"
#include "dialogs/qt/kdofragen_qt.h"
#include "dialogs/qt/progtast_qt.h"
#include "dialogs/qt/rewrdialoge_qt.h"
#include "dialogs/qt/textbaustein_qt.h"
#include "dialogs/unicodefrage.h"
#include "platform/uihost.h"

namespace kalw {

namespace {

int FrageBox(const DialogModel& dlg, int ja, int nein) {
    BoxRequest box;
    box.text = dlg.Question();
    box.buttons = BOX_YESNOCANCEL;
    box.icon = BoxIcon::Question;
    const int antwort = Ui().MessageBox(box);
    return antwort == ID_YES ? ja : antwort == ID_NO ? nein : antwort;
}

} // namespace

int QtDialogHost::RunModal(DialogModel& dlg) {
    switch (dlg.Kind()) {
    case DialogKind::UnicodeFrage:
        return FrageBox(dlg, UNIFRAGE_HEADER, UNIFRAGE_USER);
    case DialogKind::CheckModify:
        return AenderFrage_Ausfuehren(static_cast<CCheckModify&>(dlg));
    case DialogKind::FragDragDrop:
        return FragDragDrop_Ausfuehren(static_cast<CFragDragDrop&>(dlg));
    case DialogKind::RewrFrag:
        return RewrFrag_Ausfuehren(static_cast<CRewrFrag&>(dlg));
    case DialogKind::RewrList:
        return RewrList_Ausfuehren(static_cast<CRewrList&>(dlg));
    case DialogKind::RewrOvr:
        return RewrOvr_Ausfuehren(static_cast<CRewrOvr&>(dlg));
    case DialogKind::FrageVerzeichnis:
        return FrageVerzeichnis_Ausfuehren(static_cast<CFrageVerzeichnis&>(dlg));
    case DialogKind::TextBauEinf:
        return TextBauEinf_Ausfuehren(static_cast<CTextBauEinf&>(dlg));
    // The command dialogs of the Functions and Edit menus
    case DialogKind::CmdCodeums:
    case DialogKind::CmdKleinGross:
    case DialogKind::CmdSortieren:
    case DialogKind::CmdVergleich:
    case DialogKind::CmdFormat:
    case DialogKind::CmdPrefSuffix:
    case DialogKind::CmdNumer:
    case DialogKind::CmdSpalten:
    case DialogKind::CmdCopyMove:
    case DialogKind::CmdDelete:
    case DialogKind::GeheZu:
        break;

    // The search dialogs
    case DialogKind::CmdSuchen:
    case DialogKind::CmdErsetzen:
    case DialogKind::CmdSuchKopieren:
    case DialogKind::CmdSuchLoeschen:
    case DialogKind::CmdSuchWeitereBed:
        break;

    // Program keys and the dialogs of commands and procedures
    case DialogKind::CmdMem:
        return CmdMem_Ausfuehren(static_cast<CCmdMem&>(dlg));
    case DialogKind::UndoMem:
        return UndoMem_Ausfuehren(static_cast<CUndoMem&>(dlg));
    case DialogKind::OpenFtPass:
        return OpenFtPass_Ausfuehren(static_cast<COpenFtPass&>(dlg));
    case DialogKind::PrtWeiter:
        return PrtWeiter_Ausfuehren(static_cast<CPrtWeiter&>(dlg));
    case DialogKind::ProgTast:
        return ProgTast_Ausfuehren(static_cast<CProgTast&>(dlg));
    case DialogKind::Progtaend:
        return Progtaend_Ausfuehren(static_cast<CProgtaend&>(dlg));
    case DialogKind::Creafrag:
        return Creafrag_Ausfuehren(static_cast<CCreafrag&>(dlg));
    case DialogKind::PrWaAbr:
        return PrWaAbr_Ausfuehren(static_cast<CPrWaAbr&>(dlg));
    case DialogKind::DebugOpt:
        return DebugOpt_Ausfuehren(static_cast<CDebugOpt&>(dlg));

    // File questions
    case DialogKind::WeitereFiles:
    case DialogKind::TreeFilter:
        break;
    }
    return dlg.DefaultResult();
}

} // namespace kalw
