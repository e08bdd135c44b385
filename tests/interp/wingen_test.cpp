// WINGEN statements run through the command line of a work area, as a procedure
// runs them (the dispatcher removes the blanks, the command table finds WINGEN):
//  - one table of definitions: statements -> result, message, the entries of the
//    current definition, the definition's own fields and the font and colour slots
//  - the entry limit of a definition, with the statements that make several entries
//  - open dialogs (a real one, kept by a headless host): a second modeless show,
//    close, clear, attr= and attrp= while a definition's window is set; IF wingen
//    n EQ EXIST
//  - in a procedure an error names the line and the position in the statement
#include "proc_fixture.h"

#include "core/meldung.h"
#include "core/satzliste.h"
#include "dialogs/dialoghost.h"
#include "interp/eigdial.h"
#include "interp/variablen.h"

#include <cstdio>

using namespace proctest;

namespace {

// Runs single WINGEN statements in work area 0 and leaves their effects in the global tables
// eigdialtab, eigfonttab and eigfarbtab, which the helpers below turn into text for comparison.
class WinGen : public ProzTest {
  protected:
    // Stands for a dialog's window: the definition language only asks whether one is set.
    static CEigDial* Fenster() { return reinterpret_cast<CEigDial*>(&eigdialtab[0]); }

    // The presets are written after the base class has set up its environment, and again after
    // each Neustart in the table test.
    void SetUp() override {
        ProzTest::SetUp();
        Variablen();
    }
    void TearDown() override {
        // The reset would ask the window side to close a window that is no window.
        for (EigDialDef& d : eigdialtab)
            d.window = nullptr;
        ProzTest::TearDown();
    }
    // Operands for the statements: #I3 is a valid positive number, #I4 a negative one that a font
    // height must refuse, and #S1 a font face.
    void Variablen() {
        Set_VarI(3, 30);
        Set_VarI(4, -5);
        Set_VarS(1, u"Courier", 7);
    }
    // Returns the statement's own result. Messages are collected by the host and have to be read
    // separately through Boxen.
    short W(const std::u16string& anweisung) { return Kdo(0, u"WINGEN " + anweisung); }
};

// Joins numbers with commas, so that several are compared at once and a failure shows them all,
// for example "10,17,7,8".
std::string Zahlen(std::initializer_list<int> z) {
    std::string s;
    for (const int v : z)
        s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Kind, position and size, and id come first; the rest appears only where it differs from the
// default. An unexpected change therefore shows as extra text, as in "1 0,0,1,1 #5000 :ok t=x
// hidden".
std::string Eintrag(const EigDialCtrl& e) {
    std::string s =
        std::to_string(e.kind) + " " + Zahlen({e.x, e.y, e.width, e.height}) + " #" + std::to_string(e.id);
    if (!e.label.empty()) s += " :" + U8(e.label);
    // A text that was never set is left out, which differs from one that is set and consists of
    // two quotes: that one prints as t="".
    if (e.text) s += " t=" + U8(*e.text);
    if (e.actions) s += " a=" + std::to_string(e.actions);
    if (e.value) s += " v=" + std::to_string(e.value);
    if (e.procarea) s += " p=" + std::to_string(e.procarea);
    if (e.font || e.colour || e.background) s += " s=" + Zahlen({e.font, e.colour, e.background});
    if (!e.visible) s += " hidden";
    if (!e.enabled) s += " disabled";
    // Printed for every radio button, because 0 is a real index: the first one in its group.
    if (e.kind == EIGART_RADIO) s += " r=" + std::to_string(e.radioindex);
    return s;
}

// The entries in use of definition n, separated by " | ".
std::string Eintraege(int n) {
    // Goes by count and not by the size of controls, so only entries in use are listed.
    const EigDialDef& d = eigdialtab[n];
    std::string s;
    for (int i = 0; i < d.count; ++i)
        s += (i ? " | " : "") + Eintrag(d.controls[static_cast<size_t>(i)]);
    return s;
}

// The fields of definition n that differ from a new one.
std::string Felder(int n) {
    // A new definition gives an empty string. Expecting "" therefore checks that none of these
    // fields was touched.
    const EigDialDef& d = eigdialtab[n];
    std::string s;
    auto dazu = [&s](const std::string& t) { s += (s.empty() ? "" : " ") + t; };
    if (d.title) dazu("title=" + U8(*d.title));
    // The four values appear together as soon as one is not 0, so a partly set size still shows
    // its zeros.
    if (d.x || d.y || d.width || d.height) dazu("size=" + Zahlen({d.x, d.y, d.width, d.height}));
    if (d.stdfont || d.stdcolour || d.stdbackground)
        dazu("std=" + Zahlen({d.stdfont, d.stdcolour, d.stdbackground}));
    if (d.groups) dazu("groups=" + std::to_string(d.groups));
    if (d.wait) dazu("wait=" + std::to_string(d.wait));
    if (d.async) dazu("async");
    if (d.ended) dazu("ended");
    if (d.blinking) dazu("blinking");
    if (d.centre) dazu("centre");
    if (d.window) dazu("window");
    return s;
}

// The font and colour slots in use.
std::string Slots() {
    // Lists both tables by slot number, each font before the colour of the same slot. Slots not
    // marked as created are skipped.
    std::string s;
    auto dazu = [&s](const std::string& t) { s += (s.empty() ? "" : " ") + t; };
    // Starts at 0 although the statements refuse that number, so a stray write to slot 0 would
    // show up.
    for (int i = 0; i < EIGDIAL_SLOTANZ; ++i) {
        const EigDialFont& f = eigfonttab[i];
        if (f.created) {
            const EigLogFont& l = f.logfont;
            std::string t = "F" + std::to_string(i) + "=" + U8(l.name) + "/" + std::to_string(l.hoehe);
            if (l.gewicht) t += "/w" + std::to_string(l.gewicht);
            if (l.breite) t += "/b" + std::to_string(l.breite);
            if (l.kursiv) t += "/i";
            if (l.unterstrichen) t += "/u";
            if (l.durchgestrichen) t += "/s";
            if (f.blink) t += "/blink";
            // One angle= fills both fields: angle=900 appears as "/a900,900".
            if (l.escapement || l.orientation) t += "/a" + Zahlen({l.escapement, l.orientation});
            if (l.zeichensatz) t += "/c" + std::to_string(l.zeichensatz);
            dazu(t);
        }
        if (eigfarbtab[i].created) {
            char hex[16];
            // Red is the lowest byte and blue the highest. The table's color=64,255,256,1000 keeps
            // the low byte of each part, FF, 00 and E8, and so prints as E800FF.
            std::snprintf(hex, sizeof hex, "%06X", eigfarbtab[i].farbe);
            dazu("C" + std::to_string(i) + "=" + hex);
        }
    }
    return s;
}

// One row of the table. The expected entries and fields are those of the definition that is
// current after the statement, which need not be the one vorher wrote to. Rows that leave out
// felder or slots still check them: they must be empty.
struct Fall {
    std::vector<std::u16string> vorher; // run first, whatever they give
    std::u16string anweisung;
    short rc;
    int meldung; // 0: none
    std::string eintraege;
    std::string felder = "";
    std::string slots = "";
};

// Each row starts from a fresh state, runs its preparing statements, then the one under test, and
// compares result, message, entries, fields and slots. A refused statement must leave behind
// exactly what the preparation had made.
TEST_F(WinGen, TableOfDefinitions) {
    // One character over the limit for a title or an element text; such a statement must be
    // refused as a whole, not cut.
    const std::u16string lang501(501, u'x');
    // 498 characters and two quotes make 500, the longest text accepted: the quotes count.
    const std::u16string text500 = u"'" + std::u16string(498, u'x') + u"'";
    // Buttons are numbered from 5000, other elements from 4000, and a radio group has id 0.
    // Composite statements make several entries: a slider two texts and the slider, kind 2 when
    // wide and 3 when tall; a spin an edit field and the arrows. For a spin 60 wide, a height of
    // 20 gives arrows 10 wide, a height of 10 gives 8 and a height of 60 gives 24, and the field
    // gets the rest. Geometry is kept in 16 bits: 30000+30000 becomes -5536. Negative, empty or
    // unresolved parts of size= and std= keep the old value.
    const Fall faelle[] = {
        // Statements and entries.
        {{}, u"", 1, MELD_3021, ""},
        {{}, u"knopf=(0,0,1,1),x", 1, MELD_3021, ""},
        {{}, u"button=(10,20,40,12),'OK',close,1", 0, 0, "1 10,20,40,12 #5000 t='OK',close,1"},
        {{}, u"BUTTON = (10, 20, 40, 12), 'O K'", 0, 0, "1 10,20,40,12 #5000 t='O K'"},
        {{u"button=(0,0,1,1),a"}, u"static=(0,0,1,1),b", 0, 0, "1 0,0,1,1 #5000 t=a | 10 0,0,1,1 #4000 t=b"},
        {{}, u"box=(1,2,3,4),'Rahmen'", 0, 0, "9 1,2,3,4 #4000 t='Rahmen'"},
        {{}, u"toggle=(1,2,3,4),'An',#I5", 0, 0, "8 1,2,3,4 #4000 t='An',#I5"},
        {{}, u"listbox=(1,2,3,4),#L1,#L2,3,#I5", 0, 0, "4 1,2,3,4 #4000 t=#L1,#L2,3,#I5"},
        {{}, u"combobox=(1,2,3,4),#L1,#L2,3,#S5", 0, 0, "5 1,2,3,4 #4000 t=#L1,#L2,3,#S5"},
        {{}, u"table=(1,2,3,4),#L1,#L2,3,'A~10~'", 0, 0, "13 1,2,3,4 #4000 t=#L1,#L2,3,'A~10~'"},
        {{}, u"progress=(1,2,3,4),0,100", 0, 0, "16 1,2,3,4 #4000 t=0,100"},
        {{}, u"static=(1,2,3,4)", 0, 0, "10 1,2,3,4 #4000"},
        {{}, u"static=(1,2,3,4)/'x'", 0, 0, "10 1,2,3,4 #4000 t='x'"},
        {{}, u"static=(1,2,3,4)," + text500, 0, 0, "10 1,2,3,4 #4000 t=" + U8(text500)},
        {{}, u"static=(1,2,3,4),'" + lang501, 1, MELD_3021, ""},
        {{}, u"edit=(0,0,80,12),#S1", 0, 0, "14 0,0,80,12 #4000 t=#S1"},
        {{}, u"edit=(0,0,80,30),#S1", 0, 0, "15 0,0,80,30 #4000 t=#S1"},
        {{}, u"edit=(0,0,80,12),#S1,P", 0, 0, "17 0,0,80,12 #4000 t=#S1,P"},
        {{}, u"edit=(0,0,80,30),#s1,p", 0, 0, "17 0,0,80,30 #4000 t=#s1,p"},
        {{}, u"line=(0,5,100,1)", 0, 0, "11 0,5,100,1 #4000 disabled"},
        {{}, u"line=(0,5,1,100),'weg'", 0, 0, "11 0,5,1,100 #4000 disabled"},
        {{}, u"line=(0,5,10,10)", 1, MELD_3021, ""},
        {{}, u"line=(0,5,1,1)", 1, MELD_3021, ""},
        {{},
         u":s:slider=(10,10,100,20),20,8,0,100,#I5",
         0,
         0,
         "10 10,10,20,8 #4000 t=\"\" | 10 10,10,20,8 #4001 t=\"\" | 2 10,10,100,20 #4002 :s t=0,100,#I5"},
        {{},
         u"slider=(10,10,20,100),20,8,0,100,#I5",
         0,
         0,
         "10 10,10,20,8 #4000 t=\"\" | 10 10,10,20,8 #4001 t=\"\" | 3 10,10,20,100 #4002 t=0,100,#I5"},
        {{},
         u"slider=(10,10,20,100),20,0,100,#I5",
         0,
         0,
         "10 10,10,20,0 #4000 t=\"\" | 10 10,10,20,0 #4001 t=\"\" | 3 10,10,20,100 #4002 t=100,#I5"},
        {{}, u"slider=(10,10,20,100),20", 1, MELD_3021, ""},
        {{},
         u":sp:spin=(0,0,60,20),0,9,#I5",
         0,
         0,
         "14 0,0,50,20 #4000 t=\"\" | 12 50,0,10,20 #4001 :sp t=0,9,#I5"},
        {{}, u"spin=(0,0,60,10),0,9,#I5", 0, 0, "14 0,0,52,10 #4000 t=\"\" | 12 52,0,8,10 #4001 t=0,9,#I5"},
        {{}, u"spin=(0,0,60,60),0,9,#I5", 0, 0, "14 0,0,36,60 #4000 t=\"\" | 12 36,0,24,60 #4001 t=0,9,#I5"},
        {{u"radiogroup=#I7", u"radio=(0,0,9,9),'a'"},
         u"radio=(0,10,9,9),'b'",
         0,
         0,
         "7 0,0,0,0 #0 t=#I7 | 6 0,0,9,9 #4000 t='a' r=0 | 6 0,10,9,9 #4001 t='b' r=1",
         "groups=1"},
        {{u"radiogroup=#I7", u"radio=(0,0,9,9),'a'"},
         u"radiogroup=#i8",
         0,
         0,
         "7 0,0,0,0 #0 t=#I7 | 6 0,0,9,9 #4000 t='a' r=0 | 7 0,0,0,0 #0 t=#i8",
         "groups=2"},
        {{}, u"radiogroup=#S7", 1, MELD_3021, ""},
        {{}, u"radiogroup=#I100", 1, MELD_3021, ""},
        // Geometry expressions.
        {{}, u"static=(10+20*2,20/3,7*0,5-2*3+8),x", 0, 0, "10 50,6,7,7 #4000 t=x"},
        {{}, u"static=(7/0,9-3-2,8/3*3,2*3*4),x", 0, 0, "10 7,4,6,24 #4000 t=x"},
        {{}, u"static=(30000+30000,200*200,0,2),x", 0, 0, "10 -5536,-25536,0,2 #4000 t=x"},
        {{}, u"static=(0,0,10,3-4),x", 1, MELD_3397, ""},
        {{u":ok:button=(10,5,40,12),'OK'"},
         u"static=(ok+5,ok/B,ok/W,ok/H),t",
         0,
         0,
         "1 10,5,40,12 #5000 :ok t='OK' | 10 55,17,40,12 #4000 t=t"},
        {{u":ok:button=(10,5,40,12),'OK'"},
         u"static=(OK/r+5,ok+1,ok/2,ok/l),t",
         0,
         0,
         "1 10,5,40,12 #5000 :ok t='OK' | 10 55,18,20,10 #4000 t=t"},
        {{u":ok:button=(10,5,40,12),'OK'"},
         u"static=(ok/t,ok/b,ok+2,ok*2),t",
         0,
         0,
         "1 10,5,40,12 #5000 :ok t='OK' | 10 5,17,42,24 #4000 t=t"},
        {{u":ok:button=(10,5,40,12),'OK'"},
         u"static=(ok/X,0,1,1),t",
         1,
         MELD_3397,
         "1 10,5,40,12 #5000 :ok t='OK'"},
        {{}, u"static=(nix,0,1,1),t", 1, MELD_3397, ""},
        {{}, u"static=(langerlabel,0,1,1),t", 1, MELD_3397, ""},
        {{}, u"static=(#I3,#i3+1,#I4,2),t", 0, 0, "10 30,31,-5,2 #4000 t=t"},
        {{}, u"static=(#I3*-1+40,0,2,2),t", 0, 0, "10 10,0,2,2 #4000 t=t"},
        {{}, u"static=(#I100,0,1,1),t", 1, MELD_3021, ""},
        {{}, u"static=(#I3x,0,1,1),t", 1, MELD_3021, ""},
        {{}, u"static=(1,2,3),t", 1, MELD_3021, ""},
        {{}, u"static=(1,2,3,4,5,6,7,8),t", 1, MELD_3021, ""},
        {{}, u"static=(1,2,3,4", 1, MELD_3021, ""},
        {{}, u"static=1,2,3,4,t", 1, MELD_3021, ""},
        {{}, u"static=(1+,2,3,4),t", 1, MELD_3021, ""},
        {{}, u"static=(+1,2,3,4),t", 0, 0, "10 1,2,3,4 #4000 t=t"},
        {{}, u"static=(*1,2,3,4),t", 1, MELD_3021, ""},
        {{}, u"static=(1a,2,3,4),t", 1, MELD_3021, ""},
        {{}, u"static=(,2,3,4),t", 1, MELD_3021, ""},
        {{}, u"static=(1,2,3,4,3,4,5),t", 0, 0, "10 1,2,3,4 #4000 t=t s=3,4,5"},
        {{}, u"static=(1,2,3,4,65),t", 1, MELD_3021, ""},
        {{}, u"static=(1,2,3,4,-1),t", 1, MELD_3021, ""},
        // Standard slots, title, size.
        {{u"std=1,2,3"}, u"static=(0,0,1,1,4),t", 0, 0, "10 0,0,1,1 #4000 t=t s=4,2,3", "std=1,2,3"},
        {{u"std=1,2,3"}, u"std=-1,,5", 0, 0, "", "std=1,2,5"},
        {{u"std=1,2,3"}, u"std=7", 0, 0, "", "std=7,2,3"},
        {{}, u"std=65", 1, MELD_3021, ""},
        {{}, u"std=1,2,3,4", 1, MELD_3021, ""},
        {{}, u"std=a", 1, MELD_3021, ""},
        {{}, u"title='Mein Dialog'", 0, 0, "", "title='Mein Dialog'"},
        {{}, u"title=" + text500, 0, 0, "", "title=" + U8(text500)},
        {{}, u"title=" + lang501, 1, MELD_3021, ""},
        {{}, u"title=", 1, MELD_3021, ""},
        {{}, u"size=1,2,300,200", 0, 0, "", "size=1,2,300,200"},
        {{u"size=1,2,300,200"}, u"size=(5,-1,nix,7)", 0, 0, "", "size=5,2,300,7"},
        {{u"size=1,2,300,200"}, u"size=(9,9", 0, 0, "", "size=1,2,300,200"},
        {{}, u"size=" + std::u16string(40, u'0') + u"1,2,3,4", 0, 0, "", "size=1,2,3,4"},
        {{}, u"size=" + std::u16string(41, u'0') + u"1,2,3,4", 1, MELD_3021, ""},
        {{}, u"size=(" + std::u16string(42, u'0') + u"1,2,3,4)", 1, MELD_3021, ""},
        // Labels.
        {{}, u":toolongname:button=(0,0,1,1),x", 1, MELD_3021, ""},
        {{}, u":achtzei8:button=(0,0,1,1),x", 0, 0, "1 0,0,1,1 #5000 :achtzei8 t=x"},
        {{}, u":1abc:button=(0,0,1,1),x", 1, MELD_3021, ""},
        {{}, u"::button=(0,0,1,1),x", 1, MELD_3021, ""},
        {{}, u":ok button=(0,0,1,1),x", 1, MELD_3021, ""},
        {{}, u":ok:", 1, MELD_3021, ""},
        {{u":ok:button=(0,0,1,1),x"}, u":OK:static=(0,0,1,1),y", 1, MELD_3398, "1 0,0,1,1 #5000 :ok t=x"},
        {{u":ok:button=(0,0,1,1),x", u"use=1"}, u":ok:static=(0,0,1,1),y", 1, MELD_3398, ""},
        {{u":ok:button=(0,0,1,1),x", u"clear"}, u":ok:static=(0,0,1,1),y", 0, 0, "10 0,0,1,1 #4000 :ok t=y"},
        // Definitions: use=, clear.
        {{u"use=63"}, u"static=(0,0,1,1),y", 0, 0, "10 0,0,1,1 #4000 t=y"},
        {{}, u"use=64", 1, MELD_3021, ""},
        {{}, u"use=-1", 1, MELD_3021, ""},
        {{u"title='x'", u"std=1,1,1", u"size=1,1,1,1", u"button=(0,0,1,1),x", u"radiogroup=#I1"},
         u"clear",
         0,
         0,
         ""},
        {{u"button=(0,0,1,1),x"}, u"CLEAR", 0, 0, ""},
        // Element statements act on the entry's definition and give 1 without a message.
        {{u":ok:button=(0,0,1,1),x"}, u"disable=OK", 1, 0, "1 0,0,1,1 #5000 :ok t=x disabled"},
        {{u":ok:button=(0,0,1,1),x", u"disable=ok"}, u"enable=ok", 1, 0, "1 0,0,1,1 #5000 :ok t=x"},
        {{u":ok:button=(0,0,1,1),x"}, u"hide=ok", 1, 0, "1 0,0,1,1 #5000 :ok t=x hidden"},
        {{u":ok:button=(0,0,1,1),x", u"hide=ok"}, u"show=ok", 1, 0, "1 0,0,1,1 #5000 :ok t=x"},
        {{u":ok:button=(0,0,1,1),x", u"use=5"}, u"hide=ok", 1, 0, ""},
        {{}, u"enable=nix", 1, MELD_3397, ""},
        {{}, u"show=", 1, MELD_3021, ""},
        {{u":ok:button=(0,0,1,1),'OK'"},
         u"text=ok,'Weiter',proc5,close,default,7",
         1,
         0,
         "1 0,0,1,1 #5000 :ok t='Weiter',proc5,close,default,7 a=7 v=7 p=5"},
        {{u":ok:button=(0,0,1,1),'OK',close,3", u"text=ok,'A',close,4"},
         u"text=ok,'B',update,cancel,9",
         1,
         0,
         "1 0,0,1,1 #5000 :ok t='B',update,cancel,9 a=24 v=4"},
        {{u":ok:button=(0,0,1,1),'OK'"}, u"text=ok,#S1", 1, 0, "1 0,0,1,1 #5000 :ok t=#S1"},
        {{u":ok:button=(0,0,1,1),'OK'"}, u"text=ok,'X',bogus", 1, MELD_3021, "1 0,0,1,1 #5000 :ok t='OK'"},
        {{u":ok:button=(0,0,1,1),'OK'"}, u"text=ok,'X',proc", 1, MELD_3021, "1 0,0,1,1 #5000 :ok t='OK'"},
        {{u":ok:button=(0,0,1,1),'OK'"},
         u"text=ok,'X',40000,close",
         1,
         MELD_3021,
         "1 0,0,1,1 #5000 :ok t='OK'"},
        {{u":ok:button=(0,0,1,1),'OK'"}, u"text=ok,'" + lang501, 1, MELD_3021, "1 0,0,1,1 #5000 :ok t='OK'"},
        {{u":ok:button=(0,0,1,1),'OK'"}, u"text=ok", 1, MELD_3021, "1 0,0,1,1 #5000 :ok t='OK'"},
        {{}, u"text=nix,'X'", 1, MELD_3397, ""},
        // attr= needs the label's dialog open; attrp= the current definition's.
        {{u":ok:button=(0,0,1,1),x"}, u"attr=ok,1,2,3", 1, MELD_3021, "1 0,0,1,1 #5000 :ok t=x"},
        {{}, u"attr=nix,1,2,3", 1, MELD_3397, ""},
        {{u":bar:progress=(0,0,1,1),0,10"}, u"attrp=bar,5", 1, MELD_3021, "16 0,0,1,1 #4000 :bar t=0,10"},
        // Output: definitions that cannot be shown.
        {{}, u"out=64", 1, MELD_3021, ""},
        {{}, u"out=5", 1, MELD_3021, ""},
        {{u"use=2", u"title='leer'", u"use=0"}, u"out=2", 1, 0, ""},
        {{u"button=(0,0,1,1),x"}, u"out=0,close", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        {{u"button=(0,0,1,1),x"}, u"out=0,async,wait=3", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        {{u"button=(0,0,1,1),x"}, u"out=0,close,center", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        {{u"button=(0,0,1,1),x"}, u"out=0,wait=70000", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        {{u"button=(0,0,1,1),x"}, u"out=0,sofort", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        {{u"button=(0,0,1,1),x"}, u"out=0x", 1, MELD_3021, "1 0,0,1,1 #5000 t=x"},
        // Font and colour slots; the face is a text operand, upper-cased as any unless LOWER is on.
        {{}, u"font=65,'Arial'", 1, MELD_3021, "", "", ""},
        {{}, u"font=0,'Arial'", 1, MELD_3021, "", "", ""},
        {{}, u"font=64,'Arial'", 0, 0, "", "", "F64=ARIAL/0"},
        {{},
         u"font=1,'Arial',12,bold,italic,blink,underline,strikeout",
         0,
         0,
         "",
         "",
         "F1=ARIAL/12/w700/i/u/s/blink"},
        {{},
         u"font=1,'Arial',width=5,weight=400,height=-14,angle=900,charset=2",
         0,
         0,
         "",
         "",
         "F1=ARIAL/-14/w400/b5/a900,900/c2"},
        {{}, u"font=2,#S1,#I3", 0, 0, "", "", "F2=COURIER/30"},
        {{}, u"font=2, 'Sans Serif' ,bold", 0, 0, "", "", "F2=SANS SERIF/0/w700"},
        {{}, u"font=1,'A',1", 1, MELD_3021, "", "", ""},
        {{}, u"font=1,'A',#I4", 1, MELD_3021, "", "", ""},
        {{}, u"font=1,'A',fett", 1, MELD_3021, "", "", ""},
        {{}, u"font=1,'A',charset=256", 1, MELD_3021, "", "", ""},
        {{}, u"font=1,''", 1, MELD_3021, "", "", ""},
        {{}, u"font=1,'" + std::u16string(33, u'a') + u"'", 1, MELD_3021, "", "", ""},
        {{},
         u"font=1,'" + std::u16string(32, u'a') + u"'",
         0,
         0,
         "",
         "",
         "F1=" + std::string(32, 'A') + "/0"},
        {{u"font=1,'A',bold"}, u"font=1,'B',fett", 1, MELD_3021, "", "", "F1=A/0/w700"},
        {{u"font=1,'A'", u"font=2,'B'"}, u"font=clear", 0, 0, "", "", ""},
        {{}, u"color=0,1,2,3", 1, MELD_3021, "", "", ""},
        {{}, u"color=65,1,2,3", 1, MELD_3021, "", "", ""},
        {{}, u"color=64,255,256,1000", 0, 0, "", "", "C64=E800FF"},
        {{}, u"color=1,1,2", 1, MELD_3021, "", "", ""},
        {{}, u"color=1,1,2,-3", 1, MELD_3021, "", "", ""},
        {{}, u"color=1,1,2,3,4", 1, MELD_3021, "", "", ""},
        {{u"color=1,1,2,3", u"color=2,1,2,3"}, u"color=clear", 0, 0, "", "", ""},
    };
    for (const Fall& f : faelle) {
        // Rows must not depend on each other: the restart drops definitions and slots, after which
        // the variables used as operands have to be set again.
        Neustart();
        Variablen();
        for (const std::u16string& z : f.vorher)
            W(z);
        // Cleared after the preparing statements, so that Boxen holds just what the tested one
        // reported.
        host.boxesShown.clear();
        // The result alone does not tell an error: enable, disable, hide, show and text give 1
        // even when they succeed. Together with the message check below the two cases are kept
        // apart.
        EXPECT_EQ(f.rc, W(f.anweisung)) << U8(f.anweisung);
        const std::string erwartet = f.meldung ? U8(Get_ResString(f.meldung)) : "";
        EXPECT_EQ(erwartet, Boxen()) << U8(f.anweisung);
        // Reads the current definition. After use=5 this is the empty definition 5, even though
        // hide=ok acted on the entry in definition 0.
        EXPECT_EQ(f.eintraege, Eintraege(eigdialakt)) << U8(f.anweisung);
        EXPECT_EQ(f.felder, Felder(eigdialakt)) << U8(f.anweisung);
        EXPECT_EQ(f.slots, Slots()) << U8(f.anweisung);
    }
}

// Calls the two evaluators directly. The second argument of Ausw_EigDialAusdruck says which part
// of the geometry is meant (1 x, 2 y, 3 width), and this decides what a label stands for.
TEST_F(WinGen, ExpressionsAndGeometryOnTheirOwn) {
    EXPECT_EQ(0, W(u":ok:button=(10,5,40,12),'OK'"));
    EXPECT_EQ(50, Ausw_EigDialAusdruck(u"10+20*2", 1));
    EXPECT_EQ(6, Ausw_EigDialAusdruck(u"20/3", 1));
    // A 0 as right operand of * or / leaves the left value as it is; the table has 7/0 = 7 as
    // well.
    EXPECT_EQ(7, Ausw_EigDialAusdruck(u"7*0", 1));
    // For x, a label followed by + counts from the element's right edge: 10 + 40 + 5 = 55, the
    // same as ok/R+5. For the width below, it counts from the element's width: 40 + 5 = 45.
    EXPECT_EQ(55, Ausw_EigDialAusdruck(u"ok+5", 1));
    EXPECT_EQ(55, Ausw_EigDialAusdruck(u"ok/R+5", 1));
    // The bottom edge: 5 + 12 = 17.
    EXPECT_EQ(17, Ausw_EigDialAusdruck(u"ok/B", 2));
    EXPECT_EQ(45, Ausw_EigDialAusdruck(u"ok+5", 3));
    // An unknown label and an empty expression both give -1.
    EXPECT_EQ(-1, Ausw_EigDialAusdruck(u"nix", 1));
    EXPECT_EQ(-1, Ausw_EigDialAusdruck(u"", 1));

    std::u16string_view rest;
    int16_t x = 0, y = 0, w = 0, h = 0, f = 0, c = 0, b = 0;
    // A label standing alone gives the left edge, so x is 10 and not 50. The rest starts after the
    // comma behind the closing bracket.
    EXPECT_EQ(0, Ausw_EigDialGeometrie(u"(ok,ok/B,7,8,1,2,3),rest", &rest, &x, &y, &w, &h, &f, &c, &b));
    EXPECT_EQ(u"rest", rest);
    EXPECT_EQ(Zahlen({10, 17, 7, 8, 1, 2, 3}), Zahlen({x, y, w, h, f, c, b}));
    // Callers may pass null for values they do not need; the text is still parsed and the rest
    // still set, here to empty.
    EXPECT_EQ(0, Ausw_EigDialGeometrie(u"(1,2,3,4)", &rest, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr));
    EXPECT_EQ(u"", rest);
    // 2 stands for an expression that cannot be resolved, 1 for a malformed operand such as a slot
    // over 64 or missing brackets. The statements report these as two different messages.
    EXPECT_EQ(2, Ausw_EigDialGeometrie(u"(1,nix,3,4),r", &rest, &x, &y, &w, &h, &f, &c, &b));
    EXPECT_EQ(1, Ausw_EigDialGeometrie(u"(1,2,3,4,99),r", &rest, &x, &y, &w, &h, &f, &c, &b));
    EXPECT_EQ(1, Ausw_EigDialGeometrie(u"1,2,3,4", &rest, &x, &y, &w, &h, &f, &c, &b));

    // The size takes the near margins again on the far side; radio groups do not count.
    EigDialDef& d = eigdialtab[0];
    // A radio group is an entry at 0,0 with no size. If it counted, the near margins would come
    // out as 0.
    EXPECT_EQ(0, W(u"radiogroup=#I1"));
    EXPECT_EQ(0, W(u"radio=(20,30,50,10),'a'"));
    Berechne_EigDialGroesse(d);
    // The near margins are 10 and 5, from the button. The far edges are 20 + 50 = 70 and 30 + 10 =
    // 40, from the radio button. This gives 80 by 45.
    EXPECT_EQ(Zahlen({10 + 70, 5 + 40}), Zahlen({d.width, d.height}));
    // Without entries there are no margins to take, and the size must come out as 0 by 0.
    EigDialDef leer;
    Berechne_EigDialGroesse(leer);
    EXPECT_EQ(Zahlen({0, 0}), Zahlen({leer.width, leer.height}));
}

// 256 entries, radio groups included; a slider needs three, a spin two.
TEST_F(WinGen, EntryLimit) {
    EXPECT_EQ(0, W(u"radiogroup=#I1"));
    // Runs from 1 to 252, so the radio group and 252 texts make 253 entries and leave three
    // places.
    for (int i = 1; i < EIGDIAL_EINTRAEGE - 3; ++i)
        ASSERT_EQ(0, W(u"static=(0,0,1,1),x")) << i;
    EXPECT_EQ(253, eigdialtab[0].count);
    // Takes two of the three places; one stays free.
    EXPECT_EQ(0, W(u"spin=(0,0,60,20),0,9,#I5"));
    EXPECT_EQ(255, eigdialtab[0].count);
    // Both need more than the one place left. They must be refused before their first part is
    // entered, so the count stays at 255.
    EXPECT_EQ(1, W(u"slider=(0,0,60,20),1,1,0,9,#I5"));
    EXPECT_EQ(1, W(u"spin=(0,0,60,20),0,9,#I5"));
    EXPECT_EQ(255, eigdialtab[0].count);
    // A single entry still fits and takes the last index, 255.
    EXPECT_EQ(0, W(u":last:button=(0,0,1,1),x"));
    EXPECT_EQ(256, eigdialtab[0].count);
    EXPECT_EQ(u"last", eigdialtab[0].controls[255].label);
    // The first button gets 5000 however many other elements come before it.
    EXPECT_EQ(5000, eigdialtab[0].controls[255].id);
    // The arrows of the spin. The texts have 4000 to 4251 and its edit field 4252, so this is
    // 4253. The radio group at index 0 uses up no number.
    EXPECT_EQ(4000 + 253, eigdialtab[0].controls[254].id);
    host.boxesShown.clear();
    EXPECT_EQ(1, W(u"static=(0,0,1,1),x"));
    // A full definition refuses even title=, which would make no entry.
    EXPECT_EQ(1, W(u"title='x'"));
    EXPECT_EQ(1, W(u"radiogroup=#I1"));
    const std::string m = U8(Get_ResString(MELD_3021));
    // Three statements, three messages: Boxen joins the boxes with "|".
    EXPECT_EQ(m + "|" + m + "|" + m, Boxen());
    EXPECT_EQ(256, eigdialtab[0].count);
    // clear has to work on a full definition, or it could never be used again. Numbering then
    // starts afresh at 4000.
    EXPECT_EQ(0, W(u"clear"));
    EXPECT_EQ(0, eigdialtab[0].count);
    EXPECT_EQ(0, W(u"static=(0,0,1,1),x"));
    EXPECT_EQ(4000, eigdialtab[0].controls[0].id);
}

TEST_F(WinGen, OpenDialogs) {
    // The order matters for the checks below: bar is entry 0 and ok entry 1.
    EXPECT_EQ(0, W(u":bar:progress=(0,0,1,1),0,10"));
    EXPECT_EQ(0, W(u":ok:button=(0,0,1,1),x"));
    // A blinking font in slot 3, which attr= gives to the button later while the dialog is open.
    EXPECT_EQ(0, W(u"font=3,'Blinker',blink"));
    EigDialDef& d = eigdialtab[0];
    // A real modeless dialog, kept by a headless host.
    kalw::HeadlessDialogHost dialoge;
    // Must be in place before out=, which creates its dialog through this host.
    kalw::SetDialogs(&dialoge);
    ASSERT_EQ(0, W(u"out=0,async"));
    ASSERT_EQ(1u, dialoge.modeless.size());
    const std::string m3021 = U8(Get_ResString(MELD_3021));

    // A second modeless show, and any show while the window stands.
    host.boxesShown.clear();
    // The definition already has its window, so both forms of out= are refused, and the open
    // dialog must survive the attempts.
    EXPECT_EQ(1, W(u"out=0,async"));
    EXPECT_EQ(1, W(u"out=0"));
    EXPECT_EQ(m3021 + "|" + m3021, Boxen());
    EXPECT_TRUE(EigDial_Vorhanden(0));

    // The element statements work while it is open.
    host.boxesShown.clear();
    // The empty second value leaves the colour alone, so the button ends with 3,0,4.
    EXPECT_EQ(1, W(u"attr=ok,3,,4"));
    EXPECT_EQ(1, W(u"attrp=bar,5"));
    EXPECT_EQ(1, W(u"attrp=bar,0,100,#I3"));
    EXPECT_EQ(1, W(u"attrp=nix,5"));
    EXPECT_EQ(1, W(u"attrp=bar,1,2"));
    EXPECT_EQ(1, W(u"attr=ok,65"));
    // All six statements gave 1, but just the last three are errors: an unknown label, two values
    // where one or three are expected, and slot 65. The messages must come in that order.
    EXPECT_EQ(U8(Get_ResString(MELD_3397)) + "|" + m3021 + "|" + m3021, Boxen());
    EXPECT_EQ("1 0,0,1,1 #5000 :ok t=x s=3,0,4", Eintrag(d.controls[1]));
    // Follows from the font in slot 3: the definition now has an element that blinks.
    EXPECT_EQ(1, d.blinking);

    // clear leaves the open dialog alone.
    EXPECT_EQ(0, W(u"clear"));
    // Only what belongs to the running dialog stays; the blinking mark is gone along with the
    // entries.
    EXPECT_EQ("async window", Felder(0));
    EXPECT_EQ(0, d.count);

    // close ends it; a second close finds none.
    host.boxesShown.clear();
    EXPECT_EQ(0, W(u"out=0,close"));
    EXPECT_EQ("", Boxen());
    // async and window are taken back, and ended remains as the trace of the closed dialog.
    EXPECT_EQ("ended", Felder(0));
    EXPECT_FALSE(EigDial_Vorhanden(0));
    EXPECT_EQ(1, W(u"out=0,close"));
    EXPECT_EQ(m3021, Boxen());
    EXPECT_TRUE(dialoge.modeless.empty());
    // The host is local to this test, so the global pointer must go before it does.
    kalw::SetDialogs(nullptr);

    // A window of an ended dialog is not open.
    d.window = Fenster();
    EXPECT_FALSE(EigDial_Vorhanden(0));
    d.window = nullptr;
    // One below and one past the valid numbers: the question must answer no without reading
    // outside the table.
    EXPECT_FALSE(EigDial_Vorhanden(-1));
    EXPECT_FALSE(EigDial_Vorhanden(EIGDIAL_ANZ));
}

TEST_F(WinGen, IfAsksWhetherTheDialogIsOpen) {
    EXPECT_EQ(0, W(u"use=7"));
    EXPECT_EQ(0, W(u"button=(0,0,1,1),x"));
    // Two opposite conditions, so that exactly one line is written whichever way the answer goes.
    // The word is accepted as "exist" and as "existing".
    Fuelle(5, {u"@IF wingen 7 EQ exist:offen", u"@IF wingen 7 NE existing:zu"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("zu", Bild(0));
    // Without this the "zu" of the first run would still stand in the area and spoil the second
    // comparison.
    Clear_Arb(Arb(0));
    // A mere marker that makes the definition look open; TearDown takes it out before the base
    // class resets.
    eigdialtab[7].window = Fenster();
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("offen", Bild(0));
}

// In a procedure the error names the line, then where in the statement as
// typed the parser stopped; the procedure goes on.
TEST_F(WinGen, ErrorsInProceduresNameTheirPosition) {
    // Two faulty statements, two that go through and a plain text line. nix is character 17 of the
    // first statement, counted behind "WINGEN " with the typed blanks included, although the
    // parser works on a text without them.
    Fuelle(5, {u"@WINGEN static = (0, 0, nix,1),t", u"@WINGEN  :toolongname:button=(0,0,1,1),x",
               u"@WINGEN :x:button=(0,0,1,1),x", u"@WINGEN disable=x", u"weiter"});
    // The procedure as a whole succeeds in spite of the errors in it.
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    // Two errors, not three: disable=x also gives 1 but without a message, and must not count as
    // one.
    EXPECT_EQ(std::vector<std::string>({"WINGEN: Label nicht gefunden", "Ungültige oder fehlende Parameter"}),
              Zeilen("ERR: "));
    const auto stellen = Zeilen("   >>> ");
    // Two lines per error, the statement and the position. A fatal check, because the lines are
    // indexed next.
    ASSERT_EQ(4u, stellen.size()) << Protokoll();
    EXPECT_NE(std::string::npos, stellen[0].find("WINGEN static = (0, 0, nix,1),t")) << stellen[0];
    EXPECT_EQ("WINGEN: Fehler an Stelle 17 der Anweisung", stellen[1]);
    EXPECT_NE(std::string::npos, stellen[2].find(":toolongname:")) << stellen[2];
    EXPECT_EQ("WINGEN: Fehler an Stelle 2 der Anweisung", stellen[3]);
    // The text line comes last, so finding it shows that the procedure ran to its end.
    EXPECT_EQ("weiter", Bild(0));
    // Just the button labelled x: neither faulty statement left an entry behind.
    EXPECT_EQ(1, eigdialtab[0].count);
}

} // namespace
