// The command handlers: one function per command row family, all with the one
// signature of the command table. The dispatcher calls them with the work area,
// the view the command runs in, the keyword as typed (upper-cased and cut to the
// matched length), the argument text (the view's buffer, normalised or, for the
// raw rows, as typed; a handler may change it) and its length. Result 0 is
// success; anything else is a failure, which the handler has already reported
// through the message service.
#pragma once

class CKalDoc;
class CKalView;

using KdoFunktion = int (*)(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text,
                            int laenge);

// Sorted by name; several rows share a handler and tell their keywords apart by its first letter.
int Kdo_Ads(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Beep(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Cat(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Chdir(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Check(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Code(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Column(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Compare(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_CopyMove(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_CopyMoveFile(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Create(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Cut(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Debug(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Delete(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Delimit(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dialog(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Ausf_Dialog(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_DialogBox(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dma(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dmr(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Do(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Drop(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Edit(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ef(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ei(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_El(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_End(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Erase(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Erpr(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Es(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ew(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Fstat(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_FtProfile(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Goto(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Halt(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Hexa(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ht(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_If(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Index(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Input(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_InputNew(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Limits(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Links(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_LinksMax(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_List(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_LowerUpper(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Mark(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Marke(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Minus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_MinusMinus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Mkdir(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_MsgBox(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_On(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Params(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Plus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_PlusPlus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_PrefixSuffix(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Print(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Proc(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Quote(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Read(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Rechts(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_RechtsMax(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Redo(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Reformat(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Remark(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Renumber(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Reset(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Resins(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Return(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Rewrite(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Run(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_S(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Scale(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SdfTest(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SearchOption(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Sequence(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Set(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SetEnv(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SetF(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Shl(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ShowDir(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ShowLow(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Sort(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Split(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Status(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Strip(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Struct(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SttTts(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Symbols(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_System(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Tabs(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Test(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Trace(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Undo(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Update(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Var(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_View(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Wait(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinDef(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinGen(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinOut(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinSize(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WordWrap(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Write(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ZeilenSymbol(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ziffer(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
