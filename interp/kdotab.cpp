// The command table and its two services, the keyword lookup and the
// option-word normaliser. The table is plain static data searched linearly: it
// has about 150 rows and a command line is looked up once, so 15 passes over it
// cost nothing next to the command itself. The row order is binding (the first
// row that admits a length wins), so rows must never be sorted or regrouped.
#include "interp/kdotab.h"

#include "core/codetab.h"
#include "core/kalglobals.h"

// Writable keywords of the four rows that follow the settings.
static char16_t kdosonderwort[4][2] = {u"!", u"#", u"%", u"$"};

// clang-format off
static const KdoOptEintrag kdoopt_column[] = {
    {u"change", 6, 1}, {u"insert", 6, 1}, {u"on", 2, 1}, {u"replace", 7, 1}, {nullptr, 0, 0},
};
// The two numbers are the word's full length and the fewest characters that name it; the second is
// also how many characters Kuerze_Optionen leaves standing. Here "with", "list" and "trans" become
// "w", "l" and "t". A changed minimum therefore changes the text the handler receives, not just
// what a user may type.
static const KdoOptEintrag kdoopt_compare[] = {
    {u"with", 4, 1}, {u"list", 4, 1}, {u"trans", 5, 1}, {nullptr, 0, 0},
};
// The five initials differ, so one letter identifies each word after shortening: "after 5" reaches
// the handler as "a 5", and the glued "aft5" as "a5".
static const KdoOptEintrag kdoopt_copy[] = {
    {u"to", 2, 1}, {u"after", 5, 1}, {u"before", 6, 1}, {u"first", 5, 1}, {u"last", 4, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_create[] = {
    {u"read", 4, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_sequence[] = {
    {u"check", 5, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_do[] = {
    {u"print", 5, 1}, {nullptr, 0, 0},
};
// Two characters are needed to keep "inosave" and "isave" apart: they shorten to "in" and "is". A
// lone "i" reaches neither minimum and is copied as it stands.
static const KdoOptEintrag kdoopt_halt[] = {
    {u"noupd", 5, 1}, {u"inosave", 7, 2}, {u"isave", 5, 2}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_fstat[] = {
    {u"to", 2, 1}, {u"short", 5, 1}, {u"long", 4, 1}, {u"full", 4, 1}, {u"medium", 6, 1}, {nullptr, 0, 0},
};
// The plural rows matter because the longest match is what gets cut. With "error" alone, "errors"
// would shorten to "e" and leave its last letter behind as "es"; with the row it becomes "e". In
// the same way "dmserrors" is taken whole and gives "d", not "dms" followed by a separate
// "errors".
static const KdoOptEintrag kdoopt_if[] = {
    {u"errors", 6, 1}, {u"dmserrors", 9, 1}, {u"error", 5, 1}, {u"dmserror", 8, 1}, {u"dms", 3, 1},
    {u"no", 2, 1}, {u"true", 4, 1}, {u"false", 5, 1}, {u"empty", 5, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_delete[] = {
    {u"first", 5, 1}, {u"last", 4, 1}, {u"multiple", 8, 1}, {u"all", 3, 1}, {u"variables", 9, 1},
    {u"mark", 4, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_read[] = {
    {u"record", 6, 1}, {u"binary", 6, 1}, {u"strip", 5, 1}, {u"key", 3, 1}, {u"tab", 3, 1}, {u"open", 4, 1},
    {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_write[] = {
    {u"update", 6, 1}, {u"overwrite", 9, 1}, {u"key", 3, 1}, {u"new", 3, 1}, {nullptr, 0, 0},
};
// "string" keeps two characters so that it stays distinct from "substr": "st" matches "string"
// with 2 and is kept as "st", while "s" alone or "substr" gives "s". Lowering this minimum to 1
// would merge the two in the shortened text.
static const KdoOptEintrag kdoopt_set[] = {
    {u"substr", 6, 1}, {u"length", 6, 1}, {u"string", 6, 2}, {u"internal", 8, 1}, {u"char", 4, 1},
    {u"left", 4, 1}, {u"right", 5, 1}, {u"value", 5, 1}, {u"date", 4, 1}, {u"time", 4, 1}, {u"iso", 3, 1},
    {u"clock", 5, 1}, {u"english", 7, 1}, {u"german", 6, 1}, {u"varsubst", 8, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_prefix[] = {
    {u"with", 4, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_symbols[] = {
    {u"asterisk", 8, 1}, {u"slash", 5, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_run[] = {
    {u"entry", 5, 1}, {u"modlib", 6, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_tabs[] = {
    {u"range", 5, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_var[] = {
    {u"load", 4, 1}, {u"save", 4, 1}, {u"release", 7, 1}, {u"display", 7, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_strip[] = {
    {u"left", 4, 1}, {u"right", 5, 1}, {u"both", 4, 1}, {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_edit[] = {
    {u"long", 4, 1}, {u"indent", 6, 1}, {u"word", 4, 1}, {u"full", 4, 1}, {u"sequential", 10, 1},
    {nullptr, 0, 0},
};
static const KdoOptEintrag kdoopt_update[] = {
    {u"with", 4, 1}, {u"column", 6, 1}, {nullptr, 0, 0},
};
// "scale" needs two characters because "s" belongs to "sequential": "sc" stays "sc", and "seq"
// becomes "s". The words shared with the EDIT list have the same minima there, so both commands
// shorten them alike.
static const KdoOptEintrag kdoopt_params[] = {
    {u"long", 4, 1}, {u"indent", 6, 1}, {u"word", 4, 1}, {u"full", 4, 1}, {u"edit", 4, 1},
    {u"keywait", 7, 1}, {u"winupd", 6, 1}, {u"trans", 5, 1}, {u"readonly", 8, 1}, {u"ignore", 6, 1},
    {u"line", 4, 1}, {u"error", 5, 1}, {u"hex", 3, 1}, {u"scale", 5, 2}, {u"sequential", 10, 1},
    {u"true", 4, 1}, {u"false", 5, 1}, {nullptr, 0, 0},
};
// The extern declaration in kdotab.h gives this list external linkage although it is const; the
// static lists above are reachable only through their table rows. The minimum of 2 separates pairs
// with the same initial: "parea" and "pstack" become "pa" and "ps", "darea" and "dstack" become
// "da" and "ds".
const KdoOptEintrag kdoopt_proc[] = {
    {u"free", 4, 2}, {u"used", 4, 2}, {u"nused", 5, 2}, {u"parea", 5, 2}, {u"darea", 5, 2},
    {u"pstack", 6, 2}, {u"dstack", 6, 2}, {nullptr, 0, 0},
};
const KdoOptEintrag kdoopt_on[] = {
    {u"print", 5, 1}, {u"all", 3, 1}, {u"pattern", 7, 1}, {u"reverse", 7, 1}, {u"not", 3, 1},
    {u"find", 4, 1}, {u"mark", 4, 1}, {u"keep", 4, 1}, {u"old", 3, 1}, {u"copy", 4, 1}, {u"move", 4, 1},
    {u"to", 2, 1}, {u"first", 5, 1}, {u"last", 4, 1}, {u"after", 5, 1}, {u"before", 6, 1}, {u"empty", 5, 1},
    {u"change", 6, 1}, {u"delete", 6, 1}, {u"reset", 5, 1}, {u"records", 7, 1}, {u"search", 6, 1},
    {u"query", 5, 1}, {u"length", 6, 1}, {u"once", 4, 1}, {nullptr, 0, 0},
};
// Contains the words of kdoopt_on plus "insert", "prefix" and "suffix". The choice of list
// matters, since matching starts at any unquoted position: this list turns "insert" into "i",
// whereas kdoopt_on finds pieces inside it ("n" of "not", "se" of "search") and yields "insrt". A
// word added to one list usually has to be considered for the other.
const KdoOptEintrag kdoopt_on2[] = {
    {u"print", 5, 1}, {u"all", 3, 1}, {u"pattern", 7, 1}, {u"reverse", 7, 1}, {u"not", 3, 1},
    {u"find", 4, 1}, {u"mark", 4, 1}, {u"keep", 4, 1}, {u"old", 3, 1}, {u"copy", 4, 1}, {u"move", 4, 1},
    {u"to", 2, 1}, {u"first", 5, 1}, {u"last", 4, 1}, {u"after", 5, 1}, {u"before", 6, 1}, {u"empty", 5, 1},
    {u"change", 6, 1}, {u"insert", 6, 1}, {u"prefix", 6, 1}, {u"suffix", 6, 1}, {u"delete", 6, 1},
    {u"reset", 5, 1}, {u"records", 7, 1}, {u"search", 6, 1}, {u"query", 5, 1}, {u"length", 6, 1},
    {u"once", 4, 1}, {nullptr, 0, 0},
};

// Columns: keyword, full length, shortest abbreviation, handler, option words, help id.
const KdoTabEintrag kdotab[] = {
    {kdosonderwort[0], 1, 1, Kdo_System, nullptr, 0x28402},
    {kdosonderwort[1], 1, 1, Kdo_ZeilenSymbol, kdoopt_set, 0x283e9},
    {kdosonderwort[2], 1, 1, Kdo_ZeilenSymbol, nullptr, 0x283e9},
    {kdosonderwort[3], 1, 1, Kdo_ZeilenSymbol, nullptr, 0x283e9},
    {u"*", 1, 1, Kdo_ZeilenSymbol, nullptr, 0x283e9},
    {u"?", 1, 1, Kdo_ZeilenSymbol, nullptr, 0x283e9},
    {u"#", 1, 1, Kdo_ZeilenSymbol, kdoopt_set, 0x283e9},
    {u"SEARCH-OPTION", 13, 8, Kdo_SearchOption, nullptr, 0x28448},
    {u"SEARC-OPTION", 12, 7, Kdo_SearchOption, nullptr, 0x28448},
    {u"SEAR-OPTION", 11, 6, Kdo_SearchOption, nullptr, 0x28448},
    {u"SEA-OPTION", 10, 5, Kdo_SearchOption, nullptr, 0x28448},
    {u"SE-OPTION", 9, 4, Kdo_SearchOption, nullptr, 0x28448},
    {u"S-OPTION", 8, 3, Kdo_SearchOption, nullptr, 0x28448},
    {u"ADS", 3, 3, Kdo_Ads, nullptr, 0},
    {u"BEEP", 4, 4, Kdo_Beep, nullptr, 0x28444},
    {u"CAT", 3, 3, Kdo_Cat, nullptr, 0x2842c},
    {u"CD", 2, 2, Kdo_Chdir, nullptr, 0x28442},
    {u"CHDIR", 5, 3, Kdo_Chdir, nullptr, 0x28442},
    {u"CHECK", 5, 2, Kdo_Check, nullptr, 0x28443},
    {u"CODE", 4, 4, Kdo_Code, nullptr, 0x2840d},
    {u"COLUMN", 6, 3, Kdo_Column, kdoopt_column, 0x283ea},
    {u"COMPARE", 7, 3, Kdo_Compare, kdoopt_compare, 0x2840c},
    {u"CONTINUE", 8, 3, Kdo_Remark, nullptr, 0x287e3},
    {u"COPYFILE", 8, 8, Kdo_CopyMoveFile, nullptr, 0x28450},
    {u"COPY", 4, 1, Kdo_CopyMove, kdoopt_copy, 0x283eb},
    {u"CREATE", 6, 2, Kdo_Create, kdoopt_create, 0x28437},
    {u"CUT", 3, 3, Kdo_Cut, nullptr, 0x2842d},
    {u"DEBUG", 5, 5, Kdo_Debug, nullptr, 0},
    {u"DELETE", 6, 1, Kdo_Delete, kdoopt_delete, 0x283ec},
    {u"DELIMIT", 7, 4, Kdo_Delimit, nullptr, 0x2842a},
    {u"DIALOG", 6, 3, Kdo_Dialog, nullptr, 0x287d2},
    {u"DIALOGBOX", 9, 9, Kdo_DialogBox, nullptr, 0x287e8},
    {u"DO", 2, 2, Kdo_Do, kdoopt_do, 0x287d3},
    {u"DMA", 3, 3, Kdo_Dma, nullptr, 0x283ed},
    {u"DMR", 3, 3, Kdo_Dmr, nullptr, 0x283ed},
    {u"DROP", 4, 2, Kdo_Drop, nullptr, 0x28413},
    {u"EDIT", 4, 2, Kdo_Edit, kdoopt_edit, 0x28431},
    {u"EF", 2, 2, Kdo_Ef, nullptr, 0x28421},
    {u"EI", 2, 2, Kdo_Ei, nullptr, 0x28422},
    {u"EL", 2, 2, Kdo_El, nullptr, 0x283ff},
    {u"ES", 2, 2, Kdo_Es, nullptr, 0x2845a},
    {u"END", 3, 2, Kdo_End, nullptr, 0x287d4},
    {u"ERASE", 5, 2, Kdo_Erase, nullptr, 0x28452},
    {u"ERPR", 4, 4, Kdo_Erpr, nullptr, 0x28438},
    {u"ERS", 3, 3, Kdo_Reformat, nullptr, 0x28424},
    {u"EW", 2, 2, Kdo_Ew, nullptr, 0x28423},
    {u"FILE", 4, 1, Kdo_Read, kdoopt_read, 0x28410},
    {u"FSTAT", 5, 2, Kdo_Fstat, kdoopt_fstat, 0x2840b},
    {u"FTPROFILE", 9, 9, Kdo_FtProfile, nullptr, 0x2845e},
    {u"GOTO", 4, 2, Kdo_Goto, nullptr, 0x287d5},
    {u"GREP", 4, 4, Kdo_WordWrap, nullptr, 0},
    {u"HALT", 4, 1, Kdo_Halt, kdoopt_halt, 0x283ee},
    {u"HEXA", 4, 3, Kdo_Hexa, nullptr, 0x28408},
    {u"HT", 2, 2, Kdo_Ht, nullptr, 0x28400},
    {u"IF", 2, 2, Kdo_If, kdoopt_if, 0x28436},
    {u"INDEX", 5, 3, Kdo_Index, nullptr, 0x283ef},
    {u"INPUT", 5, 1, Kdo_Input, nullptr, 0x28414},
    {u"INPUTNEW", 8, 8, Kdo_InputNew, nullptr, 0x28414},
    {u"LADS", 4, 4, Kdo_Ads, nullptr, 0},
    {u"LIMITS", 6, 3, Kdo_Limits, nullptr, 0x28415},
    {u"LIST", 4, 1, Kdo_List, nullptr, 0x28416},
    {u"LOWER", 5, 3, Kdo_LowerUpper, nullptr, 0x28430},
    {u"MARK", 4, 4, Kdo_Mark, nullptr, 0x2845c},
    {u"MD", 2, 2, Kdo_Mkdir, nullptr, 0x2844e},
    {u"MKDIR", 5, 3, Kdo_Mkdir, nullptr, 0x2844e},
    {u"MOVEFILE", 8, 8, Kdo_CopyMoveFile, nullptr, 0x28451},
    {u"MOVE", 4, 1, Kdo_CopyMove, kdoopt_copy, 0x283f2},
    {u"MSGBOX", 6, 6, Kdo_MsgBox, nullptr, 0x2843f},
    {u"NOTE", 4, 1, Kdo_Remark, nullptr, 0x287e7},
    {u"ON", 2, 1, Kdo_On, nullptr, 0x28434},
    {u"PARAMS", 6, 3, Kdo_Params, kdoopt_params, 0x283f6},
    {u"PREFIX", 6, 3, Kdo_PrefixSuffix, kdoopt_prefix, 0x283f7},
    {u"PRINT", 5, 1, Kdo_Print, nullptr, 0x28417},
    {u"PROC", 4, 3, Kdo_Proc, kdoopt_proc, 0x28432},
    {u"QE", 2, 1, Kdo_Quote, nullptr, 0x28440},
    {u"QUOTE", 5, 1, Kdo_Quote, nullptr, 0x28440},
    {u"RD", 2, 2, Kdo_Erase, nullptr, 0x2844f},
    {u"READ", 4, 1, Kdo_Read, kdoopt_read, 0x283f9},
    {u"REDO", 4, 4, Kdo_Redo, nullptr, 0x2843a},
    {u"REFORMAT", 8, 3, Kdo_Reformat, nullptr, 0x28425},
    {u"REMARK", 6, 3, Kdo_Remark, nullptr, 0x287e3},
    {u"RENUMBER", 8, 3, Kdo_Renumber, nullptr, 0x283f8},
    {u"RESET", 5, 3, Kdo_Reset, nullptr, 0x287e5},
    {u"RESINS", 6, 6, Kdo_Resins, nullptr, 0x28409},
    {u"RETURN", 6, 3, Kdo_Return, nullptr, 0x287dc},
    {u"REWRITE", 7, 4, Kdo_Rewrite, nullptr, 0x2842e},
    {u"RMDIR", 5, 3, Kdo_Erase, nullptr, 0x2844f},
    {u"RUN", 3, 3, Kdo_Run, kdoopt_run, 0x28459},
    {u"SCALE", 5, 2, Kdo_Scale, nullptr, 0x283fa},
    {u"SD", 2, 2, Kdo_ShowDir, nullptr, 0x2843b},
    {u"SDFTEST", 7, 3, Kdo_SdfTest, nullptr, 0x2845d},
    {u"SEARCH", 6, 3, Kdo_SearchOption, nullptr, 0x28448},
    {u"S", 1, 1, Kdo_S, nullptr, 0x2842f},
    {u"SETENV", 6, 6, Kdo_SetEnv, nullptr, 0x28453},
    {u"SEQUENCE", 8, 3, Kdo_Sequence, kdoopt_sequence, 0x28404},
    {u"SET", 3, 3, Kdo_Set, kdoopt_set, 0x28435},
    {u"SETF", 4, 4, Kdo_SetF, nullptr, 0x28458},
    {u"SHL", 3, 2, Kdo_Shl, nullptr, 0},
    {u"SHOWDIR", 7, 7, Kdo_ShowDir, nullptr, 0x2843b},
    {u"SHOWLOW", 7, 7, Kdo_ShowLow, nullptr, 0x283f0},
    {u"SHOWNIL", 7, 7, Kdo_ShowLow, nullptr, 0x28455},
    {u"SL", 2, 2, Kdo_ShowLow, nullptr, 0x283f0},
    {u"SORT", 4, 4, Kdo_Sort, nullptr, 0x28403},
    {u"SPLIT", 5, 5, Kdo_Split, nullptr, 0x283fb},
    {u"STATUS", 6, 2, Kdo_Status, nullptr, 0x287e2},
    {u"STRIP", 5, 5, Kdo_Strip, kdoopt_strip, 0x28445},
    {u"STRUCT", 6, 6, Kdo_Struct, nullptr, 0x28456},
    {u"STT", 3, 3, Kdo_SttTts, nullptr, 0x28447},
    {u"SUFFIX", 6, 2, Kdo_PrefixSuffix, kdoopt_prefix, 0x283fc},
    {u"SYMBOLS", 7, 3, Kdo_Symbols, kdoopt_symbols, 0x287e9},
    {u"SYSTEM", 6, 2, Kdo_System, nullptr, 0x28402},
    {u"TABS", 4, 1, Kdo_Tabs, kdoopt_tabs, 0x28406},
    {u"TEST", 4, 4, Kdo_Test, nullptr, 0},
    {u"TRACE", 5, 5, Kdo_Trace, nullptr, 0x2843d},
    {u"TTS", 3, 3, Kdo_SttTts, nullptr, 0x28446},
    {u"UNFORMAT", 8, 3, Kdo_Reformat, nullptr, 0x28426},
    {u"WINDEF", 6, 6, Kdo_WinDef, nullptr, 0x28449},
    {u"WINGEN", 6, 6, Kdo_WinGen, nullptr, 0x2844b},
    {u"WINOUT", 6, 6, Kdo_WinOut, nullptr, 0x2844a},
    {u"WINSIZE", 7, 7, Kdo_WinSize, nullptr, 0x2843e},
    {u"UNDO", 4, 4, Kdo_Undo, nullptr, 0x2840a},
    {u"UNSAVE", 6, 1, Kdo_Erase, nullptr, 0x2841d},
    {u"UPDATE", 6, 3, Kdo_Update, kdoopt_update, 0x28401},
    {u"UPPER", 5, 2, Kdo_LowerUpper, nullptr, 0x283fd},
    {u"VAR", 3, 3, Kdo_Var, kdoopt_var, 0x2844c},
    {u"VIEW", 4, 1, Kdo_View, nullptr, 0x28429},
    {u"WAIT", 4, 2, Kdo_Wait, nullptr, 0x28441},
    {u"WORDWRAP", 8, 8, Kdo_WordWrap, nullptr, 0},
    {u"WRITE", 5, 1, Kdo_Write, kdoopt_write, 0x283fe},
    {u"WW", 2, 2, Kdo_WordWrap, nullptr, 0},
    {u"++", 2, 2, Kdo_PlusPlus, nullptr, 0x283e9},
    {u"+", 1, 1, Kdo_Plus, nullptr, 0x283e9},
    {u"--", 2, 2, Kdo_MinusMinus, nullptr, 0x283e9},
    {u"-", 1, 1, Kdo_Minus, nullptr, 0x283e9},
    {u"<<", 2, 2, Kdo_LinksMax, nullptr, 0x283e9},
    {u"<", 1, 1, Kdo_Links, nullptr, 0x283e9},
    {u">>", 2, 2, Kdo_RechtsMax, nullptr, 0x283e9},
    {u">", 1, 1, Kdo_Rechts, nullptr, 0x283e9},
    {u":", 1, 1, Kdo_Marke, nullptr, 0x287e3},
    {u"0", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"1", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"2", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"3", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"4", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"5", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"6", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"7", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"8", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {u"9", 1, 1, Kdo_Ziffer, nullptr, 0x2841e},
    {nullptr, 0, 0, nullptr, nullptr, 0},
};
// clang-format on

const KdoTabEintrag* onzeile = nullptr;

// The first four table rows point at these buffers, so writing a character here changes the
// keywords without touching the const table. The globals doscmd and variablesign that
// kdosystem.cpp reads are not set here; they have to agree with what is passed in.
void KdoTab_SetzeSonderzeichen(char16_t doscmd, char16_t variablesign, char16_t firstrecord,
                               char16_t lastrecord) {
    // Only the first character is replaced; the terminator behind it stays. The argument must not
    // be NUL, because a row with an empty keyword and length 1 would match an empty command text.
    kdosonderwort[0][0] = doscmd;
    // The table also holds a fixed "#" row with the same handler and option words, so "#" still
    // selects a row when the setting names another character. While both spell "#", this earlier
    // row wins.
    kdosonderwort[1][0] = variablesign;
    kdosonderwort[2][0] = firstrecord;
    kdosonderwort[3][0] = lastrecord;
}

// The length is the outer loop and the row the inner one, so a longer match in a late row beats a
// shorter one in an early row: "DIALOGBOX" matches its own row with 9 before DIALOG is tried with
// 6. Row order decides only between equal lengths, as for "Q", where QE stands before QUOTE. The
// comparison is exact, so lower-case letters do not match the upper-case keywords.
short KdoTab_Suchen(const char16_t* text, const KdoTabEintrag** zeile) {
    // Must not be smaller than the longest keyword, or its full spelling could not be matched; the
    // longest at present is SEARCH-OPTION with 13.
    constexpr int MAXWORT = 15;
    for (int i = MAXWORT; i >= 1; --i) {
        for (const KdoTabEintrag* z = kdotab; z->wort; ++z) {
            // The row's bounds are tested before its text. For "SE" no row both admits length 2
            // and starts with these letters, since SEARCH, SEQUENCE and SET need 3; the search
            // drops to length 1 and finds S, leaving "E" as its operand. The upper bound also
            // keeps the comparison within the keyword.
            if (i < z->kuerzest || i > z->voll) continue;
            // Stops at the first difference, so a shorter text is never read past its terminator.
            int k = 0;
            while (k < i && text[k] == z->wort[k])
                ++k;
            if (k == i) {
                *zeile = z;
                // The length counts the characters of the typed text that were matched, not the
                // keyword's full length, so the operands start at text + i: "COPY5" returns 4 and
                // "C5" returns 1.
                return static_cast<short>(i);
            }
        }
    }
    // Reached, for example, by "E" with the default special characters: the keywords beginning
    // with E need at least two characters.
    return 0;
}

// Length of the longest abbreviation of an option word at src[0..rest): the
// common prefix (case-insensitive), capped at the word's length; 0 when shorter
// than the word's shortest abbreviation.
static int Optionswort_Laenge(const char16_t* src, int rest, const KdoOptEintrag& w) {
    // Limiting the comparison to rest keeps it inside the source, which need not be terminated at
    // that point; limiting it to voll keeps it inside the word.
    const int grenze = w.voll < rest ? w.voll : rest;
    int k = 0;
    while (k < grenze && Gross_Uni(src[k]) == Gross_Uni(w.wort[k]))
        ++k;
    // A prefix below the minimum counts as no match: "i" against "isave" gives 0, "isa" gives 3. A
    // nonzero result is thus at least kuerzest, which the caller relies on when it copies that
    // many characters from the source.
    return k >= w.kuerzest ? k : 0;
}

// One pass with a read position (pos) and a write position (aus). The tests run in a fixed order:
// text behind GOTO, quoted text, an opening quote, parentheses, GOTO, then the option words. Each
// step writes at most as many characters as it reads, so aus never passes pos; this is what allows
// dst to equal src and posmap to be rewritten in place. A len of 0 gives an empty string.
short Kuerze_Optionen(const char16_t* src, short len, char16_t* dst, const KdoOptEintrag* worte,
                      short* posmap, unsigned char beidequotes) {
    // Caps the characters compared per option word; it has to stay at least as large as the
    // longest word in the lists, now "sequential" with 10.
    constexpr int MAXWORT = 15;
    const char16_t quote = quotezeichen[0];
    char16_t offenquote = 0; // the character that opened the quoted text we are in, 0 outside
    bool klammer = false;
    bool stopp = false;
    int aus = 0;
    int pos = 0;
    // Copies n characters from pos and advances only aus; the caller moves pos itself, because for
    // a shortened word it must skip more than was copied. Copying forwards is required when dst
    // equals src, as source and target may overlap.
    auto kopiere = [&](int n) {
        for (int k = 0; k < n; ++k) {
            dst[aus + k] = src[pos + k];
            if (posmap) posmap[aus + k] = posmap[pos + k];
        }
        aus += n;
    };
    while (pos < len) {
        const char16_t c = src[pos];
        // Stands before the quote and parenthesis tests, so once GOTO has been seen nothing
        // further is interpreted up to the end of the text.
        if (stopp) {
            kopiere(1), ++pos;
            continue;
        }
        // Parentheses, GOTO and option words have no meaning inside quoted text. A quote that is
        // not closed protects everything up to the end. A doubled quote closes and reopens at
        // once, so the text around it is still copied unchanged.
        if (offenquote) {
            // With both quotes either one ends the quoted text, as ON's text operands
            // read it: a literal may open with one quote and close with the other.
            if (c == offenquote || (beidequotes && (c == quote || c == u'"'))) offenquote = 0;
            kopiere(1), ++pos;
            continue;
        }
        // Tested before the parentheses, so that a ")" inside a quoted text within parentheses
        // does not end the protected part.
        if (c == quote || (beidequotes && c == u'"')) {
            offenquote = c;
            kopiere(1), ++pos;
            continue;
        }
        // A flag, not a depth count: the first ")" ends the protection even after several "(".
        if (c == u'(' || c == u')') {
            klammer = c == u'(';
            kopiere(1), ++pos;
            continue;
        }
        if (klammer) {
            kopiere(1), ++pos;
            continue;
        }
        const int rest = len - pos;
        // Needs no word boundary, so a glued "goto" is found as well. In an IF text "errors goto
        // empty" becomes "e goto empty"; without the stop the label would be cut to "e" and no
        // longer match its definition.
        if (rest >= 4 && Gross_Uni(src[pos]) == u'G' && Gross_Uni(src[pos + 1]) == u'O' &&
            Gross_Uni(src[pos + 2]) == u'T' && Gross_Uni(src[pos + 3]) == u'O') {
            // Labels behind GOTO keep their spelling.
            stopp = true;
            // Copies just the "g"; the following passes copy the rest through the stopp branch.
            kopiere(1), ++pos;
            continue;
        }
        // The longest match wins, the first word in list order among equally long ones.
        const KdoOptEintrag* treffer = nullptr;
        int trefferlaenge = 0;
        // A null list leaves the loop at once, so the text is copied without shortening.
        for (const KdoOptEintrag* w = worte; w && w->wort; ++w) {
            const int l = Optionswort_Laenge(src + pos, rest < MAXWORT ? rest : MAXWORT, *w);
            // Strictly greater, so an equally long later word does not replace the earlier one:
            // for "le" in the SET list both "length" and "left" match with 2, and "length" is
            // kept.
            if (l > trefferlaenge) treffer = w, trefferlaenge = l;
        }
        if (treffer) {
            // The characters come from the source, not from the list, which preserves the user's
            // case: "After 5" gives "A 5". Then pos skips the whole match, here 5 characters
            // against 1 written, and the posmap entries of the dropped letters disappear, so the
            // "5" at output index 2 keeps the entry of source index 6.
            kopiere(treffer->kuerzest);
            pos += trefferlaenge;
        } else {
            kopiere(1), ++pos;
        }
    }
    // When nothing is shortened this writes to dst[len], hence the room for len + 1. posmap gets
    // no entry for the terminator, and its entries from aus on are leftovers that must not be
    // used.
    dst[aus] = 0;
    return static_cast<short>(aus);
}
