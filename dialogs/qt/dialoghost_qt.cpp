// The dialog host on Qt. Models with a form run it (the question form of
// procedures, the changed-file question, the drop question, the multi-file
// dialogs, the directory question, the text-element list, the encoding
// question, the further files, the tree filter, the command dialogs, the
// filter entries, the command memory, the program keys and the questions of
// commands and procedures, the dialogs procedures build at run time); the
// modeless forms own their models until they close.
#include "dialogs/qt/dialoghost_qt.h"

#include "dialogs/aenderfrage.h"
#include "dialogs/qt/aenderfrage_qt.h"
#include "dialogs/qt/cmdmem_qt.h"
#include "dialogs/qt/eigdial_qt.h"
#include "dialogs/qt/definedialog_qt.h"
#include "dialogs/qt/fragdragdrop_qt.h"
#include "dialogs/qt/ftpassdlg_qt.h"

#include "dialogs/qt/ftprofdialog_qt.h"
#include "dialogs/qt/ftwartpan_qt.h"
#include "dialogs/qt/kdodialoge_qt.h"
#include "dialogs/qt/frageverzeichnis_qt.h"
#include "dialogs/qt/kdofragen_qt.h"
#include "dialogs/qt/optfilter_qt.h"
#include "dialogs/qt/optneu_qt.h"
#include "dialogs/qt/progtast_qt.h"
#include "dialogs/qt/rewrdialoge_qt.h"
#include "dialogs/qt/suchdialoge_qt.h"
#include "dialogs/qt/syhilidialog_qt.h"
#include "dialogs/qt/textbaustein_qt.h"
#include "dialogs/qt/treefilter_qt.h"
#include "dialogs/qt/unicodefrage_qt.h"
#include "dialogs/qt/weiterefiles_qt.h"
#include "dialogs/qt/zeichentabelle_qt.h"
#include "dialogs/unicodefrage.h"
#include "platform/uihost.h"
#include "shell/hilfe.h"

#include <QKeyEvent>
#include <QWidget>

#include <map>

namespace kalw {

namespace {
std::map<DialogKind, QtFormLauf>& Angemeldet() {
    static std::map<DialogKind, QtFormLauf> formen;
    return formen;
}
} // namespace

void Qt_FormAnmelden(DialogKind kind, QtFormLauf lauf) {
    Angemeldet()[kind] = lauf;
}

bool Qt_F1Hilfe(const QWidget& form, const QKeyEvent& e) {
    if (e.key() != Qt::Key_F1 || e.modifiers() != Qt::NoModifier) return false;
    const QWidget* fokus = form.focusWidget();
    Help_CtrlPopup(fokus ? fokus->objectName().toInt() : 0);
    return true;
}

int QtDialogHost::RunModal(DialogModel& dlg) {
    if (const auto it = Angemeldet().find(dlg.Kind()); it != Angemeldet().end()) return it->second(dlg);
    switch (dlg.Kind()) {
    case DialogKind::UnicodeFrage:
        return UnicodeFrage_Ausfuehren(static_cast<CUnicodeFrage&>(dlg));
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
        return KdoDialog_Ausfuehren(dlg);

    // The search dialogs
    case DialogKind::CmdSuchen:
    case DialogKind::CmdErsetzen:
    case DialogKind::CmdSuchKopieren:
    case DialogKind::CmdSuchLoeschen:
        return SuchDialog_Ausfuehren(static_cast<CCmdSuchBasis&>(dlg));
    case DialogKind::CmdSuchWeitereBed:
        return SuchWeitereBed_Ausfuehren(static_cast<CCmdSuchWeitereBed&>(dlg));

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
        return WeitereFiles_Ausfuehren(static_cast<CWeitereFiles&>(dlg));
    case DialogKind::TreeFilter:
        return TreeFilter_Ausfuehren(static_cast<CTreeFilter&>(dlg));

    // Dialogs that procedures build or fill at run time
    case DialogKind::EigDial:
        return EigDial_Ausfuehren(static_cast<CEigDial&>(dlg));
    case DialogKind::DefineDialog:
        return DefineDialog_Ausfuehren(static_cast<CDefineDialog&>(dlg));

    // Modeless dialogs never run modally
    case DialogKind::ZeichNsa:
        break;

    // Language support
    case DialogKind::SyhiliDialog:
        return Syhili_DialogAusfuehren(static_cast<CWSyhili3&>(dlg));

    // Remote files (fern)
    case DialogKind::ExecPass:
        return ExecPass_Ausfuehren(static_cast<CExecPassDlg&>(dlg));
    case DialogKind::LogFilPass:
        return LogFilPass_Ausfuehren(static_cast<CLogFilPassDlg&>(dlg));

    // Remote files (profil)
    case DialogKind::FtProf:
        return FtProf_Ausfuehren(static_cast<CFtProfDlg&>(dlg));
    case DialogKind::FileTrans:
        return FileTrans_Ausfuehren(static_cast<CFileTrans&>(dlg));
    case DialogKind::KeyDatei:
        return KeyDatei_Ausfuehren(static_cast<CKeyDatei&>(dlg));

    // Remote files (wart)
    case DialogKind::FtWartPan:
        return FtWartPan_Ausfuehren(static_cast<CFtWartPan&>(dlg));
    case DialogKind::FtPwFehl:
        return FtPwFehl_Ausfuehren(static_cast<CFtPwFehl&>(dlg));
    case DialogKind::FtWartPass:
        return FtWartPass_Ausfuehren(static_cast<CFtWartPass&>(dlg));

    // Options
    case DialogKind::OptNeu:
        return OptNeu_Ausfuehren(static_cast<COptNeu&>(dlg));
    case DialogKind::Filtern:
    case DialogKind::Filterm:
    case DialogKind::Filterd:
        return FilterEintrag_Ausfuehren(static_cast<CFilterEintrag&>(dlg));

    // Registered forms only
    case DialogKind::MyProfile2:
    case DialogKind::Custowa:
        break;
    }
    return dlg.DefaultResult();
}

void QtDialogHost::Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg) {
    if (!Modeless_FormZeigen(dlg)) DialogHost::Modeless_Zeigen(std::move(dlg));
}

void QtDialogHost::CloseModeless(ModelessModel& dlg) {
    if (QtModelessForm* form = Modeless_Form(dlg)) form->close();
}

void QtDialogHost::ActivateModeless(ModelessModel& dlg) {
    if (QtModelessForm* form = Modeless_Form(dlg)) Modeless_Vorholen(*form);
}

} // namespace kalw
