// The run-time dialog's model: set-up of the controls from their stored texts,
// collecting their values, the actions of buttons and double clicks, the wait and
// blink timers and the colours the form asks for.
#include "dialogs/eigdial.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdoziel.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <algorithm>

namespace {

// A case-blind ASCII prefix; p moves behind it when it matches.
bool Eig_Wort(const char16_t*& p, std::u16string_view wort) {
    // The terminator fails the match before the text behind it is read. On a mismatch p stays
    // where it was, so callers can try one word after another at the same place.
    for (size_t i = 0; i < wort.size(); ++i)
        if (!p[i] || Gross_Ascii(p[i]) != Gross_Ascii(wort[i])) return false;
    p += wort.size();
    return true;
}

// A variable reference '#', the letter (either case) and its number 0..99.
bool Eig_Var(const char16_t*& p, char16_t art, int16_t& n) {
    // Tested left to right, so no character behind the terminator is looked at.
    if (p[0] != u'#' || Gross_Ascii(p[1]) != art || !Ist_Ziffer(p[2])) return false;
    int wert = 0;
    const char16_t* q = p + 2;
    for (; Ist_Ziffer(*q); ++q) {
        wert = wert * 10 + (*q - u'0');
        // The limit is checked after each digit, so a long row of digits is refused before wert
        // can overflow. Leading zeros do no harm: #S007 is variable 7.
        if (wert >= VARI_ANZ) return false;
    }
    n = static_cast<int16_t>(wert);
    p = q;
    return true;
}

// One of #I, #L or #S: the letter goes to art.
bool Eig_VarILS(const char16_t*& p, char& art, int16_t& n) {
    for (char16_t a : {u'I', u'L', u'S'})
        if (Eig_Var(p, a, n)) {
            // The letter comes from the list, not from the text: "#l5" also gives 'L', which the
            // later comparisons of varkind rely on.
            art = static_cast<char>(a);
            return true;
        }
    return false;
}

bool Eig_Komma(const char16_t*& p) {
    if (*p != u',') return false;
    ++p;
    return true;
}

// A number operand (decimal or integer variable) followed by nothing or a separator.
bool Eig_Zahl(const char16_t*& p, int64_t& wert) {
    const char16_t* ende = nullptr;
    int fehler = 0;
    // wert is overwritten even when the operand is refused; only p keeps its old value. A caller
    // that needs a default must set it again after a failure.
    wert = Get_ZahlInt(p, &ende, &fehler);
    if (fehler || !ende) return false;
    p = ende;
    return true;
}

// A text operand evaluated in the area whose view had the focus last.
bool Eig_Operand(const char16_t*& p, std::u16string& aus) {
    // The buffer holds the longer of satzpuflen and maxsatzlen + 1, plus one more character, and
    // starts zeroed. A failed evaluation leaves both aus and p unchanged.
    std::vector<char16_t> puf(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)) + 1, 0);
    short laenge = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &laenge, &ende, lastfocusdoc, 0, 0) < 0) return false;
    aus.assign(puf.data(), static_cast<size_t>(std::max<short>(laenge, 0)));
    if (ende) p = ende;
    return true;
}

std::u16string Eig_SatzText(const FarRef& r, CKalDoc* doc, const SatzKopf* k) {
    // The string gets its full length first because Get_SatzText writes straight into it. A
    // negative length counts as empty, and then nothing is fetched.
    std::u16string t(static_cast<size_t>(std::max<int16_t>(k->laenge, 0)), u' ');
    if (!t.empty()) Get_SatzText(r, doc, t.data());
    return t;
}

// The records of an area from the line in #L<a> to the first one that reaches the
// line in #L<b>: both must exist exactly, the end not before the start. nurspeicher
// keeps only records held in memory. Empty records are skipped.
bool Eig_Saetze(CKalDoc* doc, int16_t a, int16_t b, bool nurspeicher,
                std::vector<std::pair<int32_t, std::u16string>>& aus) {
    aus.clear();
    if (!doc) return false;
    // Line numbers are compared unsigned, so one with the top bit set lies behind the others and
    // not before them.
    const uint32_t von = static_cast<uint32_t>(Get_VarL(a)), bis = static_cast<uint32_t>(Get_VarL(b));
    // Both ends are looked up before any record is collected; a missing line or an end before the
    // start gives false with aus empty.
    const FarRef anf = Find_SatzZeilnum(doc, static_cast<int32_t>(von), 0, 0);
    if (Ref_Null(anf) || Ref_Null(Find_SatzZeilnum(doc, static_cast<int32_t>(bis), 0, 0)) || bis < von)
        return false;
    for (FarRef r = anf; !Ref_Null(r);) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const uint32_t z = static_cast<uint32_t>(k->zeilnum);
        // The kind of storage is in the low byte of art. A record left out here still counts for
        // the end test below, so an empty last line ends the loop too.
        if (k->laenge > 0 && (!nurspeicher || (r.art & 0xFF) == SATZ_MEM))
            aus.emplace_back(k->zeilnum, Eig_SatzText(r, doc, k));
        if (z >= bis) break;
        r = Get_NextSatz(r, doc, nullptr);
    }
    return true;
}

CKalDoc* Eig_Arb(int64_t n) {
    // The 64-bit number is checked before it becomes an index. The result may be nullptr, which
    // callers have to test.
    return n >= 0 && n < DOKTAB_SLOTS ? doktab[n] : nullptr;
}

bool Eig_SlotDa(int16_t slot, bool farbe) {
    // Slot 0 is no valid slot, so a font or colour of 0 means that none is set.
    if (slot < 1 || slot >= EIGDIAL_SLOTANZ) return false;
    return farbe ? eigfarbtab[slot].created != 0 : eigfonttab[slot].created != 0;
}

// The list's and table's binding behind the records: ",#I<v>|#L<v>|#S<v>[,procN,value]".
bool Eig_Bindung(const char16_t*& p, EigDialCtrl& e) {
    char art = ' ';
    int16_t v = 0;
    // The caller has already taken the comma in front. e is changed before the rest is checked, so
    // a failure can leave it half filled: Init_Steuer passes a copy.
    if (!Eig_VarILS(p, art, v)) return false;
    e.varkind = art;
    e.variable = v;
    const char16_t* q = p;
    // Tried on q: a tail that is not ",proc" stays unread and the binding is still valid.
    // "#I5,proc3,7" binds #I5 and runs area 3 with the value 7.
    if (Eig_Komma(q) && Eig_Wort(q, u"proc")) {
        int64_t n = 0, wert = 0;
        if (!Eig_Zahl(q, n) || !Eig_Komma(q) || !Eig_Zahl(q, wert)) return false;
        // The update comes with the procedure so that the choice is in its variable before the
        // procedure runs.
        e.actions = EIGAKT_UPDATE | EIGAKT_PROC;
        e.procarea = static_cast<int16_t>(n);
        e.value = static_cast<int16_t>(wert);
        p = q;
    }
    return true;
}

// The file operand of input=: cut after the second apostrophe (or after a
// following "(...)"), right after a lone one, or the whole rest without any.
std::u16string_view Eig_Eingabedatei(std::u16string_view rest) {
    // 'A.B',5 gives 'A.B' and leaves ",5" for the option loop; 'LIB'(MEM),5 gives 'LIB'(MEM). An
    // opening bracket that is never closed is not taken along.
    const size_t a1 = rest.find(u'\'');
    if (a1 == std::u16string_view::npos) return rest;
    const size_t a2 = rest.find(u'\'', a1 + 1);
    if (a2 == std::u16string_view::npos) return rest.substr(0, a1 + 1);
    if (a2 + 1 < rest.size() && rest[a2 + 1] == u'(') {
        const size_t zu = rest.find(u')', a2 + 2);
        if (zu != std::u16string_view::npos) return rest.substr(0, zu + 1);
    }
    return rest.substr(0, a2 + 1);
}

// The file operand up to a command separator outside quotes: the line a button
// runs is INPUT and nothing else a definition could slip in behind it.
std::u16string Eig_OhneTrenner(std::u16string_view datei) {
    bool inquote = false;
    for (size_t i = 0; i < datei.size(); ++i) {
        // A doubled quote switches the state twice and so leaves it as it was. The quote and
        // separator characters are read from the current settings, not fixed here.
        if (datei[i] == quotezeichen[0])
            inquote = !inquote;
        else if (!inquote && datei[i] == cmdsplit[0])
            return std::u16string(datei.substr(0, i));
    }
    return std::u16string(datei);
}

} // namespace

void EigDial_Startlage(int fensterbreite, int fensterhoehe, int breite, int hoehe, int titelhoehe, int16_t& x,
                       int16_t& y) {
    // The offset is 0.6 of the centred one. A window of 1000 by 800, a dialog of 400 by 300 and a
    // title height of 20 give x = (500 - 200) * 0.6 = 180 and y = (400 - 150) * 0.6 - 40 = 110. A
    // dialog larger than the window gives negative values.
    x = static_cast<int16_t>(static_cast<int>((fensterbreite / 2 - breite / 2) * 0.6));
    y = static_cast<int16_t>(static_cast<int>((fensterhoehe / 2 - hoehe / 2) * 0.6) - 2 * titelhoehe);
}

EigDialCtrl* Such_EigDialButton(uint16_t maske, int nr) {
    if (nr < 0 || nr >= EIGDIAL_ANZ) return nullptr;
    EigDialDef& def = eigdialtab[nr];
    // count and the vector's size are kept separately; the smaller one bounds the loop, here and
    // in the other loops over a definition.
    const int n = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    // The first button with at least one bit of maske wins. The pointer leads into the controls
    // vector and is good only until that changes, so callers turn it into an index at once.
    for (int i = 0; i < n; ++i)
        if (def.controls[i].kind == EIGART_KNOPF && (def.controls[i].actions & maske))
            return &def.controls[i];
    return nullptr;
}

KdoZiel* EigDial_KdoView() {
    // Area 0 comes first; the area that had the focus last is used only when area 0 gives no view.
    if (KdoZiel* v = Get_ErstesZiel(doktab[0])) return v;
    return Get_ErstesZiel(lastfocusdoc);
}

CEigDial::CEigDial(int nr, std::u16string titel) : m_nr(nr), m_titel(std::move(titel)) {
    const EigDialDef& def = Def();
    const int n = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    for (int i = 0; i < n; ++i) {
        const EigDialCtrl& e = def.controls[i];
        // A radio group is an entry without a widget; OnInitDialog reads its variable from the
        // definition. Entries with id 0 cannot be addressed and get no state either.
        if (e.kind == EIGART_RADIOGRUPPE || e.id == 0) continue;
        EigSteuer s;
        s.id = e.id;
        s.kind = e.kind;
        // The index is kept instead of a pointer, since the definition can change while the dialog
        // is open. Eintrag checks it on each use.
        s.eintrag = i;
        s.enabled = e.enabled != 0;
        s.visible = e.visible != 0;
        m_steuer.push_back(std::move(s));
    }
}

CEigDial::~CEigDial() {
    *m_lebt = false;
    // The definition must not keep a pointer to a destroyed model, but one that already belongs to
    // another dialog is left alone.
    if (Def().window == this) Def().window = nullptr;
}

EigSteuer* CEigDial::Steuer(uint16_t id) {
    for (EigSteuer& s : m_steuer)
        if (s.id == id) return &s;
    return nullptr;
}

const EigSteuer* CEigDial::Steuer(uint16_t id) const {
    // The lookup itself changes nothing, so casting const away is harmless here.
    return const_cast<CEigDial*>(this)->Steuer(id);
}

EigDialCtrl* CEigDial::Eintrag(const EigSteuer& s) const {
    EigDialDef& def = Def();
    if (s.eintrag < 0 || s.eintrag >= def.count || s.eintrag >= static_cast<int>(def.controls.size()))
        return nullptr;
    EigDialCtrl& e = def.controls[s.eintrag];
    // The id is compared because a changed definition may hold another control at this index.
    // Callers get nullptr then and must skip the control.
    return e.id == s.id ? &e : nullptr;
}

void CEigDial::Anzeige_Setzen(EigDialAnzeige* form) {
    // The form may be attached before or after OnInitDialog. Timers that were due while there was
    // no form are started here; with a form present OnInitDialog starts them itself. nullptr
    // detaches the form.
    m_form = form;
    if (!form) return;
    m_hatform = true;
    // wait counts seconds, the timer milliseconds: 5 becomes 5000.
    if (m_wartet) form->Timer(EIGDIAL_WARTETIMER, Def().wait * 1000);
    if (m_blinkt) form->Timer(EIGDIAL_BLINKTIMER, EIGDIAL_BLINKMS);
}

void CEigDial::Zeige(uint16_t id) {
    // Without a form only the model's state changes, so the setters also work in a run without a
    // display.
    if (m_form) m_form->Steuer_Zeigen(id);
}

void CEigDial::Init_Steuer(EigSteuer& s, EigDialCtrl& e, int gruppenwert, int gruppenvar) {
    // Each kind parses its stored text from left to right and returns at the first part that does
    // not fit. gebunden is set only after the variable has been read, and Hol_Werte passes over
    // controls that are not bound. Kdo_Nach can bring all this to run again, so old state has to
    // be replaced, not added to.
    const char16_t* p = e.text ? e.text->c_str() : u"";
    int64_t low = 0, high = 0;
    switch (e.kind) {
    case EIGART_KNOPF: {
        // A label that cannot be evaluated leaves the button's actions as they were.
        if (!Eig_Operand(p, s.text)) return;
        uint16_t akt = 0;
        int64_t wert = 0, n = 0;
        std::optional<std::u16string> datei;
        s.standard = false;
        while (*p) {
            // One character is skipped whatever it is. After the label, ",update,close,1" sets
            // EIGAKT_UPDATE and EIGAKT_CLOSE; the "1" matches no option, becomes the value and
            // ends the loop.
            ++p; // the separator
            if (Eig_Wort(p, u"update"))
                akt |= EIGAKT_UPDATE;
            else if (Eig_Wort(p, u"cancel"))
                akt |= EIGAKT_CANCEL;
            else if (Eig_Wort(p, u"close"))
                akt |= EIGAKT_CLOSE;
            else if (Eig_Wort(p, u"default"))
                akt |= EIGAKT_DEFAULT;
            else if (Eig_Wort(p, u"proc")) {
                akt |= EIGAKT_PROC;
                const char16_t* q = p;
                // The number after proc is optional for the parser: p moves on only when one was
                // read.
                if (Eig_Zahl(q, n)) p = q;
            } else if (Eig_Wort(p, u"input=")) {
                akt |= EIGAKT_INPUT;
                const std::u16string_view d = Eig_Eingabedatei(p);
                datei = std::u16string(d);
                // The file operand is cut by its quotes, so commas inside it are not taken for
                // separators of options.
                p += d.size();
            } else {
                // The first word that is no option is the value.
                if (!Eig_Zahl(p, wert)) wert = 0;
                // Whatever follows the value is ignored.
                break;
            }
        }
        // The flags are gathered in akt and stored in one go, so a second set-up does not keep
        // options of the first. Value, area and file change only if an option that uses them was
        // given.
        e.actions = akt;
        if (akt & (EIGAKT_CLOSE | EIGAKT_PROC | EIGAKT_INPUT)) e.value = static_cast<int16_t>(wert);
        if (akt & (EIGAKT_PROC | EIGAKT_INPUT)) e.procarea = static_cast<int16_t>(n);
        if (datei) e.inputfile = std::move(datei);
        s.standard = (akt & EIGAKT_DEFAULT) != 0;
        return;
    }
    case EIGART_SLIDERH:
    case EIGART_SLIDERV: {
        int16_t v = 0;
        if (!Eig_Zahl(p, low) || !Eig_Komma(p) || !Eig_Zahl(p, high) || !Eig_Komma(p) || !Eig_Var(p, u'I', v))
            return;
        const bool waag = e.kind == EIGART_SLIDERH;
        const std::pair<int64_t, uint8_t> beschriftung[] = {
            {low, waag ? EIGRECHTS_RECHTS : EIGRECHTS_MITTE},
            {high, waag ? EIGRECHTS_LINKS : EIGRECHTS_MITTE},
        };
        // The two labels of a slider are the controls with the ids just before it: for id 1012 the
        // low limit goes to 1010 and the high one to 1011. A label that does not exist is passed
        // over.
        for (int i = 0; i < 2; ++i)
            if (EigSteuer* l = Steuer(static_cast<uint16_t>(e.id - 2 + i))) {
                l->text = kalw::Str_Format(u" %d ", static_cast<int>(beschriftung[i].first));
                l->ausrichtung = beschriftung[i].second;
                Zeige(l->id);
            }
        s.low = static_cast<int>(low);
        s.high = static_cast<int>(high);
        s.pos = static_cast<int>(Get_VarI(v));
        e.variable = v;
        s.gebunden = true;
        return;
    }
    case EIGART_LISTBOX:
    case EIGART_COMBOBOX:
    case EIGART_TABELLE: {
        const bool tabelle = e.kind == EIGART_TABELLE;
        // Emptied before parsing, so a text that no longer fits or an area that has gone shows an
        // empty list and not the old rows.
        s.zeilen.clear();
        s.zellen.clear();
        s.zeilnums.clear();
        s.gewaehlt.clear();
        s.wahl = -1;
        if (tabelle) s.spalten.clear();
        int16_t a = 0, b = 0;
        int64_t arb = 0;
        if (!Eig_Var(p, u'L', a) || !Eig_Komma(p) || !Eig_Var(p, u'L', b) || !Eig_Komma(p) ||
            !Eig_Zahl(p, arb))
            return;
        // The new binding is built in a copy and taken over only after the whole text has been
        // read; an error halfway leaves the entry as it was.
        EigDialCtrl neu = e;
        neu.firstline = a;
        neu.lastline = b;
        neu.area = static_cast<int16_t>(arb);
        neu.varkind = ' ';
        neu.actions = 0;
        std::u16string kopf;
        if (tabelle && (!Eig_Komma(p) || !Eig_Operand(p, kopf))) return;
        // Behind another comma the binding must be valid. Without one the text is complete for a
        // table only: lists and combo boxes need a variable.
        if (Eig_Komma(p) ? !Eig_Bindung(p, neu) : !tabelle) return;
        e.firstline = neu.firstline;
        e.lastline = neu.lastline;
        e.area = neu.area;
        e.varkind = neu.varkind;
        e.variable = neu.variable;
        // Without ",proc" the actions, area and value already in the entry stay.
        if (neu.actions) {
            e.actions = neu.actions;
            e.procarea = neu.procarea;
            e.value = neu.value;
        }
        s.gebunden = e.varkind != ' ';
        if (tabelle) {
            // Pairs "title~width~".
            size_t i = 0;
            // "Name~10~Size~5~" gives the columns Name with width 10 and Size with width 5. The
            // last '~' may be missing, a width that is no number becomes 0, and a title without
            // any '~' behind it is dropped.
            while (i < kopf.size()) {
                const size_t t1 = kopf.find(u'~', i);
                if (t1 == std::u16string::npos) break;
                const size_t t2 = kopf.find(u'~', t1 + 1);
                const std::u16string breite =
                    kopf.substr(t1 + 1, (t2 == std::u16string::npos ? kopf.size() : t2) - t1 - 1);
                const char16_t* bp = breite.c_str();
                int64_t w = 0;
                if (!Eig_Zahl(bp, w)) w = 0;
                s.spalten.emplace_back(kopf.substr(i, t1 - i), static_cast<int>(w));
                if (t2 == std::u16string::npos) break;
                i = t2 + 1;
            }
        }
        std::vector<std::pair<int32_t, std::u16string>> saetze;
        // Tables take only records held in memory, lists take all kinds. The binding is already
        // stored at this point, even if the range turns out not to exist.
        if (!Eig_Saetze(Eig_Arb(e.area), a, b, tabelle, saetze)) return;
        for (auto& [z, t] : saetze) {
            // zeilnums runs parallel to the rows: index i names the same record in both. Hol_Werte
            // finds the record of a chosen row through it.
            s.zeilnums.push_back(z);
            if (tabelle) {
                std::vector<std::u16string> zellen;
                size_t i = 0;
                // Each '~' ends a cell and the rest is one more: "a~b" gives two cells, "a~b~"
                // three with the last one empty, and a record without '~' a single cell.
                for (size_t t1; (t1 = t.find(u'~', i)) != std::u16string::npos; i = t1 + 1)
                    zellen.push_back(t.substr(i, t1 - i));
                zellen.push_back(t.substr(i));
                s.zellen.push_back(std::move(zellen));
            } else {
                s.zeilen.push_back(std::move(t));
            }
        }
        if (tabelle) {
            // One mark per row, all off: a selection already present in the area is not read back.
            s.gewaehlt.assign(s.zellen.size(), 0);
            return;
        }
        if (s.zeilen.empty()) return;
        s.wahl = 0;
        const int anz = static_cast<int>(s.zeilen.size());
        if (e.varkind == 'I') {
            const int64_t i = Get_VarI(e.variable);
            if (i >= 0 && i < anz) s.wahl = static_cast<int>(i);
        } else if (e.varkind == 'L') {
            const auto it = std::find(s.zeilnums.begin(), s.zeilnums.end(), Get_VarL(e.variable));
            if (it != s.zeilnums.end()) s.wahl = static_cast<int>(it - s.zeilnums.begin());
        } else if (e.varkind == 'S') {
            std::u16string v(static_cast<size_t>(maxsatzlen) + 1, u'\0');
            // The buffer is made for the longest record and then cut to the length Get_VarS
            // returns; without the cut the comparison with the rows would include the filling
            // zeros.
            v.resize(static_cast<size_t>(Get_VarS(e.variable, v.data(), false)));
            const auto it = std::find(s.zeilen.begin(), s.zeilen.end(), v);
            if (it != s.zeilen.end()) s.wahl = static_cast<int>(it - s.zeilen.begin());
        }
        return;
    }
    case EIGART_RADIO:
        // Without a valid group variable the button still gets its text below but stays unbound,
        // so its state is not written to a variable.
        if (gruppenvar >= 0) {
            s.an = e.radioindex == gruppenwert;
            e.variable = static_cast<int16_t>(gruppenvar);
            s.gebunden = true;
        }
        Eig_Operand(p, s.text);
        return;
    case EIGART_TOGGLE: {
        int16_t n = 0;
        if (!Eig_Operand(p, s.text) || !Eig_Komma(p) || !Eig_Var(p, u'I', n)) return;
        e.variable = n;
        // Any value but 0 is on. Hol_Werte writes 1 or 0, so a variable that held 5 comes back as
        // 1.
        s.an = Get_VarI(n) != 0;
        s.gebunden = true;
        return;
    }
    case EIGART_BOX:
    case EIGART_STATIC:
        Eig_Operand(p, s.text);
        return;
    case EIGART_SPIN: {
        int16_t v = 0;
        if (!Eig_Zahl(p, low) || !Eig_Komma(p) || !Eig_Zahl(p, high) || !Eig_Komma(p) || !Eig_Var(p, u'I', v))
            return;
        s.low = static_cast<int>(low);
        s.high = static_cast<int>(high);
        e.variable = v;
        s.gebunden = true;
        // Pos_Setzen also puts the number into the edit field beside the spin.
        Pos_Setzen(s.id, static_cast<int>(Get_VarI(v)));
        return;
    }
    case EIGART_EDIT:
    case EIGART_EDITMULTI:
    case EIGART_PASSWORT: {
        int16_t n = 0;
        // The reference is checked on q while p stays at its start, because the same text is then
        // evaluated as an operand to get the field's content: "#S5" both binds variable 5 and
        // shows its value.
        const char16_t* q = p;
        if (!Eig_Var(q, u'S', n)) return;
        e.variable = n;
        s.gebunden = true;
        Eig_Operand(p, s.text);
        return;
    }
    case EIGART_FORTSCHRITT:
        // An empty text leaves the limits as they are.
        if (!*p) return;
        if (!Eig_Zahl(p, low) || !Eig_Komma(p) || !Eig_Zahl(p, high)) return;
        s.low = static_cast<int>(low);
        s.high = static_cast<int>(high);
        return;
    default:
        return;
    }
}

void CEigDial::OnInitDialog() {
    EigDialDef& def = Def();
    // The value and variable of the last radio group are carried along to the radio buttons that
    // follow it, so the order of the entries decides which group a button belongs to.
    int gruppenwert = -1, gruppenvar = -1;
    const int n = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    for (int i = 0; i < n; ++i) {
        EigDialCtrl& e = def.controls[i];
        if (e.kind == EIGART_RADIOGRUPPE) {
            const char16_t* p = e.text ? e.text->c_str() : u"";
            int16_t v = 0;
            if (Eig_Var(p, u'I', v)) {
                e.variable = v;
                gruppenvar = v;
                gruppenwert = static_cast<int>(Get_VarI(v));
            } else {
                // A group without a valid variable must not leave its buttons to the group before
                // it.
                gruppenvar = gruppenwert = -1;
            }
            continue;
        }
        EigSteuer* s = Steuer(e.id);
        // If two entries share an id, Steuer finds the first; the second is skipped so that it
        // does not overwrite the first one's state.
        if (!s || s->eintrag != i) continue;
        if (Eig_SlotDa(e.font, false) && eigfonttab[e.font].blink) def.blinking = 1;
        Init_Steuer(*s, e, gruppenwert, gruppenvar);
    }
    // A repeated set-up does not restart a running wait. Once Klick has ended the wait, wait is 0
    // and no new one begins.
    if (def.wait != 0 && !m_wartet) {
        m_wartet = true;
        if (m_form) m_form->Timer(EIGDIAL_WARTETIMER, def.wait * 1000);
    }
    Blinken_Pruefen();
    if (m_form) m_form->Alles_Zeigen();
}

void CEigDial::Blinken_Pruefen() {
    // m_blinkt lets the timer start once, however often a blinking font is set.
    if (!Def().blinking || m_blinkt) return;
    m_blinkt = true;
    if (m_form) m_form->Timer(EIGDIAL_BLINKTIMER, EIGDIAL_BLINKMS);
}

// A list or table bound with #L gives the line of the chosen item's own record:
// counting records from the first line would also count the empty ones the
// list leaves out and name another record.
void CEigDial::Hol_Werte(bool ausnotify) {
    for (const EigSteuer& s : m_steuer) {
        EigDialCtrl* e = Eintrag(s);
        // Eintrag gives nullptr if the definition has changed under the control; its value is then
        // not stored.
        if (!e || !s.gebunden) continue;
        const int v = e->variable;
        switch (s.kind) {
        case EIGART_SLIDERH:
        case EIGART_SLIDERV:
        case EIGART_SPIN:
            Set_VarI(v, s.pos);
            break;
        case EIGART_TOGGLE:
            Set_VarI(v, s.an ? 1 : 0);
            break;
        case EIGART_RADIO:
            // Only the button that is on writes its index. If none of the group is on, the
            // variable keeps its value.
            if (s.an) Set_VarI(v, e->radioindex);
            break;
        case EIGART_EDIT:
        case EIGART_EDITMULTI:
        case EIGART_PASSWORT:
            Set_VarS(v, s.text.c_str(), static_cast<int>(s.text.size()));
            break;
        case EIGART_LISTBOX:
        case EIGART_COMBOBOX: {
            const int i = std::max(s.wahl, 0);
            if (e->varkind == 'I')
                Set_VarI(v, i);
            else if (e->varkind == 'L')
                Set_VarL(v, i < static_cast<int>(s.zeilnums.size()) ? s.zeilnums[static_cast<size_t>(i)] : 0);
            else if (e->varkind == 'S') {
                const std::u16string t =
                    i < static_cast<int>(s.zeilen.size()) ? s.zeilen[i] : std::u16string();
                Set_VarS(v, t.c_str(), static_cast<int>(t.size()));
            }
            break;
        }
        default:
            break;
        }
    }
    // Tables: the selected row into the variable on a notification; the rows'
    // records carry the selection as the marks of the area's first view.
    for (const EigSteuer& s : m_steuer) {
        EigDialCtrl* e = Eintrag(s);
        if (!e || s.kind != EIGART_TABELLE) continue;
        CKalDoc* doc = Eig_Arb(e->area);
        int einzige = -1, anzahl = 0;
        for (size_t i = 0; i < s.gewaehlt.size(); ++i)
            if (s.gewaehlt[i]) {
                einzige = static_cast<int>(i);
                ++anzahl;
            }
        if (anzahl != 1) einzige = -1;
        // Only a double click passes ausnotify. A button with update leaves the table's variable
        // alone and just sets the marks below.
        if (ausnotify && e->varkind != ' ') {
            const int v = e->variable;
            if (e->varkind == 'I')
                Set_VarI(v, einzige);
            else if (e->varkind == 'L')
                Set_VarL(v, einzige < 0 ? 0 : s.zeilnums[static_cast<size_t>(einzige)]);
            else {
                std::u16string t;
                if (einzige >= 0 && doc) {
                    // The text is read from the record again, since the table keeps it split into
                    // cells. If the line has gone meanwhile, the variable becomes empty.
                    const FarRef r = Find_SatzZeilnum(doc, s.zeilnums[static_cast<size_t>(einzige)], 0, 0);
                    if (const SatzKopf* k = Ref_Null(r) ? nullptr : Get_Satz(r, doc))
                        t = Eig_SatzText(r, doc, k);
                }
                Set_VarS(v, t.c_str(), static_cast<int>(t.size()));
            }
        }
        KdoZiel* view = Get_ErstesZiel(doc);
        if (!view) continue;
        for (size_t i = 0; i < s.zeilnums.size() && i < s.gewaehlt.size(); ++i) {
            const FarRef r = Find_SatzZeilnum(doc, s.zeilnums[i], 0, 0);
            SatzKopf* k = Ref_Null(r) ? nullptr : Get_Satz(r, doc);
            if (!k || k->laenge < 0) continue;
            // Called for unselected rows too, so marks from an earlier selection are taken away.
            view->Sele_Satz(k, s.gewaehlt[i] != 0);
        }
    }
}

int CEigDial::Kdo_Nach(const std::u16string& zeile, int16_t wert) {
    // #I99 carries the value in and the result out. If the command line leaves it alone, the
    // button's own value is the result: a button with value 2 then closes the dialog with 2.
    Set_VarI(99, wert);
    // The copy keeps the flag readable after the model has been destroyed; m_lebt itself would be
    // gone with it.
    const std::shared_ptr<bool> lebt = m_lebt;
    if (KdoZiel* view = EigDial_KdoView()) Ausf_KdoZeile(*view, zeile.c_str(), KDOMODUS_INTERN, nullptr);
    // The line may have closed this dialog (out=n,close): then nothing more of it.
    if (!*lebt || m_beendet) return 1;
    const int64_t ergebnis = Get_VarI(99);
    if (ergebnis > 0) {
        // The model may no longer exist after this call, so the method returns without touching a
        // member.
        Beenden(static_cast<int>(ergebnis));
        return 1;
    }
    // -1 asks for a fresh set-up: all controls are read again from their texts and variables. 0
    // and other negative values leave the dialog open as it is.
    if (ergebnis == -1) OnInitDialog();
    return 0;
}

int CEigDial::Ausf_Aktion(int eintrag, bool ausnotify) {
    EigDialDef& def = Def();
    // Returns 0 if the dialog stays open, 1 if it has ended and 99 after a warning.
    if (m_beendet || eintrag < 0 || eintrag >= def.count || eintrag >= static_cast<int>(def.controls.size()))
        return 0;
    // A copy: the command lines below may change the definition.
    const EigDialCtrl e = def.controls[eintrag];
    // The values are stored first, so that the command line or the caller of a closing dialog
    // finds the user's entries. The tests after it give close precedence over input, and input
    // over proc.
    if (e.actions & EIGAKT_UPDATE) Hol_Werte(ausnotify);
    if (e.actions & EIGAKT_CLOSE) {
        Beenden(e.value);
        return 1;
    }
    if (e.actions & EIGAKT_INPUT)
        return Kdo_Nach(u"INPUT " + Eig_OhneTrenner(e.inputfile.value_or(u"")) + u" ", e.value);
    if (e.actions & EIGAKT_PROC) {
        CKalDoc* proz = Eig_Arb(e.procarea);
        if (!proz) {
            Box_Warnung(kalw::Str_Format(Get_ResString(MELD_3674), static_cast<int>(e.procarea)));
            return 99;
        }
        // An area with either flag set is refused before DO is composed.
        if (proz->m_proz.alsproz || proz->m_proz.alsdaten) {
            Box_Warnung(Get_ResString(MELD_3675));
            return 99;
        }
        return Kdo_Nach(kalw::Str_Format(u"DO %d", static_cast<int>(e.procarea)), e.value);
    }
    Box_Warnung(Get_ResString(MELD_3676));
    return 99;
}

void CEigDial::OnOK() {
    // Without a default button this does nothing and the dialog stays open. The pointer becomes an
    // index because Ausf_Aktion takes a copy of the entry by its index.
    if (EigDialCtrl* e = Such_EigDialButton(EIGAKT_DEFAULT, m_nr))
        Ausf_Aktion(static_cast<int>(e - Def().controls.data()), false);
}

void CEigDial::OnCancel() {
    if (EigDialCtrl* e = Such_EigDialButton(EIGAKT_CANCEL, m_nr))
        Ausf_Aktion(static_cast<int>(e - Def().controls.data()), false);
    else
        Beenden(EIGDIAL_ABBRUCH);
}

void CEigDial::Ohne_Benutzer() {
    // A waiting dialog acts as if its time had run out, any other as if it were cancelled. If that
    // action leaves it open, it is ended by force below, since nobody could close it; lebt is
    // asked first because the action may have destroyed the model.
    const std::shared_ptr<bool> lebt = m_lebt;
    if (m_wartet)
        OnTimer(EIGDIAL_WARTETIMER);
    else
        OnCancel();
    if (*lebt && !m_beendet) Beenden(EIGDIAL_ABBRUCH);
}

void CEigDial::OnTimer(int id) {
    if (id == EIGDIAL_WARTETIMER) {
        // A tick that still arrives after the wait has ended is ignored.
        if (!m_wartet) return;
        // The wait is ended before the action runs: a set-up started by the action finds wait at 0
        // and begins no new one.
        Klick();
        if (EigDialCtrl* e = Such_EigDialButton(EIGAKT_DEFAULT, m_nr))
            Ausf_Aktion(static_cast<int>(e - Def().controls.data()), false);
        else
            OnCancel();
    } else if (id == EIGDIAL_BLINKTIMER) {
        // Each tick switches between the normal and the inverted colour; Farben reads m_phase when
        // the form draws the control.
        m_phase = !m_phase;
        for (const EigSteuer& s : m_steuer)
            if (Blinkt(s.id)) Zeige(s.id);
    }
}

void CEigDial::Klick() {
    if (!m_wartet) return;
    m_wartet = false;
    // The definition's wait is cleared too, not just the timer, or the next OnInitDialog would
    // start it again.
    Def().wait = 0;
    if (m_form) m_form->Timer_Aus(EIGDIAL_WARTETIMER);
}

void CEigDial::Knopf(uint16_t id) {
    // Ids outside the range of buttons are ignored, so the form may pass on what it gets.
    if (id < EIGDIAL_ERSTERKNOPF || id > EIGDIAL_KNOPFBIS) return;
    if (const EigSteuer* s = Steuer(id); s && Eintrag(*s)) Ausf_Aktion(s->eintrag, false);
}

void CEigDial::Doppelklick(uint16_t id) {
    const EigSteuer* s = Steuer(id);
    const EigDialCtrl* e = s ? Eintrag(*s) : nullptr;
    if (!e) return;
    // A table acts only when it binds a variable; lists and combo boxes always.
    if (s->kind == EIGART_TABELLE && e->varkind == ' ') return;
    if (s->kind != EIGART_TABELLE && s->kind != EIGART_LISTBOX && s->kind != EIGART_COMBOBOX) return;
    // true tells Hol_Werte that a notification caused this, so that a table's single selected row
    // reaches its variable.
    Ausf_Aktion(s->eintrag, true);
}

void CEigDial::Beenden(int ergebnis) {
    if (m_beendet) return;
    // Set before the form is told, so that a call coming back from it ends at the test above and
    // the first result stands.
    m_beendet = true;
    m_ergebnis = ergebnis;
    m_wartet = m_blinkt = false;
    if (m_form) {
        m_form->Timer_Aus(EIGDIAL_WARTETIMER);
        m_form->Timer_Aus(EIGDIAL_BLINKTIMER);
        // The form may close and destroy this model: the last thing done here.
        m_form->Beenden(ergebnis);
    } else if (Def().async && Def().window == this) {
        // Without a form an asynchronous dialog is closed through its host, which may destroy the
        // model during the call.
        Schliessen();
    }
}

void CEigDial::Geschlossen() {
    // The window is going: later calls must not reach the form any more.
    m_form = nullptr;
    EigDialDef& def = Def();
    // The definition is marked as ended only by the dialog it belongs to; a newer one's state is
    // not touched.
    if (def.window != this) return;
    def.window = nullptr;
    def.ended = 1;
    def.async = 0;
}

void CEigDial::Text_Setzen(uint16_t id, std::u16string_view text) {
    EigSteuer* s = Steuer(id);
    if (!s) return;
    s->text = text;
    // The edit beside a spin carries its position.
    if (EigSteuer* spin = Steuer(static_cast<uint16_t>(id + 1)); spin && spin->kind == EIGART_SPIN) {
        const std::u16string t(text);
        const char16_t* p = t.c_str();
        int64_t wert = 0;
        if (Eig_Zahl(p, wert) && !*p)
            spin->pos = static_cast<int>(std::clamp<int64_t>(wert, spin->low, spin->high));
    }
}

void CEigDial::Wahl_Setzen(uint16_t id, int zeile) {
    // A row outside the list means no choice, -1, which Hol_Werte later takes as row 0.
    if (EigSteuer* s = Steuer(id))
        s->wahl = zeile >= 0 && zeile < static_cast<int>(s->zeilen.size()) ? zeile : -1;
}

void CEigDial::Zeilen_Waehlen(uint16_t id, const std::vector<int>& zeilen) {
    EigSteuer* s = Steuer(id);
    if (!s) return;
    // The list replaces the whole selection; rows not named in it are switched off and numbers
    // outside the table ignored.
    std::fill(s->gewaehlt.begin(), s->gewaehlt.end(), 0);
    for (int z : zeilen)
        if (z >= 0 && z < static_cast<int>(s->gewaehlt.size())) s->gewaehlt[static_cast<size_t>(z)] = 1;
}

void CEigDial::An_Setzen(uint16_t id, bool an) {
    EigSteuer* s = Steuer(id);
    if (!s) return;
    s->an = an;
    // Switching a radio button off touches no other button.
    if (s->kind != EIGART_RADIO || !an) return;
    // Auto radio buttons: the others of its group go off. A group is the radio
    // buttons between its radio-group entry and the next one.
    const EigDialDef& def = Def();
    const int n = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    // The bounds are found in the definition, not in m_steuer, which has no group entries. With
    // groups at 3 and 7, a button at 5 gives the range 4 to 6.
    int anfang = s->eintrag, ende = s->eintrag;
    while (anfang > 0 && def.controls[anfang - 1].kind != EIGART_RADIOGRUPPE)
        --anfang;
    while (ende + 1 < n && def.controls[ende + 1].kind != EIGART_RADIOGRUPPE)
        ++ende;
    for (EigSteuer& o : m_steuer)
        if (o.kind == EIGART_RADIO && &o != s && o.eintrag >= anfang && o.eintrag <= ende && o.an) {
            o.an = false;
            Zeige(o.id);
        }
}

void CEigDial::Pos_Setzen(uint16_t id, int pos) {
    EigSteuer* s = Steuer(id);
    if (!s) return;
    s->pos = pos;
    if (s->kind != EIGART_SPIN) return;
    // The edit field belonging to a spin has the id just before it. Its text is set directly, as
    // Text_Setzen would change the position in turn.
    if (EigSteuer* edit = Steuer(static_cast<uint16_t>(id - 1))) {
        edit->text = kalw::Str_Format(u"%d", pos);
        Zeige(edit->id);
    }
}

void CEigDial::Aktivieren(const EigDialCtrl& e, bool ein) {
    // A spin takes its edit field along. For other kinds the second id is 0, which stands for no
    // control.
    for (uint16_t id : {e.id, static_cast<uint16_t>(e.kind == EIGART_SPIN ? e.id - 1 : 0)})
        if (EigSteuer* s = id ? Steuer(id) : nullptr) {
            s->enabled = ein;
            Zeige(id);
        }
}

void CEigDial::Zeigen(const EigDialCtrl& e, bool ein) {
    // As in Aktivieren, a spin and its edit field appear and disappear together.
    for (uint16_t id : {e.id, static_cast<uint16_t>(e.kind == EIGART_SPIN ? e.id - 1 : 0)})
        if (EigSteuer* s = id ? Steuer(id) : nullptr) {
            s->visible = ein;
            Zeige(id);
        }
}

void CEigDial::Attribute(const EigDialCtrl& e) {
    // A font set while the dialog is open can be the first one that blinks, so the timer may have
    // to start now.
    if (Eig_SlotDa(e.font, false) && eigfonttab[e.font].blink) {
        Def().blinking = 1;
        Blinken_Pruefen();
    }
    Zeige(e.id);
    if (e.kind == EIGART_SPIN) Zeige(static_cast<uint16_t>(e.id - 1));
}

void CEigDial::Fortschritt(const EigDialCtrl& e, std::optional<int> low, std::optional<int> high, int pos) {
    EigSteuer* s = Steuer(e.id);
    if (!s) return;
    // A limit that was not given keeps its value; the position is replaced each time.
    if (low) s->low = *low;
    if (high) s->high = *high;
    s->pos = pos;
    Zeige(e.id);
}

void CEigDial::Text(const EigDialCtrl& e, std::u16string_view text) {
    if (EigSteuer* s = Steuer(e.id)) {
        s->text = text;
        Zeige(e.id);
    }
}

void CEigDial::Standardknopf(const EigDialCtrl& e) {
    // Leaves one button marked at most and redraws just those whose mark changes. OnOK does not
    // look at this mark but at EIGAKT_DEFAULT in the definition.
    for (EigSteuer& s : m_steuer)
        if (s.kind == EIGART_KNOPF && s.standard != (s.id == e.id)) {
            s.standard = s.id == e.id;
            Zeige(s.id);
        }
}

const EigDialFont* CEigDial::Schrift(uint16_t id) const {
    const EigSteuer* s = Steuer(id);
    const EigDialCtrl* e = s ? Eintrag(*s) : nullptr;
    // Points into the shared font table, so a later change of the slot shows in what the caller
    // reads.
    return e && Eig_SlotDa(e->font, false) ? &eigfonttab[e->font] : nullptr;
}

bool CEigDial::Blinkt(uint16_t id) const {
    const EigDialFont* f = Schrift(id);
    return f && f->blink;
}

EigDialFarben CEigDial::Farben(uint16_t id, uint32_t systemtext) const {
    EigDialFarben f;
    const EigSteuer* s = Steuer(id);
    const EigDialCtrl* e = s ? Eintrag(*s) : nullptr;
    if (!e) return f;
    const bool farbe = Eig_SlotDa(e->colour, true);
    if (Blinkt(id)) {
        // A blinking control needs a colour to invert, so the system's text colour steps in when
        // it has none. In the second phase 0x0000FF becomes 0xFFFF00.
        uint32_t c = farbe ? eigfarbtab[e->colour].farbe : systemtext;
        if (m_phase) c = (0xFFFFFFu - c) & 0xFFFFFFu; // each component 255 minus its value
        f.text = c;
    } else if (farbe) {
        f.text = eigfarbtab[e->colour].farbe;
    }
    // The background does not take part in the blinking.
    if (Eig_SlotDa(e->background, true)) f.grund = eigfarbtab[e->background].farbe;
    return f;
}

EigDialFarben CEigDial::KnopfFarben(uint16_t id) const {
    EigDialFarben f;
    const EigSteuer* s = Steuer(id);
    const EigDialCtrl* e = s ? Eintrag(*s) : nullptr;
    if (!e) return f;
    // Unlike Farben this ignores blinking, and a button without a colour slot keeps the default of
    // EigDialFarben.
    if (Eig_SlotDa(e->colour, true)) f.text = eigfarbtab[e->colour].farbe;
    if (Eig_SlotDa(e->background, true)) f.grund = eigfarbtab[e->background].farbe;
    return f;
}
