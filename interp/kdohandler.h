// The command handlers: one function per command row family, all with the one
// signature of the command table. The dispatcher calls them with the command
// target (interp/kdoziel.h: the work area and the state of the view the command
// runs in), the keyword as typed (upper-cased and cut to the
// matched length), the argument text (the view's buffer, normalised or, for the
// raw rows, as typed; a handler may change it) and its length. Result 0 is
// success; anything else is a failure, which the handler has already reported
// through the message service.
#pragma once

// Declares the command handlers under one shared signature, so that a single pointer type,
// KdoFunktion, fits the command table as well as calls from one handler to another. Such calls go
// through Kdo_Aufruf, which finds the target again from an area and a view: IF reaches GOTO this
// way, RETURN reaches HALT, and INPUT reaches DO or INDEX. A handler takes its area and its view
// from the target, and the view may be null. Both types are only named here, since pointers and
// references need no full definition.
class CKalDoc;
class KdoZiel;

using KdoFunktion = int (*)(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);

// Runs handler f as a command of area doc entered in view (may be null), as
// code calls a command directly: on the view when it shows doc, else on a
// target of doc alone that takes the view's switches and bit.
int Kdo_Aufruf(KdoFunktion f, CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text,
               int laenge);

// Sorted by name; several rows share a handler and tell their keywords apart by its first letter.
int Kdo_Ads(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Beep(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Cat(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Chdir(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Check(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Code(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Column(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Compare(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_CopyMove(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_CopyMoveFile(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Create(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Cut(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Debug(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Delete(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Delimit(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dialog(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Ausf_Dialog(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_DialogBox(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dma(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Dmr(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// INPUT calls this with a text it builds itself: the area number, the parameter list in
// parentheses if there is one, and a final P when the lines are to be printed. Area 34 with the
// list (a) and printing gives 34(a)P. A coded procedure never gets the P, because its lines must
// not reach the protocol. INPUT does not look at the result, so a failure has to be reported here.
int Kdo_Do(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Drop(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Edit(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ef(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ei(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_El(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_End(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Erase(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Erpr(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Es(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ew(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Fstat(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_FtProfile(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// IF passes on what follows its GOTO or GO, in a string of its own, so changes to the text here do
// not touch the IF line. For EGOTO100 the length is 8 and the action starts at index 1, which
// leaves 7 characters; less the 4 of GOTO, the target is 100. IF tests GOTO before GO, otherwise
// the target would come out as TO100. With nothing behind the word the text is empty and the
// length 0.
int Kdo_Goto(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// Also the last resort of RETURN, when neither dialog mode 1 nor a running procedure level is
// there to be ended. The keyword is then the one RETURN was given, not HALT, and a missing
// argument arrives as an empty string of length 0 rather than as null.
int Kdo_Halt(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Hexa(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ht(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// A false condition returns 0 just as a completed action does; a condition that cannot be
// evaluated is an error. The first letter picks the kind of comparison. Without a known letter,
// line numbers are tried first, then texts, then integers, which fall back to floating point, so
// this order decides what an ambiguous operand means. Texts of unequal length compare by length
// alone: 'B' is less than 'AA'. Line and text operands refer to the data area of the current
// level, or to the command's own area if none is set. SELECTED needs a view and fails without one.
int Kdo_If(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// INPUT hands over here, with its own keyword and argument, when the argument is empty, is exactly
// 6 or 8, or does not begin with a usable file name. The keyword received may therefore be that of
// INPUT, and the result goes back to INPUT's caller unchanged.
int Kdo_Index(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// Passes the call on to Kdo_InputNew with the same keyword, text and length and returns its
// result; it checks nothing itself.
int Kdo_Input(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// File, dialog mode, nesting depth and a busy area are checked before any area is emptied, so a
// refused INPUT leaves a running procedure intact. Each nesting level reads into its own area,
// ARB_INPUTERST plus the level. A read error clears that area, so that half a procedure is never
// run. The level is raised around DO and lowered afterwards only if dialog mode is off; otherwise
// the area and level stay for the later continuation. Result 0 means that DO was called or the
// PROMPT form was not completed, not that the procedure succeeded.
int Kdo_InputNew(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Limits(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Links(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_LinksMax(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_List(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_LowerUpper(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Mark(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Marke(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Minus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_MinusMinus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Mkdir(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_MsgBox(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_On(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Params(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Plus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_PlusPlus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_PrefixSuffix(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Print(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Proc(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Quote(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Read(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Rechts(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_RechtsMax(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Redo(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Reformat(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Remark(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Renumber(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Reset(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Resins(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
// Does its work in Ausf_Return, which IF also calls directly, with a null text. In dialog mode 1
// it switches back to batch mode, shows the data area of the level below (area 0 if there is none)
// and continues the command file. Inside a procedure it only sets prozende, so the level ends
// after the current line and not within this call. Otherwise it acts as HALT.
int Kdo_Return(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Rewrite(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Run(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_S(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Scale(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SdfTest(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SearchOption(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Sequence(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Set(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SetEnv(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SetF(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Shl(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ShowDir(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ShowLow(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Sort(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Split(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Status(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Strip(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Struct(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_SttTts(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Symbols(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_System(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Tabs(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Test(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Trace(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Undo(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Update(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Var(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_View(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Wait(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinDef(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinGen(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinOut(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WinSize(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_WordWrap(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Write(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_ZeilenSymbol(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
int Kdo_Ziffer(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge);
