// The search dialogs and the ON command lines they compose.
#include "dialogs/suchdialoge.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "dialogs/suchbegriff.h"
#include "platform/format.h"
#include "fileio/dateiliste.h"

// The options the dialogs remember between runs: Init and the constructors read them, Merken
// writes them back, and Reset_SuchBegriff returns them to these values.
unsigned char suchalle = 0;
unsigned char suchpattern = 0;
unsigned char suchreverse = 0;
unsigned char suchnot = 0;
int loeschart = 0;
int kopierart = 0;
int kopierziel = 0;
std::u16string suchspalten;

namespace {

using kalw::Str_Format;

// An option that is off becomes an empty string, so one format serves all combinations; the
// command then just has extra blanks in that place.
const char16_t* Wort(bool an, const char16_t* wort) {
    return an ? wort : u"";
}

bool Ist_String(int art) {
    return art == SUCHART_CHAR || art == SUCHART_HEXA;
}

// A quoted operand, or nullopt after telling the user that it does not fit.
std::optional<std::u16string> Quote(const std::u16string& text, bool zweitesbehalten, bool hex,
                                    unsigned char modus) {
    // The result lies in a static buffer, so it is copied out at once. The replace command quotes
    // two terms before it formats, and the second call would otherwise overwrite the first.
    const char16_t* q = Kdo_QuoteSuchbegriff(text.c_str(), zweitesbehalten, hex, modus);
    if (!q) {
        Meld_ERRNr(MELD_3641);
        return std::nullopt;
    }
    return std::u16string(q);
}

// Indexed by m_kopierart; the range checks 0..7 in CCmdSuchKopieren rely on these eight entries.
constexpr const char16_t* KOPIERWORTE[] = {u"",      u"Keep", u"Old",   u"KeepOld",
                                           u"First", u"Last", u"After", u"Before"};
// Indexed like m_ops, which holds the signs "=", "!=", "<" and ">": equality is written as nothing
// and "!=" as "-".
constexpr const char16_t* MULTI_OPS[] = {u"", u"-", u"<", u">"};
// Split_MultiString looks a connector up here and Ausdruck writes it from here, so an index means
// the same in both directions.
constexpr char16_t MULTI_VERKN[] = {u',', u'+', u'*'};

// A term written as typed: it is quoted already.
bool Schon_Gequotet(const std::u16string& t) {
    // Only the start decides: X counts as the hex prefix only with an apostrophe right behind it,
    // so a plain term such as X1 is still quoted.
    if (t.empty()) return false;
    if (t[0] == u'\'' || t[0] == u'"') return true;
    return t.size() >= 2 && (t[0] == u'X' || t[0] == u'x') && t[1] == u'\'';
}

} // namespace

// ---- what the four dialogs share ----

void CCmdSuchBasis::Init(bool sele) {
    // The term loaded is that of the current suchart, so a dialog that restricts the kinds must
    // correct suchart before it calls Init.
    Load_SuchBegriff(m_begriff, false);
    m_spalten = suchspalten;
    m_art = Fill_SuchArtCombo(m_arten, false, false);
    m_alle = suchalle != 0;
    m_pattern = suchpattern != 0;
    m_reverse = suchreverse != 0;
    m_gross = casesensitive != 0;
    m_reset = autofindreset != 0;
    m_ungleich = suchnot != 0;
    // With a selection present the marked area is preselected; otherwise the whole area is.
    m_bereich = sele ? 1 : 0;
    m_markierungfrei = sele;
}

size_t CCmdSuchBasis::BegriffMax() const {
    if (!Begrenzt()) return 0;
    // Ausdruck keeps to the same MULTI_AUSDRUCK_MAX, so an expression built from the conditions
    // fits the field.
    return m_art == SUCHART_MULTI ? MULTI_AUSDRUCK_MAX : SUCH_BEGRIFF_MAX;
}

void CCmdSuchBasis::Art_Wechseln(int art) {
    if (art < 0 || art >= static_cast<int>(m_arten.size())) return;
    // The order matters: the text is saved while suchart still names the old kind, and loaded only
    // after the switch. Reversed, the old term would end up in the new kind's slot.
    Save_SuchBegriff(m_begriff, false);
    suchart = art;
    Load_SuchBegriff(m_begriff, false);
    // A kind without a term shows none.
    if (art >= SUCHBEGRIFF_ANZ) m_begriff.clear();
    m_art = art;
}

bool CCmdSuchBasis::Multi_String() {
    // A cancelled dialog leaves kind and term as they were. After OK both the remembered kind and
    // the form's kind become multi, so that a later Merken stores the expression in the right
    // slot.
    if (!Get_MultiString(m_begriff)) return false;
    suchart = SUCHART_MULTI;
    m_art = SUCHART_MULTI;
    return true;
}

void CCmdSuchBasis::Merken() {
    // The kind itself is not written here because Art_Wechseln has already set it. suchnot is left
    // to the derived classes, since not all of them remember it.
    Save_SuchBegriff(m_begriff, false);
    suchspalten = m_spalten;
    suchalle = m_alle ? 1 : 0;
    suchpattern = m_pattern ? 1 : 0;
    suchreverse = m_reverse ? 1 : 0;
    casesensitive = m_gross ? 1 : 0;
    autofindreset = m_reset ? 1 : 0;
}

char16_t CCmdSuchBasis::Bereich(bool selenoch) const {
    // The marked area is used only while a selection still exists at the time of the command; if
    // it has gone in the meantime, the command covers the whole area.
    return m_bereich == 1 && selenoch ? markarea[0] : wholearea[0];
}

CCmdSuchBasis::Woerter CCmdSuchBasis::Optionswoerter() const {
    return {Wort(m_alle, u"All"), Wort(m_pattern, u"Pattern"), Wort(m_reverse, u"Reverse"),
            Wort(m_ungleich, u"Not")};
}

std::u16string CCmdSuchBasis::Spaltenteil() const {
    // Columns 1-10 become ":1-10:"; an empty field gives nothing rather than an empty pair of
    // colons.
    return m_spalten.empty() ? std::u16string() : u":" + m_spalten + u":";
}

std::optional<std::u16string> CCmdSuchBasis::Operand() const {
    // Kinds other than the two strings go in as typed, a length or file name for instance. A
    // string gets L'..' with m_gross set and V'..' without; for hex the prefix is X and the case
    // option has no effect.
    if (!Ist_String(m_art)) return m_begriff;
    return Quote(m_begriff, false, m_art == SUCHART_HEXA, m_gross ? 1 : 0);
}

// ---- Search ----

CCmdSuchen::CCmdSuchen(bool sele) {
    Init(sele);
}

void CCmdSuchen::Merken() {
    CCmdSuchBasis::Merken();
    suchnot = m_ungleich ? 1 : 0;
}

std::optional<std::u16string> CCmdSuchen::Kommando(int /*knopf*/, bool selenoch) const {
    const char16_t b = Bereich(selenoch);
    // Hit marks cannot be searched for with this command, so the kind is refused with a message
    // before an operand is built.
    if (m_art == SUCHART_TREFFER) {
        Meld_ERRNr(MELD_3409);
        return std::nullopt;
    }
    const auto op = Operand();
    if (!op) return std::nullopt;
    const auto [alle, pattern, reverse, nicht] = Optionswoerter();
    switch (m_art) {
    case SUCHART_MULTI:
        return Str_Format(u"ON %c Search %s %s %s %s %s", b, alle, pattern, reverse, nicht, *op);
    case SUCHART_DATEI:
        return Str_Format(u"ON %c Search %s %s %s %s (%s)", b, alle, pattern, reverse, nicht, *op);
    case SUCHART_LAENGE:
        return Str_Format(u"ON %c Find Length %s", b, *op);
    // Empty records are found as records of length 0; the operand is not used.
    case SUCHART_LEER:
        return Str_Format(u"ON %c Find Length 0", b);
    // Char and hex strings end up here. This is the one form with a column part of its own; a
    // multi expression carries columns inside its conditions.
    default:
        return Str_Format(u"ON %c %s Find %s %s %s %s %s", b, Spaltenteil(), alle, pattern, reverse, nicht,
                          *op);
    }
}

// ---- Replace ----

CCmdErsetzen::CCmdErsetzen(bool sele) {
    // Only a string can be replaced.
    if (suchart > SUCHART_HEXA) suchart = SUCHART_CHAR;
    // Init fills the list with all seven kinds. It has to be cleared before the next call, which
    // would otherwise leave it alone, and is then filled with the two string kinds.
    Init(sele);
    m_arten.clear();
    m_art = Fill_SuchArtCombo(m_arten, true, false);
    Load_SuchBegriff(m_ersetz, true);
    m_ersetzart = Fill_SuchArtCombo(m_ersetzarten, true, true);
}

// Same order as Art_Wechseln, save, switch, load, but for the replace term and ersetzart; the
// search term stays untouched.
void CCmdErsetzen::Ersetzart_Wechseln(int art) {
    if (art < 0 || art >= static_cast<int>(m_ersetzarten.size())) return;
    Save_SuchBegriff(m_ersetz, true);
    ersetzart = art;
    Load_SuchBegriff(m_ersetz, true);
    m_ersetzart = art;
}

void CCmdErsetzen::Merken() {
    CCmdSuchBasis::Merken();
    Save_SuchBegriff(m_ersetz, true);
}

std::optional<std::u16string> CCmdErsetzen::Kommando(int knopf, bool selenoch) const {
    // Indexed by m_position: 0 changes the string found, 1 and 2 change prefix or suffix, 3 and 4
    // insert one. All five take the same arguments in the same order, which a new entry must keep.
    static constexpr const char16_t* FORMATE[] = {
        u"ON %c %s Change %s %s %s %s %s To %s",
        u"ON %c %s Find   %s %s %s %s %s Change Prefix %s",
        u"ON %c %s Find   %s %s %s %s %s Change Suffix %s",
        u"ON %c %s Find   %s %s %s %s %s Insert Prefix %s",
        u"ON %c %s Find   %s %s %s %s %s Insert Suffix %s",
    };
    if (!Ist_String(m_art)) {
        Meld_ERRNr(MELD_3409);
        return std::nullopt;
    }
    const auto op = Operand();
    if (!op) return std::nullopt;
    // Mode 2 gives the replacement no V or L prefix, so ab becomes 'ab'. Unlike in the search
    // term, the second quote character is not doubled.
    const auto ersetz = Quote(m_ersetz, true, m_ersetzart == SUCHART_HEXA, 2);
    if (!ersetz) return std::nullopt;
    const int pos = m_position >= 0 && m_position <= 4 ? m_position : 0;
    // Every button but the one for replacing all adds Query.
    return Str_Format(FORMATE[pos], Bereich(selenoch), Spaltenteil(), Wort(m_alle, u"All"),
                      Wort(m_pattern, u"Pattern"), Wort(m_reverse, u"Reverse"),
                      Wort(knopf != IDC_ALLE_ERSETZEN, u"Query"), *op, *ersetz);
}

// ---- Search and copy ----

CCmdSuchKopieren::CCmdSuchKopieren(bool sele) {
    Init(sele);
    // No area is left out, so the list index equals the area number and kopierziel can be
    // remembered as either.
    m_ziele = Fill_ArbCombo(kopierziel, nullptr, -1);
    m_ziel = kopierziel >= 0 && kopierziel < static_cast<int>(m_ziele.size()) ? kopierziel : 0;
    m_kopierart = kopierart >= 0 && kopierart <= 7 ? kopierart : 0;
}

void CCmdSuchKopieren::Merken() {
    CCmdSuchBasis::Merken();
    suchnot = m_ungleich ? 1 : 0;
    kopierart = m_kopierart;
    kopierziel = m_ziel;
}

std::optional<std::u16string> CCmdSuchKopieren::Kommando(int knopf, bool selenoch) const {
    // Empty records are refused as a kind to copy, whereas hits are allowed here, unlike in the
    // plain search.
    if (m_art == SUCHART_LEER) {
        Meld_ERRNr(MELD_3409);
        return std::nullopt;
    }
    const auto op = Operand();
    if (!op) return std::nullopt;
    const char16_t b = Bereich(selenoch);
    // The entry "(3) Title" yields the operand "(3)"; an index outside the list yields an empty
    // one.
    const std::u16string ziel = m_ziel >= 0 && m_ziel < static_cast<int>(m_ziele.size())
                                    ? ArbCombo_Nummer(m_ziele[static_cast<size_t>(m_ziel)])
                                    : std::u16string();
    const int art = m_kopierart >= 0 && m_kopierart <= 7 ? m_kopierart : 0;
    const char16_t* wort = KOPIERWORTE[art];
    // A number left in the field is passed on only while the field is in use for the chosen copy
    // word.
    const std::u16string nr = ZeilenNr_Frei() ? m_zeilennr : std::u16string();
    const auto [alle, pattern, reverse, nicht] = Optionswoerter();
    const auto* frage = Wort(knopf != IDC_ALLE_KOPIEREN, u"Query");
    switch (m_art) {
    case SUCHART_MULTI:
        return Str_Format(u"ON %c Search %s %s %s %s %s %s Copy To %s %s %s", b, alle, pattern, reverse,
                          nicht, frage, *op, ziel, wort, nr);
    case SUCHART_DATEI:
        return Str_Format(u"ON %c Search %s %s %s %s %s (%s) Copy To %s %s %s", b, alle, pattern, reverse,
                          nicht, frage, *op, ziel, wort, nr);
    case SUCHART_LAENGE:
        return Str_Format(u"ON %c Find %s Length %s Copy To %s %s %s", b, frage, *op, ziel, wort, nr);
    case SUCHART_TREFFER:
        // Marked records need no term, so the operand does not appear in the command.
        return Str_Format(u"ON %c Find %s Mark Copy To %s %s %s", b, frage, ziel, wort, nr);
    default:
        return Str_Format(u"ON %c %s Find   %s %s %s %s %s %s Copy To %s %s %s", b, Spaltenteil(), alle,
                          pattern, reverse, nicht, frage, *op, ziel, wort, nr);
    }
}

// ---- Search and delete ----

CCmdSuchLoeschen::CCmdSuchLoeschen(bool sele) {
    Init(sele);
    m_loeschart = loeschart >= 0 && loeschart <= 3 ? loeschart : 0;
}

// Any delete kind other than 0 works on a string, so it is refused with a message for the kinds
// that have none.
bool CCmdSuchLoeschen::Loeschart_Pruefen() const {
    if (m_loeschart == 0 || Ist_String(m_art)) return true;
    Meld_ERRNr(MELD_3224);
    return false;
}

void CCmdSuchLoeschen::Merken() {
    // The delete dialog keeps its "ungleich" to itself.
    CCmdSuchBasis::Merken();
    loeschart = m_loeschart;
}

std::optional<std::u16string> CCmdSuchLoeschen::Kommando(int knopf, bool selenoch) const {
    // Indexed by m_loeschart: 0 deletes what Find selects, 1 deletes the string itself, 2 and 3 a
    // prefix or suffix. The argument order is the same in all four.
    static constexpr const char16_t* FORMATE[] = {
        u"ON %c %s Find   %s %s %s %s %s %s Delete",
        u"ON %c %s Delete %s %s %s %s %s %s",
        u"ON %c %s Find   %s %s %s %s %s %s Delete Prefix",
        u"ON %c %s Find   %s %s %s %s %s %s Delete Suffix",
    };
    // The formats for the non-string kinds below ignore m_loeschart. This check ensures that it is
    // 0 when they are used, so the user's choice is not silently dropped.
    if (!Loeschart_Pruefen()) return std::nullopt;
    const auto op = Operand();
    if (!op) return std::nullopt;
    const char16_t b = Bereich(selenoch);
    const auto [alle, pattern, reverse, nicht] = Optionswoerter();
    const auto* frage = Wort(knopf != IDC_ALLE_LOESCHEN, u"Query");
    switch (m_art) {
    case SUCHART_MULTI:
        return Str_Format(u"ON %c Search %s %s %s %s %s %s Delete", b, alle, pattern, reverse, nicht, frage,
                          *op);
    case SUCHART_DATEI:
        return Str_Format(u"ON %c Search %s %s %s %s %s (%s) Delete", b, alle, pattern, reverse, nicht, frage,
                          *op);
    case SUCHART_LAENGE:
        return Str_Format(u"ON %c Find %s Length %s Delete", b, frage, *op);
    case SUCHART_LEER:
        return Str_Format(u"ON %c Find %s Empty Records Delete", b, frage);
    case SUCHART_TREFFER:
        return Str_Format(u"ON %c Find %s Mark Delete", b, frage);
    default: {
        const int art = m_loeschart >= 0 && m_loeschart <= 3 ? m_loeschart : 0;
        return Str_Format(FORMATE[art], b, Spaltenteil(), alle, pattern, reverse, nicht, frage, *op);
    }
    }
}

// ---- Multi-String ----

CCmdSuchWeitereBed::CCmdSuchWeitereBed()
    : m_ops{u"=", u"!=", u"<", u">"}, m_verkns{Get_ResString(MELD_3155), Get_ResString(MELD_3156),
                                               Get_ResString(MELD_3157)} {}

// Reads the remembered multi expression from left to right into rows: optional columns, optional
// operator, quoted term, connector. With ' as the quote character, :1-5:-'abc',X'41' gives a first
// row with columns 1-5, op 1, term 'abc' and verkn 0, and a second row with X'41'. Rows read
// before an error are kept.
void CCmdSuchWeitereBed::Split_MultiString(bool bericht) {
    m_zeilen = {};
    const std::u16string& t = Prog_Objekte().suchbegriff[SUCHART_MULTI];
    const char16_t q = quotezeichen[0];
    size_t i = 0;
    bool fehler = false;
    for (int z = 0; z < MULTI_ZEILEN && i < t.size(); ++z) {
        Zeile zeile;
        if (t[i] == u':') {
            const size_t ende = t.find(u':', i + 1);
            if (ende == std::u16string::npos) {
                fehler = true;
                break;
            }
            zeile.spalten = t.substr(i + 1, ende - i - 1);
            i = ende + 1;
        }
        if (i < t.size()) {
            if (t[i] == u'-')
                zeile.op = 1;
            else if (t[i] == u'<')
                zeile.op = 2;
            else if (t[i] == u'>')
                zeile.op = 3;
            // Equality has no sign in the text, so the position moves on only when an operator was
            // found.
            if (zeile.op) ++i;
        }
        // The term: from its quote (or X') to the closing quote, a doubled one inside.
        const size_t anf = i;
        char16_t zu = 0;
        if (i < t.size() && t[i] == q) {
            zu = q;
            ++i;
        } else if (i + 1 < t.size() && (t[i] == u'X' || t[i] == u'x') && t[i + 1] == u'\'') {
            // A hex term always closes with an apostrophe, whatever the configured quote character
            // is.
            zu = u'\'';
            i += 2;
        } else {
            fehler = true;
            break;
        }
        bool geschlossen = false;
        while (i < t.size()) {
            if (t[i] == zu) {
                // A doubled quote belongs to the term: in 'it''s' the pair is skipped and the last
                // quote closes it.
                if (i + 1 < t.size() && t[i + 1] == zu) {
                    i += 2;
                    continue;
                }
                ++i;
                geschlossen = true;
                break;
            }
            ++i;
        }
        if (!geschlossen) {
            fehler = true;
            break;
        }
        zeile.begriff = t.substr(anf, i - anf);
        // Stored before the connector is looked at, so an unknown connector loses only the text
        // behind this row.
        m_zeilen[static_cast<size_t>(z)] = zeile;
        if (i == t.size()) return;
        int verkn = -1;
        for (int v = 0; v < 3; ++v)
            if (t[i] == MULTI_VERKN[v]) verkn = v;
        if (verkn < 0) {
            fehler = true;
            break;
        }
        m_zeilen[static_cast<size_t>(z)].verkn = verkn;
        ++i;
    }
    // Text left over: more than eleven conditions, or one that does not read.
    if ((fehler || i < t.size()) && bericht) Meld_ERRNr(MELD_3257);
}

// The counterpart of Split_MultiString. The first row without a term ends the expression, and rows
// behind it are ignored even when filled.
std::u16string CCmdSuchWeitereBed::Ausdruck() const {
    std::u16string ausdruck;
    bool verknuepft = false;
    for (int z = 0; z < MULTI_ZEILEN; ++z) {
        const Zeile& r = m_zeilen[static_cast<size_t>(z)];
        if (r.begriff.empty()) break;
        std::u16string teil;
        if (!r.spalten.empty()) teil = u":" + r.spalten + u":";
        teil += MULTI_OPS[r.op >= 0 && r.op <= 3 ? r.op : 0];
        if (Schon_Gequotet(r.begriff)) {
            teil += r.begriff;
        } else {
            // A quote inside must not end the term early.
            String_Quote(teil, r.begriff);
        }
        // A row that would exceed the limit is left out whole together with all later ones, so the
        // expression never ends inside a term.
        if (ausdruck.size() + teil.size() > MULTI_AUSDRUCK_MAX) break;
        ausdruck += teil;
        verknuepft = false;
        // The connector is written before it is known whether another row follows, and verknuepft
        // remembers that it is still open. With 'abc' and an empty second row the text is first
        // 'abc', and loses its comma after the loop.
        if (z < MULTI_ZEILEN - 1) {
            ausdruck += MULTI_VERKN[r.verkn >= 0 && r.verkn <= 2 ? r.verkn : 0];
            verknuepft = true;
        }
    }
    if (verknuepft) ausdruck.pop_back();
    return ausdruck;
}

bool Get_MultiString(std::u16string& begriff) {
    // The split reads the remembered multi term, not begriff. Saving first makes text typed under
    // the multi kind reach it; under another kind the text goes to that kind's slot and the last
    // multi expression is shown.
    Save_SuchBegriff(begriff, false);
    CCmdSuchWeitereBed dlg;
    // Text that cannot be read is reported, but the dialog still opens with the rows read so far.
    dlg.Split_MultiString(true);
    if (dlg.DoModal() != kalw::ID_OK) return false;
    begriff = dlg.Ausdruck();
    return true;
}
