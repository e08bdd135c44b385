// The dialog host on Qt. Models with a form run it (the changed-file question,
// the drop question, the multi-file dialogs, the directory question, the
// text-element list);
// the page question and the encoding question are asked as Yes/No/Cancel boxes of
// the UiHost until their forms exist: Yes is the first choice of the form, No the
// second.
#include "dialogs/qt/dialoghost_qt.h"

#include "dialogs/aenderfrage.h"
#include "dialogs/prtweiter.h"
#include "dialogs/qt/aenderfrage_qt.h"
#include "dialogs/qt/fragdragdrop_qt.h"
#include "dialogs/qt/frageverzeichnis_qt.h"
#include "dialogs/qt/rewrdialoge_qt.h"
#include "dialogs/qt/suchdialoge_qt.h"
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
    case DialogKind::PrtWeiter:
        return FrageBox(dlg, ID_OK, IDC_PRTALLES);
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
    case DialogKind::CmdMem:
    case DialogKind::UndoMem:
    case DialogKind::OpenFtPass:
        break;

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
        return SuchDialog_Ausfuehren(static_cast<CCmdSuchBasis&>(dlg));
    case DialogKind::CmdSuchWeitereBed:
        return SuchWeitereBed_Ausfuehren(static_cast<CCmdSuchWeitereBed&>(dlg));

    // Program keys and the dialogs of commands and procedures
    case DialogKind::ProgTast:
    case DialogKind::Progtaend:
    case DialogKind::Creafrag:
    case DialogKind::PrWaAbr:
    case DialogKind::DebugOpt:
        break;

    // File questions
    case DialogKind::WeitereFiles:
    case DialogKind::TreeFilter:
        break;
    }
    return dlg.DefaultResult();
}

} // namespace kalw
