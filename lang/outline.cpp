// The outline builder and the pieces its parsers share (see outline.h).
#include "lang/outline.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/outlinehaken.h"
#include "interp/msgpump.h"
#include "lang/klammer.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <new>

// Builds the outline of a work area. Outline_Aufbau picks a parser by the area's language; the
// helpers here give parsers the records in Unicode and upper case, keep labels by name and attach
// references to them. Results take one of two paths: nodes in an OutlineModell, which is handed to
// the registered display after a successful parse, or numbered events sent through the document.
// outlineplugnr numbers those events and restarts with each build that reaches a parser. A parse
// can be stopped by waiting input, and its result is then dropped.
int outlineplugnr = OUTLINE_PLUGINSTART;

namespace {

constexpr size_t NAMEMAX = 129; // label, group and reference names

OutlineAnzeige* anzeige = nullptr;

// Longer names are cut, not refused, so two names that differ only after character 129 count as
// the same.
std::u16string_view Kurz(std::u16string_view s) {
    return s.substr(0, NAMEMAX);
}

int Sprachart(const CKalDoc* doc) {
    // The range check protects the table access below: languages count from 1, table entries from
    // 0.
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return SHLART_KEINE;
    return Syhili_SprachTab[doc->m_sprache - 1].kind;
}

// Runs the parser of the language kind; 2 for a kind without outline.
int Parsen(int art, OutlineModell* modell, CKalDoc* doc, int abbrechbar) {
    switch (art) {
    case SHLART_COBOL:
        return Outline_Cobol(modell, doc, abbrechbar);
    case SHLART_SDF:
        return Outline_Sdf(modell, doc, abbrechbar);
    case SHLART_ASS:
        return Outline_Assembler(modell, doc, abbrechbar);
    case SHLART_CPP:
        // Takes no model and returns 2, so Outline_Aufbau ends such a build as one without an
        // outline.
        return Outline_CppStruktur(doc, abbrechbar);
    default:
        return 2;
    }
}

// The flag that says a build runs, set for the whole of it.
struct Laufmarke {
    Laufmarke() { outlinelaeuft = 1; }
    ~Laufmarke() { outlinelaeuft = 0; }
    // A copy would clear outlinelaeuft in its destructor while the build is still running.
    Laufmarke(const Laufmarke&) = delete;
    Laufmarke& operator=(const Laufmarke&) = delete;
};

// The initializer runs for its side effect: it registers Outline_Aufbau as the hook during static
// initialization, and the comma operator supplies the value true.
[[maybe_unused]] const bool haken = (Set_OutlineAufbau(&Outline_Aufbau), true);

} // namespace

// ---- model ----

void OutlineModell::Leeren() {
    // Node 0 is the root and must exist before Neu is called, because Neu refuses a parent outside
    // knoten.
    knoten.assign(1, Outline_Knoten{});
    knoten[0].nosort = OUTLINE_KEINSORT;
    texte.clear();
    eintraege = 0;
}

std::u16string_view OutlineModell::Name(int32_t i) const {
    const Outline_Knoten& k = knoten[static_cast<size_t>(i)];
    // The view points into texte; a later Neu may reallocate that string and leave the view
    // dangling.
    return std::u16string_view(texte).substr(k.namanf, k.namlen);
}

std::u16string_view OutlineModell::Extra(int32_t i) const {
    const Outline_Knoten& k = knoten[static_cast<size_t>(i)];
    return std::u16string_view(texte).substr(k.extraanf, k.extralen);
}

// Appends a node as the last child of vater and returns its index, or -1 for a bad parent or lack
// of memory. The links are set only after push_back succeeded, so a failure leaves the tree as it
// was; at most some unreferenced text remains in texte.
int32_t OutlineModell::Neu(std::u16string_view name, int32_t vater, int bild, int32_t zeile, int unterart,
                           std::u16string_view extra) {
    if (vater < 0 || static_cast<size_t>(vater) >= knoten.size()) return -1;
    try {
        Outline_Knoten k;
        k.vater = vater;
        // Nodes hold offsets, which stay valid when texte grows. With 10 characters stored, a name
        // of 5 and an extra of 3 get namanf 10 and extraanf 15, and texte ends at 18.
        k.namanf = static_cast<uint32_t>(texte.size());
        k.namlen = static_cast<uint32_t>(name.size());
        texte.append(name);
        k.extraanf = static_cast<uint32_t>(texte.size());
        k.extralen = static_cast<uint32_t>(extra.size());
        texte.append(extra);
        k.zeile = zeile;
        k.unterart = static_cast<int16_t>(unterart);
        k.bild = static_cast<int16_t>(bild);
        knoten.push_back(k);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const auto neu = static_cast<int32_t>(knoten.size() - 1);
    // Fetched only now, since push_back may have moved the nodes. letztes lets a child be appended
    // without walking its siblings, which keep the order of insertion.
    Outline_Knoten& v = knoten[static_cast<size_t>(vater)];
    if (v.letztes >= 0)
        knoten[static_cast<size_t>(v.letztes)].naechstes = neu;
    else
        v.erstes = neu;
    v.letztes = neu;
    return neu;
}

void OutlineModell::Platz(const CKalDoc* doc) {
    const auto saetze = static_cast<size_t>(std::max<int64_t>(doc ? doc->m_liste.satzanz : 0, 0));
    try {
        // Only a reservation: 1000 records make room for 1064 further nodes and 32000 further
        // characters. Failure is ignored because Neu handles lack of memory itself.
        knoten.reserve(knoten.size() + saetze + 64);
        texte.reserve(texte.size() + saetze * 32);
    } catch (const std::bad_alloc&) {
    }
}

// ---- reading the records ----

Outline_SatzLeser::Outline_SatzLeser(CKalDoc* doc, int abbrechbar, int min, int max,
                                     std::initializer_list<int> listarten, size_t listspalte)
    : m_doc(doc), m_abbrechbar(abbrechbar), m_min(min), m_max(max), m_listspalte(listspalte),
      m_gang(doc, doc->m_liste.erstsatz) {
    // Turns on listing mode when the area's listart is one of those the parser names; Naechster
    // then reads only the listing's range and cuts off its leading columns.
    for (const int a : listarten)
        liste = liste || doc->m_sprachstand.listart == a;
}

// Must succeed before the first Naechster, which passes bare buffer pointers and so relies on the
// size set here.
bool Outline_SatzLeser::Bereit() {
    try {
        const size_t n = static_cast<size_t>(std::max(satzpuflen, m_max)) + 2;
        m_text.resize(n);
        m_gross.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Delivers the next record that passes the filters: 1 with text, gross and zeile set, 0 at the
// end, OUTLINE_ABGEBROCHEN when input waits. text and gross are views into buffers that the next
// call overwrites, so a parser must copy what it wants to keep.
int Outline_SatzLeser::Naechster() {
    const DokSprachStand& st = m_doc->m_sprachstand;
    for (;;) {
        if (!m_gang.Weiter()) return 0;
        // Typed input stops the parse before the record: the user must not wait for a refresh.
        if (m_abbrechbar && Msg_Pump(3)) return OUTLINE_ABGEBROCHEN;
        const SatzKopf& k = m_gang.Kopf();
        const int n = k.laenge;
        if (n < m_min || n > m_max) continue;
        const auto z = static_cast<uint32_t>(k.zeilnum);
        if (liste && !(z > static_cast<uint32_t>(st.listbeg) && z < static_cast<uint32_t>(st.listend)))
            continue;
        // Such a record has nothing behind the listing columns, and remove_prefix below needs a
        // view at least m_listspalte long.
        if (liste && static_cast<size_t>(n) <= m_listspalte) continue;
        Get_SatzText(m_gang.Satz(), m_doc, m_text.data());
        if (m_doc->m_format.code != codeunicode) {
            // codefehler is saved and restored so that converting records for the outline does not
            // change the error state others see.
            const int fehler = codefehler;
            Conv_Code(m_text.data(), n, codeunicode, m_doc->m_format.code);
            codefehler = fehler;
        }
        Conv_UpperUni(m_gross.data(), m_text.data(), n);
        text = std::u16string_view(m_text.data(), static_cast<size_t>(n));
        gross = std::u16string_view(m_gross.data(), static_cast<size_t>(n));
        if (liste) {
            text.remove_prefix(m_listspalte);
            gross.remove_prefix(m_listspalte);
        }
        zeile = k.zeilnum;
        return 1;
    }
}

// Finds the first two blank-separated words as start and length and returns how many there are. "
// AB CDE F" gives {2,2} and {5,3}; entries of w beyond the returned count are left untouched.
int Outline_Woerter(std::u16string_view t, Outline_Wort w[2]) {
    int anz = 0;
    size_t i = 0;
    while (anz < 2) {
        while (i < t.size() && t[i] == u' ')
            ++i;
        if (i >= t.size()) break;
        const size_t a = i;
        while (i < t.size() && t[i] != u' ')
            ++i;
        w[anz++] = {a, i - a};
    }
    return anz;
}

// ---- label and group lists ----

std::u16string Outline_LabelListe::Schluessel(std::u16string_view name) {
    // Index and searches must both use this key; it makes names compare without regard to case and
    // within the length limit.
    std::u16string s(Kurz(name));
    for (char16_t& c : s)
        c = Gross_Uni(c);
    return s;
}

void Outline_LabelListe::Leeren() {
    eintraege.clear();
    index.clear();
}

Outline_Label* Outline_LabelListe::Suchen(std::u16string_view name) {
    return const_cast<Outline_Label*>(static_cast<const Outline_LabelListe*>(this)->Suchen(name));
}

const Outline_Label* Outline_LabelListe::Suchen(std::u16string_view name) const {
    auto [a, e] = index.equal_range(Schluessel(name));
    const Outline_Label* erstes = nullptr;
    size_t erstnr = 0;
    for (auto it = a; it != e; ++it)
        if (!erstes || it->second < erstnr) {
            erstes = &eintraege[it->second];
            erstnr = it->second;
        }
    return erstes;
}

bool Outline_LabelListe::Anhaengen(Outline_Label l) {
    try {
        l.name = std::u16string(Kurz(l.name));
        index.emplace(Schluessel(l.name), eintraege.size());
        eintraege.push_back(std::move(l));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32_t Outline_NeuKnoten(OutlineModell& modell, std::u16string_view name, int32_t vater, int bild,
                          int32_t zeile, CKalDoc*, int unterart, std::u16string_view extra) {
    return modell.Neu(name, vater, bild, zeile, unterart, extra);
}

int Outline_PluginEintrag(std::u16string_view text, int vater, int32_t zeile, CKalDoc* doc, int art) {
    // Counts up before use, so the first entry of a build gets OUTLINE_PLUGINSTART + 1. Parsers
    // can pass the number back as vater of later entries.
    const int nr = ++outlineplugnr;
    if (doc) doc->Plugin_AddOutline(nr, vater, zeile, art, text);
    return nr;
}

void Outline_NeuLabel(std::u16string_view name, Outline_LabelListe& liste, int32_t knoten, int plugnr,
                      bool baummodus, int32_t zeile) {
    Outline_Label l;
    l.name = std::u16string(Kurz(name));
    // A label leads either to a tree node or to an event number. The unused one gets -1 or 0, and
    // Outline_RefSatz skips labels whose node is negative.
    l.knoten = baummodus ? knoten : -1;
    l.plugnr = baummodus ? 0 : plugnr;
    l.zeile = zeile;
    liste.Anhaengen(std::move(l));
}

Outline_Label* Outline_SucheGruppe(std::u16string_view name, Outline_LabelListe& liste) {
    return liste.Suchen(name);
}

// ---- references ----

Ref_Eintrag* Ref_SucheEintrag(std::u16string_view name, CKalDoc* doc) {
    if (!doc || !doc->m_outline.m_refliste) return nullptr;
    const std::u16string such = Outline_LabelListe::Schluessel(name);
    for (Ref_Eintrag& r : *doc->m_outline.m_refliste)
        if (Outline_LabelListe::Schluessel(r.name) == such) return &r;
    return nullptr;
}

void Ref_NeuEintrag(std::u16string_view name, CKalDoc* doc) {
    // An empty name or one already listed, compared by key, leaves both the list and m_outlinealt
    // alone.
    if (!doc || name.empty() || Ref_SucheEintrag(name, doc)) return;
    try {
        auto& liste = doc->m_outline.m_refliste;
        if (!liste) liste = std::make_unique<std::vector<Ref_Eintrag>>();
        liste->push_back(Ref_Eintrag{std::u16string(Kurz(name)), 1});
    } catch (const std::bad_alloc&) {
        return;
    }
    doc->m_outlinealt = 1;
}

// Enters one record under the labels it mentions. gross is searched for each name of the reference
// list from column art.ab on, while anzeige is the text shown; each name counts once per record,
// however often it occurs.
void Outline_RefSatz(OutlineModell* modell, CKalDoc* doc, const Outline_LabelListe& labels,
                     std::u16string_view anzeige, std::u16string_view gross, int32_t zeile,
                     const Outline_RefArt& art) {
    if (!doc || !doc->m_outline.m_refliste || gross.size() <= static_cast<size_t>(art.ab)) return;
    for (Ref_Eintrag& r : *doc->m_outline.m_refliste) {
        const std::u16string name = Outline_LabelListe::Schluessel(r.name);
        if (name.empty()) continue;
        // The first occurrence the boundaries allow; the labels are looked at only then.
        size_t pos = gross.find(name, static_cast<size_t>(art.ab));
        // Goes on one character after a refused hit. If grenze refuses a letter in front, "AB" in
        // "XAB AB" is refused at 1 and found at 4, where nach is 0 for the end of the text.
        for (; pos != std::u16string_view::npos; pos = gross.find(name, pos + 1)) {
            const char16_t vor = pos > 0 ? gross[pos - 1] : 0;
            const size_t ende = pos + name.size();
            const char16_t nach = ende < gross.size() ? gross[ende] : 0;
            if (!art.grenze || art.grenze(vor, nach)) break;
        }
        if (pos == std::u16string_view::npos) continue;
        // Every label of that name that another record defined gets the entry.
        bool gemacht = false;
        labels.Alle(name, [&](const Outline_Label& l) {
            // The record that defines the label is not a reference to it.
            if (l.zeile == zeile) return;
            if (modell) {
                if (l.knoten < 0) return;
                if (Outline_NeuKnoten(*modell, anzeige, l.knoten, 230, zeile, doc, art.unterart) < 0) return;
                // Indexed afresh, because the new node may have moved the vector.
                if (r.einmalauf) modell->knoten[static_cast<size_t>(l.knoten)].einmalauf = 1;
            } else {
                Outline_PluginEintrag(anzeige, l.plugnr, zeile, doc, art.plugart);
            }
            gemacht = true;
        });
        // Cleared after the loop, so all labels served by this record get the mark and later
        // records do not set it again.
        if (gemacht) r.einmalauf = 0;
    }
}

// ---- the build ----

void Set_OutlineAnzeige(OutlineAnzeige* a) {
    anzeige = a;
}

OutlineAnzeige* Outline_Anzeige() {
    return anzeige;
}

// Returns 0 when an outline was built, 1 when there is none, and OUTLINE_ABGEBROCHEN when input
// stopped the parse. The model is local, so the display must take what it needs during Einsetzen.
int Outline_Aufbau(CKalDoc* doc, int modus) {
    if (!doc) return 1;
    Laufmarke lauf;
    DokOutline& o = doc->m_outline;
    const int art = Sprachart(doc);
    if (art == SHLART_KEINE || doc->m_liste.satzanz <= 0) {
        o.m_outlineitem = 0;
        o.m_outlinesel = 0;
        return 1;
    }
    outlineplugnr = OUTLINE_PLUGINSTART;
    const bool baum = modus == OUTLINE_BAUM || modus == OUTLINE_NEUAUFBAU;
    // Relies on the order of the mode constants: OUTLINE_NEUAUFBAU and those above it may be
    // interrupted.
    const int abbrechbar = modus >= OUTLINE_NEUAUFBAU ? 1 : 0;
    OutlineAnzeige* a = baum ? anzeige : nullptr;
    // A display that declines gets no further calls in this build.
    if (a && !a->Beginnen(doc)) a = nullptr;
    eingabewartet = 0;
    OutlineModell modell;
    modell.art = art;
    // Without a tree, a tree mode still parses: the C/C++ collection feeds the
    // structure-partner search, and the parse tells whether there is an outline.
    // An aborted parse takes back its events: the host keeps the outline it has.
    const size_t ereignisse = doc->m_ereignisse.ereignis2001.size();
    const int rc = Parsen(art, baum ? &modell : nullptr, doc, abbrechbar);
    if (rc == OUTLINE_ABGEBROCHEN) {
        // The min keeps resize from growing the list: with 12 events before and only 5 now, it
        // stays at 5.
        if (!baum) doc->m_ereignisse.ereignis2001.resize(std::min(ereignisse, doc->m_ereignisse.ereignis2001.size()));
        if (a) a->Abbrechen(doc);
        return OUTLINE_ABGEBROCHEN;
    }
    if (rc == 0) {
        if (a) {
            a->Einsetzen(doc, modell, abbrechbar != 0);
        }
        // A build without the reference pass leaves it to the next idle time.
        if (abbrechbar)
            o.m_refoffen = 0;
        else if (o.m_refliste && !o.m_refliste->empty())
            o.m_refoffen = 1;
        return 0;
    }
    // Reached for every result other than 0 and an abort, so a tree still on display is removed
    // here and the selection reset.
    o.m_refoffen = 0;
    if (a) a->Entfernen(doc);
    o.m_outlineitem = 0;
    o.m_outlinesel = 0;
    return 1;
}
