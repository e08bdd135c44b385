// Directory listings of a work area. Compaction: the name column of a listing
// keeps 257 characters for any name, so the blank columns behind the longest
// name are deleted (DELETE over the whole area, without undo) and the column
// where the rest of each line now begins is kept in m_kompaktspalte, so that a
// later listing into the same area can widen it back first. The mark column of
// a listing is a small file manager: its lines are read, listed, erased.
#include "fileio/dateiliste.h"

#include "commands/dateiname.h"
#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "transfer/fernzugriff.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "fileio/zipzugriff.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "platform/datei.h"
#include "platform/uihost.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/kdohandler.h"
#include "platform/format.h"
#include "interp/kdoziel.h"
#include "interp/markspalte.h"

#include <algorithm>

namespace {

// Turns the lines of a directory listing back into names and acts on the lines the user has
// marked. Dateiliste_Lesen, Dateiliste_Anhaengen and Dateiliste_Datei collect the marks, get the
// name from Dateiliste_Name and pass it to In_Arb, Dateiliste_Fstat or Loesche_Eintrag. Those
// choose their path by the listing's m_arbstand.arbart, which therefore has to be right before
// they are called. A listing made for a line command goes through Kompakt_Neu afterwards. The
// view's m_kompaktspalte links the steps: it is set by compaction and used up when more lines are
// appended.
constexpr int NAME_MIN = 276;   // a line shorter than this has no full name column: nothing is compacted
constexpr int NAME_ENDE = 256;  // last index of the name column
constexpr int LOESCH_BIS = 253; // last column deleted
constexpr int RAUM_MAX = 251;   // compaction only when the longest name ends before this

} // namespace

void Kompakt_Dateiliste(CKalDoc* doc, KdoZiel* view) {
    if (!view) return;
    // Forgotten ahead of the early returns, so a listing that is not compacted now keeps no column
    // from an earlier one.
    view->Kompakt_Vergessen();
    if (!doc || doc->m_fstatvoll || doc->m_liste.satzanz == 0) return;
    auto* puf = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen)));
    if (!puf) return;
    int c = 0;
    bool kurz = false;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r) && !kurz; r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        // Records with a negative length are passed over and do not count as short lines, so they
        // do not stop the compaction.
        if (k->laenge < 0) continue;
        if (k->laenge < NAME_MIN) {
            kurz = true;
            break;
        }
        Get_SatzText(r, doc, puf);
        // Searches backwards for the last character that is not the fill character. The greatest
        // index over all lines ends up in c, so the deletion cuts no name. Index 0 needs no test
        // because c starts there.
        for (int i = NAME_ENDE; i >= 1; --i)
            if (puf[i] != doc->m_format.fuellzeichen) {
                c = std::max(c, i);
                break;
            }
    }
    Mem_FreeTab(puf);
    // With c = 249 the two columns 252 and 253 are still deleted; from c = 250 on the listing
    // stays as it is.
    if (kurz || c + 2 > RAUM_MAX) return;
    // If the longest name ends at index 40, columns 43 to 253 are deleted, 211 in all. Five empty
    // columns remain between that name and the rest of the line, the gap by which Dateiliste_Name
    // finds the end of a name.
    std::u16string text = kalw::Str_Format(u"%s:%d-%d:", wholearea, c + 3, LOESCH_BIS);
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    const int rc = Kdo_Aufruf(Kdo_Delete, doc, view, u"D", text.data(), static_cast<int>(text.size()));
    undoaus = undovorher;
    // Kept only after a successful DELETE, because Dateiliste_Anhaengen inserts columns on the
    // strength of this value.
    if (rc == 0) view->Set_KompaktSpalte(c + 3);
}

// ---- line commands of listings ---------------------------------------------

namespace {

constexpr int ARBART_ZIPELEMENT = 10; // an area that holds one element read from a listing
constexpr int32_t ZEILE_EINS = 10000;

// The answer depends on the view: a line counts as a directory when this view's bit is set in the
// record's mark bits. A missing record gives false.
bool Ist_Verzeichnis(KdoZiel* view, CKalDoc* doc, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    return k && (k->markbits & view->m_viewbit);
}

// A missing record and one without text count as empty too, so callers can skip the line on this
// one test.
bool Beginnt_Leer(CKalDoc* doc, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return true;
    std::u16string t(static_cast<size_t>(k->laenge), u' ');
    Get_SatzText(satz, doc, t.data());
    return t[0] == doc->m_format.fuellzeichen || t[0] == u' ';
}

void Kompakt_Neu(CKalDoc* doc, KdoZiel* view) {
    // FSTAT may have compacted the listing already; compacting twice would lose the column.
    if (view && view->m_kompaktspalte <= 0) Kompakt_Dateiliste(doc, view);
    doc->Reset_Modif();
}

// The element part of a listing line's name into the split name z.
void Zip_Element(std::u16string_view name, ZipName& z) {
    if (Zip_SplitName(name, &z)) return;
    // A line of an archive listing may hold the element alone.
    std::fill(std::begin(z.element), std::end(z.element), 0);
    // At most ZIPNAME_LEN - 1 characters are taken, so a longer name is cut. This step does not
    // write z.archiv.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), ZIPNAME_LEN - 1), z.element);
}

// The named file or folder of a listing line into the area ziel.
void In_Arb(KdoZiel* view, CKalDoc* doc, const FarRef& satz, CKalDoc* ziel, const std::u16string& name) {
    KdoZiel* zielview = Get_ErstesZiel(ziel);
    if (Ist_Verzeichnis(view, doc, satz)) {
        // The target takes over the listing's settings first, since Dateiliste_Fstat reads
        // m_fstatart and arbart from the area it fills, and the compaction reads m_fstatvoll.
        ziel->m_fstatart = doc->m_fstatart;
        ziel->m_fstatvoll = doc->m_fstatvoll;
        ziel->m_arbstand.arbart = doc->m_arbstand.arbart;
        Dateiliste_Fstat(ziel, zielview, name, ZEILE_EINS, 1);
        Kompakt_Neu(ziel, zielview);
        return;
    }
    switch (doc->m_arbstand.arbart) {
    case 1: {
        char16_t pfad[DATEINAME_LEN] = {};
        Copy_FileName(pfad, name.c_str());
        const short vorher = vorwahldoknum;
        // Holds the target's number only while the document is opened. It is restored before ok is
        // tested, so a failed open does not leave it changed.
        vorwahldoknum = ziel->m_doknum;
        const bool ok = ziel->OnOpenDocument(pfad);
        vorwahldoknum = vorher;
        if (!ok) return;
        ziel->SetPathName(pfad);
        Arb_NeuNumerieren(ziel, 0, 0);
        ziel->UpdateViews();
        Zeige_ArbFenster(ziel);
        return;
    }
    case 4: {
        // The name is split into the listing's own m_ferninfo and then copied to the target. A
        // line that holds only the element thus still passes on the archive recorded for the
        // listing.
        Zip_Element(name, *doc->m_ferninfo);
        *ziel->m_ferninfo = *doc->m_ferninfo;
        if (Zip_ReadElement(*ziel->m_ferninfo, ziel, u'M', 0, 0, 0) != 0) return;
        // The value 10 lies outside the range 1 to 5 tested by Is_Dateiliste, so the area with the
        // element is not taken for a listing.
        ziel->m_arbstand.arbart = ARBART_ZIPELEMENT;
        const SatzKopf* l = Get_Satz(ziel->m_liste.letztsatz, ziel);
        // The comparison is unsigned, so a line number that has run into the sign bit counts as
        // too large and also leads to renumbering.
        if (l && static_cast<uint32_t>(l->zeilnum) > static_cast<uint32_t>(ZEILNUM_MAX))
            Arb_NeuNumerieren(ziel, 1, 0);
        ziel->UpdateViews();
        return;
    }
    default: {
        std::u16string q;
        String_Quote(q, name);
        if (FernCall(ziel, zielview, u"READ", q.c_str(), static_cast<int>(q.size()), 0, 0, 0, 0) != 0) return;
        Arb_NeuNumerieren(ziel, 0, 0);
        ziel->UpdateViews();
        Zeige_ArbFenster(ziel);
        return;
    }
    }
}

// Erases the file a line names: 0 when it is gone.
int Loesche_Eintrag(CKalDoc* doc, KdoZiel* view, const std::u16string& name) {
    switch (doc->m_arbstand.arbart) {
    case 1:
        return Loesche_DateiVerz(name, LOESCH_MELDEN | LOESCH_FRAGEN | LOESCH_FEHLTMELDEN);
    case 4: {
        ZipName& z = *doc->m_ferninfo;
        Zip_Element(name, z);
        const std::u16string frage = kalw::Str_Format(Get_ResString(MELD_3394), z.element, z.archiv);
        // Any answer but yes returns 1, which Dateiliste_Datei treats like a failed deletion: the
        // line stays in the listing.
        if (Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) != kalw::ID_YES) return 1;
        return Zip_DeleteElement(z.archiv, z.element);
    }
    default: {
        std::u16string q;
        String_Quote(q, name);
        return FernCall(doc, view, u"ERASE", q.c_str(), static_cast<int>(q.size()), 0, 0, 0, 0);
    }
    }
}

} // namespace

bool Is_Dateiliste(const CKalDoc* doc) {
    return doc && doc->m_arbstand.arbart >= 1 && doc->m_arbstand.arbart <= 5;
}

// The name ends at the first run of five blanks, so single blanks inside it survive: "ab cd", five
// blanks and "12" give "ab cd". Without such a run the whole rest of the line is the name. With
// ziffer set, leading fill characters are skipped first; a line of nothing else gives an empty
// name.
std::u16string Dateiliste_Name(CKalDoc* doc, const FarRef& satz, bool ziffer) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return {};
    std::u16string t(static_cast<size_t>(k->laenge), u' ');
    Get_SatzText(satz, doc, t.data());
    size_t a = 0;
    if (ziffer)
        while (a < t.size() && t[a] == doc->m_format.fuellzeichen)
            ++a;
    const size_t e = t.find(u"     ", a);
    return t.substr(a, e == std::u16string::npos ? std::u16string::npos : e - a);
}

int Dateiliste_Fstat(CKalDoc* doc, KdoZiel* view, std::u16string_view name, int32_t zeilnum, int neu) {
    // Line numbers are held in steps of 10000, so 10000 becomes "1" and 130000 becomes "13".
    const std::u16string zeile =
        kalw::Str_Format(u"%d", static_cast<int>(static_cast<uint32_t>(zeilnum) / 10000));
    std::u16string n(name);
    // The line of ".." lists the parent, the line of "." the folder itself.
    auto letzte_weg = [&n]() {
        const size_t p = n.rfind(u'/');
        n.erase(p == std::u16string::npos ? 0 : p);
    };
    // Tested before the single dot, which would match as well. "/a/b/.." loses "/.." and then
    // "/b", leaving "/a"; "/a/b/." leaves "/a/b".
    if (n.ends_with(u"..")) {
        letzte_weg();
        letzte_weg();
    } else if (n.ends_with(u".")) {
        letzte_weg();
    }
    // "/a/.." has been cut down to nothing by now; an absolute name then stands for the root.
    if (n.empty() && name.starts_with(u"/")) n.assign(1, u'/');
    const char16_t art = doc->m_fstatart ? doc->m_fstatart : u'F';
    const std::u16string rest = zeile + u"(1)" + art;
    std::u16string text;
    bool verzeichnis = false;
    switch (doc->m_arbstand.arbart) {
    case 1: {
        kalw::DateiInfo info;
        // The result is needed again after the command: a name that is not a directory is listed
        // as an archive and changes the kind of the area.
        verzeichnis = kalw::Datei_GetInfo(n, info) == 0 && (info.attribute & kalw::ATTR_VERZEICHNIS);
        if (verzeichnis) {
            String_Quote(text, n + (n.ends_with(u'/') ? u"*.*" : u"/*.*"));
            text += rest;
        } else {
            String_Quote(text, n);
            text += u",A" + rest;
        }
        break;
    }
    case 3:
        String_Quote(text, n);
        // Cuts the last three characters and appends new quotes after (*), so that (*) comes to
        // stand inside the quotes.
        if (text.size() >= 3) text.resize(text.size() - 3);
        text += u"(*)'''" + rest;
        break;
    case 5: {
        const size_t r = n.find(u" R=");
        if (r != std::u16string::npos && (n.compare(r + 3, 1, u"/") == 0 || n.compare(r + 3, 2, u"./") == 0))
            String_Quote(text, n + u"/*");
        else if (n.find(u'(') != std::u16string::npos)
            String_Quote(text, n);
        else
            String_Quote(text, n + u"(*)");
        text += rest;
        break;
    }
    default:
        String_Quote(text, n + u"/*");
        text += rest;
        break;
    }
    const short arbart = doc->m_arbstand.arbart;
    const int rc =
        Kdo_Aufruf(Kdo_Fstat, doc, view, neu ? u"IN" : u"IA", text.data(), static_cast<int>(text.size()));
    // Puts back the kind from before the call, whatever the command has set, since the next test
    // and later line commands go by it.
    doc->m_arbstand.arbart = arbart;
    if (arbart == 1 && !verzeichnis) {
        *doc->m_ferninfo = ZipName{};
        // From here on the area is an archive listing: the archive name is what Zip_Element falls
        // back on for lines that hold the element alone. This happens even when the command
        // returned an error.
        std::copy_n(n.begin(), std::min<size_t>(n.size(), ZIPNAME_LEN - 1), doc->m_ferninfo->archiv);
        doc->m_arbstand.arbart = 4;
    }
    return rc;
}

int Dateiliste_Lesen(KdoZiel* view, CKalDoc* doc) {
    for (const ZeilMarke& m : Mark_Saetze(*view, doc, u"0123456789", true)) {
        const int d = m.zeichen - u'0';
        const std::u16string name = Dateiliste_Name(doc, m.satz, true);
        if (name.empty()) continue;
        CKalDoc* ziel = doktab[d];
        if (ziel) {
            // An area already in use is cleared only after a yes; otherwise the loop goes on with
            // the next marked line.
            if (Frage_ArbUeberschreib(ziel) != kalw::ID_YES) continue; // the line keeps its digit
            Clear_Arb(ziel);
            ziel->UpdateViews();
        } else if (Create_Arb(d) < 0 || !(ziel = doktab[d])) {
            continue;
        }
        // The digit is removed only once the target area is ready, so a line whose area could not
        // be created keeps it as well.
        if (SatzKopf* k = Get_Satz(m.satz, doc)) k->markzeichen = u' ';
        In_Arb(view, doc, m.satz, ziel, name);
    }
    return 0;
}

int Dateiliste_Anhaengen(KdoZiel* view, CKalDoc* doc) {
    for (const ZeilMarke& m : Mark_Saetze(*view, doc, u"A", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        // The mark is already gone at this point, so an A on a line that is not a directory is
        // dropped without effect.
        if (!Ist_Verzeichnis(view, doc, m.satz) || Beginnt_Leer(doc, m.satz)) continue;
        const std::u16string name = Dateiliste_Name(doc, m.satz, false);
        if (view->m_kompaktspalte > 0) {
            // The full name column comes back before the new lines join the listing.
            const int n = view->m_kompaktspalte;
            // Inserts as many blanks as the compaction deleted: for n = 43 that is 254 - 43 = 211,
            // matching columns 43 to 253.
            std::u16string t = kalw::Str_Format(u"%dO&I' '*%d", n, 254 - n);
            Kdo_Aufruf(Kdo_Column, doc, view, u"COL", t.data(), static_cast<int>(t.size()));
            view->Kompakt_Vergessen();
        }
        const SatzKopf* l = Get_Satz(doc->m_liste.letztsatz, doc);
        // Rounds up to the next full step behind the last line: both 120000 and 125000 give
        // 130000. An empty area starts at 10000.
        const int32_t zeile =
            l ? static_cast<int32_t>((static_cast<uint32_t>(l->zeilnum) / 10000 + 1) * 10000) : ZEILE_EINS;
        Dateiliste_Fstat(doc, view, name, zeile, 0);
        Kompakt_Neu(doc, view);
    }
    return 0;
}

int Dateiliste_Datei(KdoZiel* view, CKalDoc* doc) {
    for (const ZeilMarke& m : Mark_Saetze(*view, doc, u"FNEK", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        switch (m.zeichen) {
        case u'F': {
            k->markzeichen = u' ';
            const std::u16string name = Dateiliste_Name(doc, m.satz, false);
            if (name.empty()) break;
            // A negative number means that no area can be had. The message appears, the mark is
            // already cleared, and the remaining lines are still handled.
            const int n = Get_ArbNr(nullptr);
            if (n < 0) {
                Meld_ERRNr(MELD_3008);
                break;
            }
            const short vorher = vorwahldoknum;
            vorwahldoknum = static_cast<short>(n);
            const int rc = Create_Arb(n);
            vorwahldoknum = vorher;
            if (rc < 0 || !doktab[n]) break;
            In_Arb(view, doc, m.satz, doktab[n], name);
            break;
        }
        case u'N': {
            if (k->laenge < 0) break; // a line without text keeps its mark
            k->markzeichen = u' ';
            if (!Ist_Verzeichnis(view, doc, m.satz) || Beginnt_Leer(doc, m.satz)) break;
            Dateiliste_Fstat(doc, view, Dateiliste_Name(doc, m.satz, false), ZEILE_EINS, 1);
            Kompakt_Neu(doc, view);
            return 0; // a new listing: the other marks went with the old one
        }
        case u'E': {
            k->markzeichen = u' ';
            const std::u16string name = Dateiliste_Name(doc, m.satz, false);
            // The line leaves the listing only when the deletion returned 0, so a refused or
            // failed one stays visible, without its mark.
            if (name.empty() || Loesche_Eintrag(doc, view, name) != 0) break;
            // Taken out of the list before it is freed, otherwise its neighbours would still refer
            // to a freed record.
            Unlink_Satz(doc, m.satz);
            Mem_FreeSatz(m.satz, 1, doc);
            break;
        }
        case u'K': {
            if (k->laenge <= 0) break;
            k->markzeichen = u' ';
            const std::u16string name = Dateiliste_Name(doc, m.satz, false);
            // The name is cut to KDOFELD_LEN before the conversion, which works in place on the
            // copy.
            std::u16string feld = name.substr(0, KDOFELD_LEN);
            Conv_Code(feld.data(), static_cast<int>(feld.size()), codeunicode, doc->m_format.code);
            view->Set_KdoFeld(feld);
            doc->UpdateViews();
            // Returns at once with 200 instead of 0, so marks on later lines stay as they are.
            return 200;
        }
        default:
            break;
        }
    }
    return 0;
}
