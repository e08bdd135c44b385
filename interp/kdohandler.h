// The command handlers: one function per command row family, all with the one
// signature of the command table. The dispatcher calls them with the work area,
// the view the command runs in, the keyword as typed (upper-cased and cut to the
// matched length), the argument text (normalised, or raw for the raw rows) and
// its length. Result 0 is success; anything else is a failure, which the handler
// has already reported through the message service.
#pragma once

class CKalDoc;
class CKalView;

using KdoFunktion = short (*)(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text,
                              short len);

// Sorted by name; several rows share a handler and tell their keywords apart by its first letter.
short Kdo_Ads(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Beep(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Cat(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Chdir(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Check(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Code(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Column(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Compare(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_CopyMove(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_CopyMoveFile(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Create(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Cut(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Debug(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Delete(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Delimit(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Dialog(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_DialogBox(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Dma(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Dmr(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Do(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Drop(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Edit(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Ef(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Ei(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_El(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_End(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Erase(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Erpr(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Es(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Ew(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Fstat(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_FtProfile(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Goto(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Halt(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Hexa(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Ht(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_If(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Index(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Input(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_InputNew(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Limits(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Links(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_LinksMax(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_List(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_LowerUpper(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Mark(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Marke(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Minus(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_MinusMinus(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Mkdir(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_MsgBox(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_On(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Params(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Plus(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_PlusPlus(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_PrefixSuffix(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Print(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Proc(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Quote(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Read(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Rechts(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_RechtsMax(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Redo(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Reformat(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Remark(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Renumber(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Reset(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Resins(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Return(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Rewrite(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Run(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_S(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Scale(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_SdfTest(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_SearchOption(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Sequence(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Set(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_SetEnv(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_SetF(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Shl(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_ShowDir(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_ShowLow(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Sort(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Split(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Status(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Strip(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Struct(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_SttTts(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Symbols(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_System(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Tabs(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Test(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Trace(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Undo(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Update(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Var(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_View(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Wait(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_WinDef(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_WinGen(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_WinOut(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_WinSize(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_WordWrap(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Write(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_ZeilenSymbol(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
short Kdo_Ziffer(CKalDoc* doc, CKalView* view, const char16_t* wort, const char16_t* text, short len);
