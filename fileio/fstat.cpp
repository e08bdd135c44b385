// FSTAT: files and folders into a work area, one record per entry, as name,
// path or a fixed-column line with size, attributes, date and time; also the
// listing READ asks for (keywords "RF" and "NF", left in record list 0) and the
// opening of folders from the application ("IN", "IA").
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/strhilf.h"
#include "core/undo.h"
#include "fileio/ads.h"
#include "fileio/fstat.h"
#include "fileio/kdoread.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftvariablen.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "interp/dateihilfen.h"
#include "fileio/zipname.h"
#include "fileio/zipzugriff.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdosort.h"
#include "interp/kdoziel.h"
#include "interp/msgpump.h"
#include "interp/numerierung.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/verzeichnis.h"
#include "fileio/dateiliste.h"

#include <algorithm>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

// Turns a name pattern into listing records and either leaves them for READ or writes them into a
// work area. Kdo_Fstat guards the record length and memory shortage, Fstat_Lauf splits the operand
// and runs the fitting walk, and Ausgabe fills, sorts and shows the target. The walks gather their
// records in FstatLauf; record list 0 is the station between them and the area, so it has to be
// empty before it is filled. dateilauf is 1 during a walk, and the loops end once it is 0. These
// two totals describe the latest walk, one that found nothing included.
int64_t fstatanz = 0, fstatbytes = 0;

namespace {

constexpr int FSTAT_MINSATZ = 520;    // the F line needs 296 characters and room for long names
constexpr size_t FSTAT_MUSTERLEN = 256;
constexpr size_t FSTAT_NAMENSPALTE = 256;
constexpr size_t FSTAT_ZEILE = 296;   // an F or M line whose name fits
// Target when the operand gives no line number; with one, the listing goes into the area the
// command was given in.
constexpr int FSTAT_ZIELARB = 9;
constexpr int32_t FSTAT_START = 10000;
constexpr int FSTAT_PUMPE = 1024; // entries between two looks at the cancel request

// Marks of the listing records (listing-kind byte of the header).
constexpr unsigned char MARK_DATEI = 0;
constexpr unsigned char MARK_VERZLAUF = 1;   // folder or container of the folder pass
constexpr unsigned char MARK_VERZMUSTER = 2; // folder or container of the pattern pass
constexpr unsigned char MARK_BESUCHT = 3;    // folder already descended into: not copied

// Compares only as many characters as wort has, so longer text matches as well and the longer of
// two keywords must be tested first. wort has to be in capitals, since only the text is converted.
bool Wort_Ist(const char16_t* p, std::u16string_view wort) {
    for (size_t i = 0; i < wort.size(); ++i)
        if (Gross_Ascii(p[i]) != wort[i]) return false; // the NUL ends a shorter text
    return true;
}

// One record of the listing as the walk builds it; pfad is the entry's path.
struct ListSatz {
    std::u16string text;
    std::u16string pfad;
    unsigned char mark = MARK_DATEI;
};

// State carried from folder to folder. anzahl counts entries without their stream lines, so it can
// be smaller than saetze.size(). gepumpt also counts entries that do not match, which keeps
// messages flowing during long stretches without a hit.
struct FstatLauf {
    char16_t art = u'F';
    bool ads = false, adso = false;
    std::vector<ListSatz> saetze;
    int64_t anzahl = 0, bytes = 0;
    int gepumpt = 0;
};

bool Passt(std::u16string_view muster, std::u16string_view name) {
    return muster == u"*.*" || Match_Wildcard(muster, name) != 0; // "*.*" also names without a dot
}

// 1234 in width 10 gets six blanks in front. A number with more digits than breite is written in
// full and pushes the columns behind it to the right.
void Rechts(std::u16string& z, int64_t wert, size_t breite) {
    const std::u16string zahl = kalw::Str_Format(u"%I64d", wert);
    if (zahl.size() < breite) z.append(breite - zahl.size(), u' ');
    z += zahl;
}

// Writes the last two decimal digits. A year such as 2024 takes two calls, with 20 and with 2024,
// which give 20 and 24.
void Zwei(std::u16string& z, int wert) {
    z += static_cast<char16_t>(u'0' + wert / 10 % 10);
    z += static_cast<char16_t>(u'0' + wert % 10);
}

// "%-256s %10I64d  %s  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d", local time.
std::u16string Format_Voll(std::u16string_view name, const kalw::DateiInfo& e, int64_t groesse) {
    // A name of up to 256 units and a size of up to ten digits give 296 units: 256 + 1 + 10, then
    // 2 + 5 for the attributes, 2 + 10 for the date and 2 + 8 for the time. A longer name is not
    // cut and shifts the rest.
    std::u16string z;
    z.reserve(std::max(FSTAT_ZEILE, name.size() + 40));
    z += name;
    if (z.size() < FSTAT_NAMENSPALTE) z.append(FSTAT_NAMENSPALTE - z.size(), u' ');
    z += u' ';
    Rechts(z, groesse, 10);
    z += u"  ";
    z += e.attribute & kalw::ATTR_VERSTECKT ? u'H' : u'-';
    z += u'-'; // no system files here
    z += e.attribute & kalw::ATTR_NURLESEN ? u'R' : u'-';
    z += u'-'; // no archive bit here
    z += e.attribute & kalw::ATTR_VERZEICHNIS ? u'D' : u'-';
    z += u"  ";
    kalw::LokalZeit t;
    // A time that cannot be converted, or whose year does not fit four digits, ends up as
    // 00.00.1900 with 00:00:00.
    if (kalw::Zeit_ZuLokal(e.aenderung, t) != 0 || t.jahr < 0 || t.jahr > 9999) t = kalw::LokalZeit{0, 0, 0, 0, 0, 0};
    if (t.jahr == 0) t.jahr = 1900;
    Zwei(z, t.tag);
    z += u'.';
    Zwei(z, t.monat);
    z += u'.';
    Zwei(z, t.jahr / 100);
    Zwei(z, t.jahr);
    z += u"  ";
    Zwei(z, t.stunde);
    z += u':';
    Zwei(z, t.minute);
    z += u':';
    Zwei(z, t.sekunde);
    return z;
}

// Without a slash the whole text is returned. The result points into the argument's buffer, which
// has to outlive it.
std::u16string_view Nach_LetztemSlash(std::u16string_view s) {
    const size_t p = s.rfind(u'/');
    return p == std::u16string_view::npos ? s : s.substr(p + 1);
}

// The stream lines of one entry in the listing's kind.
void Stream_Zeilen(const FstatLauf& l, const std::vector<std::u16string>& zeilen,
                   std::vector<std::u16string>& aus) {
    for (const std::u16string& z : zeilen) {
        // Stream lines are taken apart by position: units 1 to 14 form the field behind the name
        // column, and the path name starts at 15. On a shorter line substr(15) would throw.
        if (z.size() < 15) continue;
        const std::u16string_view pfadname = std::u16string_view(z).substr(15);
        std::u16string s;
        switch (l.art) {
        case u'F':
            s.assign(pfadname);
            if (s.size() < FSTAT_NAMENSPALTE) s.append(FSTAT_NAMENSPALTE - s.size(), u' ');
            // 256 + 14 makes 270 units; the blanks added next bring the line to 296, the length of
            // an ordinary entry line.
            s.append(std::u16string_view(z).substr(1, 14));
            if (s.size() < FSTAT_ZEILE) s.append(FSTAT_ZEILE - s.size(), u' ');
            break;
        case u'M':
            s.assign(Nach_LetztemSlash(pfadname));
            if (s.size() < FSTAT_ZEILE) s.append(FSTAT_ZEILE - s.size(), u' ');
            break;
        case u'L': s.assign(pfadname); break;
        default: s.assign(Nach_LetztemSlash(pfadname)); break;
        }
        aus.push_back(std::move(s));
    }
}

// Einfach is the walk without subfolders. A recursive walk reads each folder twice: Muster keeps
// the matching entries, Verzeichnisse the subfolders to descend into, whatever they are called.
enum class Durchgang { Einfach, Muster, Verzeichnisse };

// One pattern: the entries of verz (empty: the current folder; else ending in
// '/') whose names match namenteil, in the listing's kind.
void Lauf_Muster(FstatLauf& l, const std::u16string& verz, std::u16string_view namenteil, Durchgang d) {
    std::vector<kalw::DateiInfo> eintraege;
    // A folder that cannot be listed adds nothing and reports nothing, so a recursive walk goes on
    // with the remaining ones.
    if (kalw::Verz_List(verz.empty() ? u"." : verz, u"*", eintraege) != 0) return;
    std::vector<std::u16string> streams, streamsaetze;
    for (const kalw::DateiInfo& e : eintraege) {
        if (!dateilauf) break;
        if (++l.gepumpt % FSTAT_PUMPE == 0) Msg_Pump(0);
        const bool verzeichnis = (e.attribute & kalw::ATTR_VERZEICHNIS) != 0;
        if (d == Durchgang::Verzeichnisse) {
            // Only folders are descended into; a link to one could lead back up.
            // Containers would be tried and dropped: they are left out at once.
            if (!verzeichnis || (e.attribute & kalw::ATTR_LINK)) continue;
        } else if (!Passt(namenteil, e.name)) {
            continue;
        }
        std::u16string pfad = verz + e.name;
        // Only regular files are examined as containers. A container is marked like a folder and,
        // like one, left out of the byte total.
        const bool container = !verzeichnis && S_ISREG(e.modus) && Zip_NameTyp(pfad, 1, static_cast<std::u16string*>(nullptr), nullptr) > 0;
        streams.clear();
        streamsaetze.clear();
        if (l.ads || l.adso) {
            long n = 0, b = 0;
            Ads_LeseStreams(pfad, &n, &b, streams);
            // With ADSO an entry without streams is dropped here, before it is counted or stored.
            if (l.adso && n <= 0) continue;
            Stream_Zeilen(l, streams, streamsaetze);
        }
        const int64_t groesse = verzeichnis ? 0 : e.groesse;
        ListSatz s;
        switch (l.art) {
        case u'F': s.text = Format_Voll(pfad, e, groesse); break;
        case u'M': s.text = Format_Voll(e.name, e, groesse); break;
        case u'L': s.text = pfad; break;
        default: s.text = e.name; break;
        }
        // Lauf_Rekursiv descends only into MARK_VERZLAUF. A folder whose name matches the pattern
        // gets a second record from the pattern pass, and the different mark keeps it from being
        // visited twice.
        s.mark = verzeichnis || container
                     ? (d == Durchgang::Verzeichnisse ? MARK_VERZLAUF : MARK_VERZMUSTER)
                     : MARK_DATEI;
        s.pfad = std::move(pfad);
        ++l.anzahl;
        if (!verzeichnis && !container) l.bytes += e.groesse;
        l.saetze.push_back(std::move(s));
        // Stream lines follow their entry with an empty path and the file mark, so the walk does
        // not descend into them and anzahl stays unchanged.
        for (std::u16string& t : streamsaetze)
            l.saetze.push_back(ListSatz{std::move(t), {}, MARK_DATEI});
    }
}

// Breadth-first walk: each folder's pattern pass, then its folder pass; then
// the folders found, in list order.
void Lauf_Rekursiv(FstatLauf& l, const std::u16string& verz, std::u16string_view namenteil) {
    const size_t start = l.saetze.size();
    Lauf_Muster(l, verz, namenteil, Durchgang::Muster);
    if (dateilauf) Lauf_Muster(l, verz, u"*.*", Durchgang::Verzeichnisse);
    // The list grows while it is being read. The index stays valid when push_back moves the
    // records, and size() is asked again each round, so folders found on the way are reached too.
    for (size_t i = start; i < l.saetze.size() && dateilauf; ++i) {
        if (l.saetze[i].mark != MARK_VERZLAUF) continue;
        l.saetze[i].mark = MARK_BESUCHT;
        // This record only led the walk, so it leaves the count. With pattern *.txt, a file a.txt
        // and a folder b holding c.txt, anzahl goes 1, 2, back to 1 and then 2.
        --l.anzahl;
        // The path is built as a copy before more records are appended, because appending can move
        // the vector and leave a reference into it dangling.
        const std::u16string naechstes = l.saetze[i].pfad + u'/';
        Lauf_Muster(l, naechstes, namenteil, Durchgang::Muster);
        if (dateilauf) Lauf_Muster(l, naechstes, u"*.*", Durchgang::Verzeichnisse);
    }
}

// The listing records into record list liste. 0, or 1 when one could not be stored.
int In_SatzListe(std::vector<ListSatz>& saetze, SatzListe* liste) {
    // Undo is off for these temporary records. The earlier value is put back, not simply 0, since
    // undo may have been off already.
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    int rc = 0;
    for (ListSatz& s : saetze) {
        FarRef ref{};
        if (Append_SatzListe(liste, s.text.data(), static_cast<int>(s.text.size()), SATZEND_AREA, &ref)) {
            rc = 1;
            break;
        }
        if (SatzKopf* k = Get_Satz(ref, nullptr)) k->listart = s.mark;
        // The swap gives the string's memory back at once, where clear() could keep the buffer; a
        // long listing is thus not held twice in full.
        std::u16string().swap(s.text); // the store holds it now
    }
    undoaus = undovorher;
    return rc;
}

// Result of Lies_Optionen. A zeilnum of 0 means that no line number was given, which sends the
// listing to FSTAT_ZIELARB.
struct Optionen {
    bool archiv = false, ads = false, adso = false, nf = false, rekursiv = false;
    char16_t art = 0; // 0: none given
    int32_t zeilnum = 0, schritt = FSTAT_START;
};

// The options behind the pattern. 0, or 1 for an invalid one.
int Lies_Optionen(const char16_t* p, CKalDoc* doc, Optionen& o) {
    // The options have a fixed order: archive, line number with step, kind, subfolders, one last
    // keyword. T100(10),L,SUB,NF sets line number and step, then art L, rekursiv and nf.
    if (p[0] == u',' && Gross_Ascii(p[1]) == u'A') {
        o.archiv = true;
        p += 2;
    }
    if (Gross_Ascii(*p) == u'T') ++p;
    if ((*p >= u'0' && *p <= u'9') || *p == u'.') {
        const char16_t* ende = p;
        int32_t schritt = 0;
        const int32_t z = Ausw_Zeilennummer(p, &schritt, &ende, doc, 0);
        if (z <= 0 && ende == p) return 1;
        o.zeilnum = z;
        p = ende;
        if (*p == u'(') {
            const char16_t* e2 = p + 1;
            const int32_t s = Ausw_Zeilennummer(p + 1, nullptr, &e2, doc, 0);
            if (s <= 0) return 1;
            o.schritt = s;
            // Whatever character follows the step is skipped as the closing one, but the end of
            // the text is not passed.
            p = *e2 ? e2 + 1 : e2; // one closing character
        }
        if (o.zeilnum <= 0) return 1;
    }
    const char16_t* q = *p == u',' ? p + 1 : p;
    const char16_t c = Gross_Ascii(*q);
    // An S followed by U begins SUB or SUBDIR and is left for the subfolder test below.
    if (c == u'L' || c == u'M' || c == u'F' || (c == u'S' && Gross_Ascii(q[1]) != u'U')) {
        o.art = c;
        p = q + 1;
    }
    if ((o.art == u'M' || o.art == u'S') && o.archiv) return 1;
    q = *p == u',' ? p + 1 : p;
    // SUBDIR has to come before SUB, which would match its first three letters and leave DIR
    // behind as an invalid option. ADSO stands before ADS for the same reason.
    if (Wort_Ist(q, u"SUBDIR")) {
        o.rekursiv = true, p = q + 6;
    } else if (Wort_Ist(q, u"SUB")) {
        o.rekursiv = true, p = q + 3;
    } else if (Gross_Ascii(*q) == u'R') {
        o.rekursiv = true, p = q + 1;
    }
    if (!*p) return 0;
    q = *p == u',' ? p + 1 : p;
    if (Wort_Ist(q, u"ADSO"))
        o.adso = true;
    else if (Wort_Ist(q, u"ADS"))
        o.ads = true;
    else if (Wort_Ist(q, u"NF"))
        o.nf = true;
    else
        return 1;
    return 0; // nothing after this option is read
}

// The listing into its target area (FSTAT, "IN", "IA").
int Ausgabe(CKalDoc* doc, const char16_t* kdowort, FstatLauf& l, const Optionen& o, bool leeren,
            bool sortieren) {
    const bool fstat = Gross_Ascii(kdowort[0]) == u'F';
    const bool in = std::u16string_view(kdowort) == u"IN";
    // Must yield the same number as in Fstat_Lauf, where the user was asked about overwriting that
    // very area.
    const int zielnr = o.zeilnum > 0 && doc ? doc->m_doknum : FSTAT_ZIELARB;
    // Noted before Create_Arb, after which doktab[zielnr] is filled and a new area could no longer
    // be told from an old one.
    const bool neu = zielnr < 0 || zielnr > ARB_PROTOKOLL || !doktab[zielnr];
    const short vorherfokus = focusdoknum;
    if (in) leeren = true;
    dateilauf = 0;
    if (Create_Arb(zielnr) < 0 || !doktab[zielnr]) return 1;
    CKalDoc* ziel = doktab[zielnr];
    ziel->m_format.code = stdcode < anzcodes ? stdcode : codeansi;
    ziel->m_format.subcode = 0;
    ziel->Set_CodeBlank();
    KdoZiel* view = Get_ErstesZiel(ziel);
    const bool interaktiv = !prozstufe && !batchmodus && !startkdomodus;
    // Only an interactive listing without a kind letter is narrowed; a letter in the operand keeps
    // the lines at full width.
    const bool breit = interaktiv && !o.art && (l.art == u'F' || l.art == u'M');
    if (o.zeilnum <= 0 && !leeren) Arb_NeuNumerieren(ziel, 1, 0);
    if (leeren) {
        Clear_Arb(ziel);
    } else if (breit && view && view->m_kompaktspalte > 0) {
        // The listing shown is compacted: widen it back before new lines join it.
        const int n = view->m_kompaktspalte;
        // For a m_kompaktspalte of 40 the operand becomes 40O&I' '*214; column and blanks add up
        // to 254.
        std::u16string t = kalw::Str_Format(u"%dO&I' '*%d", n, 254 - n);
        Kdo_Aufruf(Kdo_Column, ziel, view, u"COL", t.data(), static_cast<int>(t.size()));
        view->Kompakt_Vergessen();
    }
    SatzListe* liste = Get_SatzListe(0);
    char16_t* puffer = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * (static_cast<size_t>(satzpuflen) + 2)));
    int rc = puffer ? In_SatzListe(l.saetze, liste) : 1;
    if (rc == 0) {
        const unsigned char undovorher = undoaus;
        undoaus = 1;
        rc = Copy_SatzListeInArb(ziel, view ? view->m_viewbit : 1, liste,
                                 o.zeilnum > 0 ? o.zeilnum : FSTAT_START, o.schritt, puffer);
        undoaus = undovorher;
    }
    // Buffer and record list are released before rc is examined, so a failed copy leaves neither
    // behind.
    if (puffer) Mem_FreeTab(puffer);
    Free_SatzKette(liste);
    if (rc) {
        Meld_ERRNr(MELD_3014);
        fehlerflag = 1;
        return 1;
    }
    // The whole target is sorted, as SORT does it, lines it already held included.
    if (sortieren) {
        Sort_Arb(ziel);
    }
    ziel->m_fstatart = l.art;
    // Hands the archive name that Fstat_Lauf stored in doc on to the target; nothing needs copying
    // when both are the same area.
    if (doc && doc != ziel) *ziel->m_ferninfo = *doc->m_ferninfo;
    if (breit) {
        // Has to be 0 before the call, because Kompakt_Dateiliste leaves an area with 1 as it is.
        // The full-width branch sets 1 for that very effect.
        if (fstat) ziel->m_fstatvoll = 0;
        Kompakt_Dateiliste(ziel, view);
    } else if (fstat) {
        ziel->m_fstatvoll = 1;
    }
    if (neu) {
        // With NF the focus stays with the earlier area: a new target gives it back here, and an
        // existing one is not brought to the front.
        if (o.nf && vorherfokus >= 0) Aktiv_Arb(vorherfokus);
    } else if (!o.nf) {
        focusdoknum = static_cast<short>(zielnr);
        ziel->UpdateViews();
        Zeige_ArbFenster(ziel);
    }
    // Both values lie in the range 1 to 5, for which Fstat_Lauf lets a later FSTAT with a line
    // number add lines without asking.
    ziel->m_arbstand.arbart = o.archiv ? 4 : 1;
    ziel->Reset_Modif();
    return 0;
}

// The first letter of kdowort picks the road: F adds the file prefix and asks before overwriting,
// R and N stop once the records are in list 0, and the others go on to Ausgabe. The result is 0 or
// 1, or that of FernCall for a remote name.
int Fstat_Lauf(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    const char16_t modus = Gross_Ascii(kdowort[0]);
    const bool fuerread = modus == u'R' || modus == u'N';
    std::u16string operand(text && laenge > 0 ? std::u16string_view(text, static_cast<size_t>(laenge)) : u"");
    int prefixgeaendert = 0;
    std::u16string muster = u"*.*";
    const char16_t* rest = operand.c_str();
    if (!operand.empty()) {
        if (modus == u'F' && doc) {
            std::u16string mitprefix;
            prefixgeaendert = Prefix_Dateiname(doc, operand, mitprefix);
            operand = mitprefix;
        }
        std::u16string aus(static_cast<size_t>(satzpuflen) + 1, u'\0');
        short auslen = 0;
        const char16_t* ende = nullptr;
        if (Ausw_TextOperand(operand.c_str(), aus.data(), &auslen, &ende, doc, 1, 0) >= 0) {
            aus.resize(static_cast<size_t>(auslen));
            // A remote name leaves here with the whole operand, options included, before they are
            // parsed locally.
            if (Is_FernDatei(aus))
                return FernCall(doc, view, modus == u'F' ? u"TOC" : u"TIC", operand.c_str(),
                                static_cast<int>(operand.size()), 0, prefixgeaendert, 0, 0);
            muster = aus.substr(0, FSTAT_MUSTERLEN);
            rest = ende ? ende : operand.c_str() + operand.size();
        }
    }
    if (muster.size() > 1 && muster.back() == u'/') muster.pop_back(); // the root keeps its '/'
    kalw::DateiInfo info;
    if (muster.find_first_of(u"*?") == std::u16string::npos && kalw::Datei_GetInfo(muster, info) == 0 &&
        (info.attribute & kalw::ATTR_VERZEICHNIS))
        muster += muster.back() == u'/' ? u"*.*" : u"/*.*";
    const size_t slash = muster.rfind(u'/');
    const std::u16string verz = slash == std::u16string::npos ? std::u16string() : muster.substr(0, slash + 1);
    const std::u16string namenteil = slash == std::u16string::npos ? muster : muster.substr(slash + 1);

    Optionen o;
    if (Lies_Optionen(rest, doc, o)) {
        Meld_ERRNr(MELD_3021);
        fehlerflag = 1;
        return 1;
    }
    if (modus == u'R') o.rekursiv = true;
    FstatLauf l;
    l.art = o.art ? o.art : u'F';
    // Across several folders a bare name would not tell where a file lies, so M and S turn into F,
    // which carries the path as L does.
    if (o.rekursiv && l.art != u'L') l.art = u'F';
    l.ads = o.ads;
    l.adso = o.adso;

    const int zielnr = o.zeilnum > 0 && doc ? doc->m_doknum : FSTAT_ZIELARB;
    CKalDoc* ziel = zielnr >= 0 && zielnr <= ARB_PROTOKOLL ? doktab[zielnr] : nullptr;
    bool leeren = false;
    // An existing target is spared the question only when a line number is given and it already
    // holds a listing. After a Yes the area is emptied, even if a line number was given.
    if (modus == u'F' && ziel &&
        !(ziel->m_arbstand.arbart >= 1 && ziel->m_arbstand.arbart <= 5 && o.zeilnum > 0)) {
        if (Frage_ArbUeberschreib(ziel) != kalw::ID_YES) {
            fehlerflag = 1;
            return 1;
        }
        leeren = true;
    }

    SatzListe* liste = Get_SatzListe(0);
    // Set before any walk starts, since the loops would otherwise end at their first entry.
    dateilauf = 1;
    if (o.archiv) {
        if (doc) {
            *doc->m_ferninfo = ZipName{};
            std::copy_n(muster.begin(), std::min<size_t>(muster.size(), ZIPNAME_LEN - 1), doc->m_ferninfo->archiv);
        }
        int anzahl = 0;
        // Zip_ListDir puts its records straight into list 0, while the other walks fill l.saetze;
        // the archive case is therefore treated apart further down.
        Zip_ListDir(muster, liste, &anzahl, l.art);
        l.anzahl = anzahl;
    } else if (o.rekursiv) {
        Lauf_Rekursiv(l, verz, namenteil);
    } else {
        Lauf_Muster(l, verz, namenteil, Durchgang::Einfach);
    }
    fstatanz = l.anzahl;
    fstatbytes = l.bytes;

    if (l.anzahl <= 0) {
        Meld_MSGNr(MELD_3017);
        if (modus == u'I' && ziel) ziel->m_arbstand.arbart = 1;
        dateilauf = 0;
        if (!fuerread) Free_SatzKette(liste);
        fehlerflag = 1;
        return 1;
    }
    // The records stay in list 0 for the reading command, and dateilauf remains 1 on success.
    if (fuerread) {
        if (!o.archiv && In_SatzListe(l.saetze, liste)) {
            Free_SatzKette(liste);
            Meld_ERRNr(MELD_3014);
            fehlerflag = 1;
            return 1;
        }
        return 0;
    }
    // Ausgabe fills list 0 from l.saetze, so the elements move there and the list is emptied;
    // otherwise each of them would arrive twice.
    if (o.archiv) {
        // The archive's elements are already in the list; carry them over as they are.
        for (FarRef r = liste->erstsatz; !Ref_Null(r);) {
            SatzKopf* k = Get_Satz(r, nullptr);
            if (!k) break;
            std::u16string t(static_cast<size_t>(std::max<int16_t>(k->laenge, 0)), u' ');
            if (!t.empty()) Get_SatzText(r, nullptr, t.data());
            const unsigned char mark = k->listart;
            l.saetze.push_back(ListSatz{std::move(t), {}, mark});
            r = Get_NextSatz(r, nullptr, nullptr);
        }
        Free_SatzKette(liste);
    }
    // Lines added at a given number to an area that keeps its content stay where they were put. A
    // plain FSTAT into area 9 is sorted.
    const bool sortieren = !(o.zeilnum > 0 && !leeren && std::u16string_view(kdowort) != u"IN");
    return Ausgabe(doc, kdowort, l, o, leeren, sortieren);
}

} // namespace

// A record length below 520 ends with a message and result 0, before the operand is looked at or
// an area touched.
int Kdo_Fstat(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (maxsatzlen < FSTAT_MINSATZ) {
        Meld_MSG(kalw::Str_Format(Get_ResString(MELD_3234), FSTAT_MINSATZ, maxsatzlen));
        return 0;
    }
    const char16_t modus = Gross_Ascii(kdowort[0]);
    try {
        const int rc = Fstat_Lauf(doc, view, kdowort, text, laenge);
        if (modus != u'R' && modus != u'N') dateilauf = 0;
        return rc;
    } catch (const std::bad_alloc&) {
        // Unwinding frees the strings and vectors of the walk, but not record list 0, which is
        // therefore emptied here. For R and N both the list and dateilauf are left as they are.
        if (modus != u'R' && modus != u'N') {
            dateilauf = 0;
            Free_SatzKette(&satzlisten[0]);
        }
        Meld_ERRNr(MELD_3014);
        fehlerflag = 1;
        return 1;
    }
}
