// Printing of the edit view and the command LIST: the job's options, the page
// table and the layout of one page. A page is laid out from its entry in the
// page table alone, so a preview of page 1 reads one page's records, and a run
// from page n lays out only the pages before it, without output.
#include "view/druck.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/strhilf.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t SEITENMARKE[] = u"<NEW_PAGE>";
constexpr int SEITENMARKE_LEN = 10;
constexpr int NUMMERZELLEN = 10; // the line number "nnnn.nnnn" and a blank
constexpr int KOPFZEILEN = 2;    // rows of the header, and of the footer
constexpr int KOPF_PUNKTE = 90;  // header font: 9 points
constexpr Farbe SCHWARZ = Farbe_RGB(0, 0, 0);
constexpr Farbe WEISS = Farbe_RGB(255, 255, 255);
constexpr int HIMETRIC_ZOLL = 2540; // hundredths of a millimetre per inch
constexpr char16_t LISTOPTIONEN[] = u"nNhHpPxXcClLSsFfAa";
constexpr int LISTOPTIONEN_MAX = 10;
constexpr char16_t DRUCK_HEXZIFFERN[] = u"0123456789ABCDEF";
constexpr int SV_ANZ = 100;

DruckJob job;
DruckPort* port = nullptr;

void Druck_Reset() {
    job = DruckJob();
}
KALW_MODULRESET(RESET_DRUCK, Druck_Reset)

// The global range list and LIST's copy of it; the columns of an entry are
// kept as their index, so the copy may move.
void Bereich_Sichern(ListAuftrag& a) {
    std::copy(std::begin(bereichtab), std::end(bereichtab), std::begin(a.bereiche));
    std::copy(std::begin(spaltentab), std::end(spaltentab), std::begin(a.spalten));
    for (int i = 0; i < BEREICH_MAX; ++i) {
        BereichEintrag& b = a.bereiche[i];
        const bool drin = b.spalten >= std::begin(spaltentab) && b.spalten < std::end(spaltentab);
        a.spaltenindex[i] = drin && b.spaltenanz > 0 ? static_cast<int16_t>(b.spalten - spaltentab) : -1;
        b.spalten = nullptr;
    }
    a.art = bereichart;
    a.anzahl = bereichanz;
    a.spaltenanz = spaltenanz;
    a.sv = svbereich;
}
void Bereich_Laden(const ListAuftrag& a) {
    std::copy(std::begin(a.bereiche), std::end(a.bereiche), std::begin(bereichtab));
    std::copy(std::begin(a.spalten), std::end(a.spalten), std::begin(spaltentab));
    for (int i = 0; i < BEREICH_MAX; ++i)
        bereichtab[i].spalten = a.spaltenindex[i] >= 0 ? spaltentab + a.spaltenindex[i] : nullptr;
    bereichart = a.art;
    bereichanz = a.anzahl;
    spaltenanz = a.spaltenanz;
    svbereich = a.sv;
}

// The printable character of a text character of the area.
char16_t Druckzeichen(char16_t c, const CodeEintrag* code) {
    char16_t u = c;
    if (code && !code->zeichen.empty()) {
        const uint16_t w = code->zeichen[c & 0xFF].unicode;
        u = w == CODE_KEINZEICHEN ? *outnotprintable : static_cast<char16_t>(w);
    }
    return u < 0x20 || (u >= 0x7F && u < 0xA0) ? u' ' : u;
}

// The ruler's character for 0-based column spalte.
char16_t Skalazeichen(int spalte) {
    const int c = spalte + 1;
    if (c % 10 == 0) return static_cast<char16_t>(u'0' + (c / 10) % 10);
    return c % 5 == 0 ? u':' : u'.';
}

// The first character as its EBCDIC byte (the code tables' EBCDIC code).
int Ebcdic_Byte(char16_t c, const CKalDoc* doc) {
    const int fehler = codefehler;
    char16_t b = c;
    if (doc->m_format.code != codeebcdic8) Conv_Code(&b, 1, codeebcdic8, doc->m_format.code);
    codefehler = fehler;
    return b & 0xFF;
}

// Whether the view's highlighting colours the records of this job: not in
// hexadecimal, not for string variables, not while a command file runs.
bool Druck_Farbig(const CKalView& v, const CKalDoc* doc) {
    return shlok && doc && doc->m_sprache && v.m_schalter.syhili && !batchmodus && !job.opt.hexa &&
           !(job.list && job.auftrag.sv);
}

// The colours and style bits a ClassWord prints in: its class's text colour,
// its background unless white; other positions black on white.
int Druck_Klasse(uint16_t k, Farbe& fg, Farbe& bg) {
    fg = SCHWARZ;
    bg = WEISS;
    const int nr = k & 0xFF;
    if (nr < 1 || nr > SHL_KLASSEN) return 0;
    fg = shlmalfarben[nr - 1].fc;
    bg = shlmalfarben[nr - 1].bc;
    return k & (STIL_FETT | STIL_KURSIV | STIL_UNTERSTRICHEN);
}

// One thing to print: a record or a string variable.
struct Posten {
    FarRef satz{};
    int sv = 0;
};

// The layout of one page.
class SeitenSetzer {
  public:
    SeitenSetzer(CKalView& view, DruckZiel* ziel) : v(view), doc(view.GetDocument()), z(ziel) {}
    // Lays out page n from its entry; with ausgeben it is drawn. false when the
    // page does not exist.
    bool Seite(int n);

  private:
    CKalView& v;
    CKalDoc* doc;
    DruckZiel* z; // null: laid out only
    const CodeEintrag* code = nullptr;
    bool sv = false;
    int spalten = 0, zeilen = 0; // cells of the printable area
    int textzelle = 0;           // first cell of the text
    int textbreite = 0;          // cells of text
    int erste = 0, letzte = 0;   // text rows [erste, letzte)
    uint32_t listbis = 0;        // LIST: the highest line number of its ranges
    bool farbig = false;         // the records are coloured by the area's language
    std::vector<char16_t> puffer, anzeige;
    std::vector<char> arten;
    // The classes of the text Text returned, one per character and cut with it;
    // empty when it is not coloured.
    std::vector<uint16_t> klassen;

    bool Finde(Posten& p);
    void Weiter(Posten& p);
    std::u16string Text(const Posten& p, std::u16string& label);
    std::pair<int, int> Auswahl_Teil(int lang, const FarRef& satz);
    void Weg(std::u16string& t, size_t von, size_t n);
    void Zeile(int zeile, int zelle, std::u16string_view text, const uint16_t* k = nullptr);
    void Nummer(int zeile, std::u16string_view text);
    void Skala(int zeile);
    int Hex_Block(int zeile, const std::u16string& text, const std::u16string& label, int versatz);
};

bool SeitenSetzer::Finde(Posten& p) {
    if (sv) {
        for (; p.sv < SV_ANZ; ++p.sv) {
            if (!Check_SatzImBereich(static_cast<uint32_t>(p.sv), nullptr, &v)) continue;
            puffer.resize(static_cast<size_t>(maxsatzlen) + 1);
            if (Get_VarS(p.sv, puffer.data(), false) > 0) return true;
        }
        return false;
    }
    const ViewSele& s = v.m_sele;
    uint32_t selvon = 0, selbis = UINT32_MAX;
    if (job.auswahl && s.art) {
        const SatzKopf* a = Get_Satz(s.anf, doc);
        const uint32_t za = a ? static_cast<uint32_t>(a->zeilnum) : 0;
        const SatzKopf* b = Get_Satz(s.end, doc);
        const uint32_t zb = b ? static_cast<uint32_t>(b->zeilnum) : 0;
        selvon = std::min(za, zb);
        selbis = std::max(za, zb);
    }
    while (!Ref_Null(p.satz)) {
        const SatzKopf* k = Get_Satz(p.satz, doc);
        if (!k) return false;
        const uint32_t zn = static_cast<uint32_t>(k->zeilnum);
        bool drin = k->laenge >= 0;
        if (drin && job.list) {
            if (zn > listbis) return false;
            drin = Check_SatzImBereich(zn, nullptr, &v) != 0;
        }
        if (drin && job.auswahl) {
            if (s.zeilen > 0)
                drin = (k->selebits & v.m_viewbit) != 0;
            else if (s.art) {
                if (zn > selbis) return false;
                drin = zn >= selvon;
            }
        }
        if (drin) return true;
        p.satz = k->naechster;
    }
    return false;
}

void SeitenSetzer::Weiter(Posten& p) {
    if (sv)
        ++p.sv;
    else
        p.satz = Get_NextSatz(p.satz, doc, nullptr);
}

// The columns [von, bis) of a record's display text of lang characters that
// the selection covers.
std::pair<int, int> SeitenSetzer::Auswahl_Teil(int lang, const FarRef& satz) {
    const ViewSele& s = v.m_sele;
    auto Teil = [&](int von, int bis) {
        von = std::clamp(von, 0, lang);
        return std::pair<int, int>(von, std::clamp(bis, von, lang));
    };
    const int links = std::min(s.anfspalte, s.endspalte), rechts = std::max(s.anfspalte, s.endspalte);
    if (s.spalten) return Teil(links, rechts);
    if (s.art == 1 || (s.art == 2 && s.anf == s.end)) return Teil(links, rechts);
    if (s.art == 2) {
        const SatzKopf* a = Get_Satz(s.anf, doc);
        const SatzKopf* b = Get_Satz(s.end, doc);
        const bool aoben = a && b && static_cast<uint32_t>(a->zeilnum) <= static_cast<uint32_t>(b->zeilnum);
        const FarRef& oben = aoben ? s.anf : s.end;
        const FarRef& unten = aoben ? s.end : s.anf;
        if (satz == oben) return Teil(aoben ? s.anfspalte : s.endspalte, lang);
        if (satz == unten) return Teil(0, aoben ? s.endspalte : s.anfspalte);
    }
    return {0, lang};
}

// Cuts n characters at von out of the text and its classes alike.
void SeitenSetzer::Weg(std::u16string& t, size_t von, size_t n) {
    von = std::min(von, t.size());
    n = std::min(n, t.size() - von);
    t.erase(von, n);
    if (!klassen.empty())
        klassen.erase(klassen.begin() + static_cast<ptrdiff_t>(von),
                      klassen.begin() + static_cast<ptrdiff_t>(von + n));
}

// The text a thing prints (display columns) and its label.
std::u16string SeitenSetzer::Text(const Posten& p, std::u16string& label) {
    klassen.clear();
    if (sv) {
        label = kalw::Str_Format(u"#S%.2d ", p.sv);
        puffer.resize(static_cast<size_t>(maxsatzlen) + 1);
        const int n = Get_VarS(p.sv, puffer.data(), false);
        return std::u16string(puffer.data(), static_cast<size_t>(std::max(n, 0)));
    }
    const SatzKopf* k = Get_Satz(p.satz, doc);
    if (!k) return {};
    const uint32_t zn = static_cast<uint32_t>(k->zeilnum);
    const size_t n = static_cast<size_t>(std::max(satzpuflen, static_cast<int>(k->laenge) + 5)) + 8;
    puffer.resize(n);
    anzeige.resize(n);
    arten.resize(n + 1);
    int32_t laenge = 0;
    const int32_t anz = Get_SatzTextTab(p.satz, anzeige.data(), doc, job.opt.hexa ? 0 : v.m_schalter.tabweite,
                                        arten.data(), puffer.data(), &laenge);
    std::u16string t(anzeige.data(), static_cast<size_t>(std::max(anz, 0)));
    // The whole record is coloured before any cut: a comment or string starts
    // where the record says, not where the printed part begins.
    if (farbig && anz > 0 && z) {
        arten[static_cast<size_t>(anz)] = 0;
        klassen.assign(static_cast<size_t>(anz), 0);
        if (Syhili_ColorZeile(doc, &v, anzeige.data(), klassen.data(), arten.data(), anz, p.satz) != 0)
            klassen.clear();
    }
    label = job.opt.zeilnr ? std::u16string(Format_Zeilennummer(static_cast<int32_t>(zn), 2)) + u' ' : u"";
    if (job.auswahl) {
        const auto [von, bis] = Auswahl_Teil(static_cast<int>(t.size()), p.satz);
        Weg(t, static_cast<size_t>(bis), t.size());
        Weg(t, 0, static_cast<size_t>(von));
    }
    if (job.list) {
        BereichEintrag* treffer = nullptr;
        if (Check_SatzImBereich(zn, &treffer, &v) && treffer && treffer->spalten && treffer->spaltenanz > 0) {
            std::u16string teile;
            std::vector<uint16_t> teilklassen;
            for (int i = 0; i < treffer->spaltenanz; ++i) {
                const int von = treffer->spalten[i].von, bis = treffer->spalten[i].bis;
                if (von >= static_cast<int>(t.size()) || bis < von) continue;
                const size_t a = static_cast<size_t>(von);
                const size_t e = std::min(t.size(), static_cast<size_t>(bis) + 1);
                teile.append(t, a, e - a);
                if (!klassen.empty())
                    teilklassen.insert(teilklassen.end(), klassen.begin() + static_cast<ptrdiff_t>(a),
                                       klassen.begin() + static_cast<ptrdiff_t>(e));
            }
            t = std::move(teile);
            if (!klassen.empty()) klassen = std::move(teilklassen);
        }
    }
    return t;
}

// A row of text from cell zelle; k, when given, holds the classes of its
// characters, and each run of equal colours and style is drawn on its own.
void SeitenSetzer::Zeile(int zeile, int zelle, std::u16string_view text, const uint16_t* k) {
    if (!z || text.empty()) return;
    std::u16string t(text);
    for (char16_t& c : t)
        c = Druckzeichen(c, code);
    const int y = job.flaeche.y + zeile * job.zeilenhoehe;
    Canvas& f = z->Flaeche();
    for (size_t i = 0; i < t.size();) {
        Farbe fg = SCHWARZ, bg = WEISS;
        const int stil = k ? Druck_Klasse(k[i], fg, bg) : 0;
        size_t j = i + 1;
        for (; k && j < t.size(); ++j) {
            Farbe fg2, bg2;
            const int stil2 = Druck_Klasse(k[j], fg2, bg2);
            if (fg2 != fg || bg2 != bg || stil2 != stil) break;
        }
        const int x = job.flaeche.x + (zelle + static_cast<int>(i)) * job.zellbreite;
        if (bg != WEISS) f.Fuellen({x, y, static_cast<int>(j - i) * job.zellbreite, job.zeilenhoehe}, bg);
        f.Text(x, y, std::u16string_view(t).substr(i, j - i), fg, stil, job.zentriert);
        i = j;
    }
}

// The line number or label: the program's own text, not the area's code.
void SeitenSetzer::Nummer(int zeile, std::u16string_view text) {
    if (!z || text.empty()) return;
    z->Flaeche().Text(job.flaeche.x, job.flaeche.y + zeile * job.zeilenhoehe, text, SCHWARZ, 0,
                      job.zentriert);
}

void SeitenSetzer::Skala(int zeile) {
    if (!z) return;
    std::u16string t;
    for (int i = 0; i < textbreite; ++i)
        t.push_back(Skalazeichen(i));
    z->Flaeche().Text(job.flaeche.x + textzelle * job.zellbreite, job.flaeche.y + zeile * job.zeilenhoehe, t,
                      SCHWARZ, 0, job.zentriert);
}

// One slice of a record in hexadecimal from column versatz: the text row, the
// hexadecimal rows and the ruler. Returns the rows it took.
int SeitenSetzer::Hex_Block(int zeile, const std::u16string& text, const std::u16string& label, int versatz) {
    const int reihen = job.opt.hexa4 ? 4 : 2;
    const size_t von = std::min(text.size(), static_cast<size_t>(versatz));
    const std::u16string_view teil =
        std::u16string_view(text).substr(von, std::min(text.size() - von, static_cast<size_t>(textbreite)));
    Nummer(zeile, label);
    Zeile(zeile, textzelle, teil);
    for (int r = 0; r < reihen; ++r) {
        const int schub = (reihen - 1 - r) * 4;
        std::u16string h;
        for (char16_t c : teil)
            h.push_back(DRUCK_HEXZIFFERN[(c >> schub) & 0xF]);
        if (z)
            z->Flaeche().Text(job.flaeche.x + textzelle * job.zellbreite,
                              job.flaeche.y + (zeile + 1 + r) * job.zeilenhoehe, h, SCHWARZ, 0,
                              job.zentriert);
    }
    int n = 1 + reihen;
    if (job.opt.skala) Skala(zeile + n++);
    return n;
}

bool SeitenSetzer::Seite(int n) {
    if (!doc || n < 1 || static_cast<size_t>(n) > job.seiten.size()) return false;
    const DruckSeite start = job.seiten[static_cast<size_t>(n) - 1];
    sv = job.list && job.auftrag.sv;
    farbig = Druck_Farbig(v, doc);
    if (farbig && z) {
        // As before each paint of the screen: the area's class colours, and
        // no SDF program known from an earlier page.
        Syhili_LadeFarben(doc);
        sdfzeilstatus = 0;
    }
    code = doc->m_format.code < anzcodes && doc->m_format.code != codeunicode
               ? &Get_CodeTab()[doc->m_format.code]
               : nullptr;
    if (job.list) {
        Bereich_Laden(job.auftrag);
        listbis = bereichart == BEREICHART_EXPLIZIT ? 0 : UINT32_MAX;
        for (int i = 0; i < bereichanz && i < BEREICH_MAX; ++i)
            listbis = std::max(listbis, bereichtab[i].zeilbis);
    }
    spalten = job.flaeche.breite / job.zellbreite;
    zeilen = job.flaeche.hoehe / job.zeilenhoehe;
    textzelle = job.opt.zeilnr || sv ? NUMMERZELLEN : 0;
    textbreite = spalten - textzelle;
    erste = job.opt.kopf ? KOPFZEILEN : 0;
    letzte = job.opt.kopf ? zeilen - KOPFZEILEN : zeilen;
    if (textbreite <= 0 || letzte - erste < (job.opt.hexa ? 6 : 2)) return false;

    if (z && job.opt.kopf) {
        std::u16string kopf;
        if (sv)
            kopf = u"Ausdruck von Zeichenfolgevariablen";
        else if (!doc->m_fernname.empty() && !doc->m_fernprofil.empty())
            kopf = doc->m_fernname + u" R=" + doc->m_fernprofil + u' ' + doc->m_fernatt.fernparam + u" L=" +
                   doc->m_dateiname;
        else
            kopf = kalw::Str_Format(u"Dateiname: %s", doc->m_dateiname);
        z->Kopfzeile(job.flaeche.x, job.flaeche.y, kopf);
        char zeit[64] = {};
        std::tm tm{};
        localtime_r(&job.zeit, &tm);
        std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M:%S  ", &tm);
        const std::u16string zeittext(zeit, zeit + std::strlen(zeit));
        z->Kopfzeile(job.flaeche.x, job.flaeche.y + (zeilen - 1) * job.zeilenhoehe,
                     kalw::Str_Format(u"Druck am %s - Seite %d", zeittext, n));
    }
    if (job.opt.skala && !job.opt.hexa) Skala(erste++);

    int versatz = start.versatz;
    bool faellig = start.umbruchfaellig;
    bool leer = true; // nothing printed on the page yet
    int pos = erste;  // the row of the next record at a normal advance
    DruckSeite naechste{};
    bool ende = true;
    const int marke = static_cast<int>(job.seitenmarke.size());
    // The page ends before the thing at p: the next page starts at the next one to print.
    Posten p{start.satz, start.svindex};
    auto Folgt = [&](bool umbruch) {
        Posten q = p;
        if (Finde(q)) {
            naechste = {q.satz, q.sv, 0, umbruch};
            ende = false;
        }
    };
    // The page ends at the thing at p, which the next page prints from column ab.
    auto Hier = [&](int ab, bool umbruch) {
        naechste = {p.satz, p.sv, ab, umbruch};
        ende = false;
    };

    while (Finde(p)) {
        std::u16string label;
        std::u16string t = Text(p, label);
        bool neuvor = false, neunach = false, zeilelos = false;
        int vor = 0;          // rows before the record beyond a normal advance (-1 overprints)
        int nachvorschub = 1; // rows the paper advances after it
        if (versatz == 0) {
            if (job.opt.steuer && !t.empty()) {
                const int b = Ebcdic_Byte(t[0], doc);
                Weg(t, 0, 1);
                if (job.opt.steuer == 1) {
                    if (b == 0xC1)
                        neuvor = true;
                    else if (b == 0x81)
                        neunach = true;
                    else if (b >= 0x40 && b <= 0x4F)
                        vor = b - 0x40;
                    else if (b <= 0x0F)
                        nachvorschub = b;
                } else if (b == 0xF1) {
                    neuvor = true;
                } else if (b == 0x4E) {
                    vor = -1;
                } else if (b == 0xF0) {
                    vor = 1;
                } else if (b == 0x60) {
                    vor = 2;
                }
            }
            if (job.opt.seitenmarken && !t.empty()) {
                const std::u16string_view m(job.seitenmarke);
                if (t.front() == 12) {
                    Weg(t, 0, 1);
                    neuvor = zeilelos = true;
                } else if (t.back() == 12) {
                    Weg(t, t.size() - 1, 1);
                    neunach = zeilelos = true;
                } else if (marke && std::u16string_view(t).starts_with(m)) {
                    Weg(t, 0, m.size());
                    neuvor = zeilelos = true;
                } else if (marke && std::u16string_view(t).ends_with(m)) {
                    Weg(t, t.size() - m.size(), m.size());
                    neunach = zeilelos = true;
                }
                // A record that was only the marker prints no line.
                zeilelos = zeilelos && t.empty();
            }
            if (faellig || leer) {
                neuvor = false;
                vor = std::min(vor, 0);
            }
            faellig = false;
            if (neuvor) {
                Hier(0, true);
                break;
            }
        }
        int zeile = std::max(pos + vor, erste);
        if (zeilelos) {
            Weiter(p);
            if (neunach) {
                Folgt(true);
                break;
            }
            continue;
        }
        if (job.opt.hexa) {
            // Slices of the page width; without long records only the first.
            const int reihen = (job.opt.hexa4 ? 5 : 3) + (job.opt.skala ? 1 : 0);
            bool voll = false;
            do {
                if (zeile + reihen > letzte) {
                    voll = true;
                    break;
                }
                const std::u16string l = versatz ? kalw::Str_Format(u"(%d)", versatz + 1) : label;
                zeile += Hex_Block(zeile, t, textzelle ? l : u"", versatz);
                leer = false;
                versatz += textbreite;
            } while (job.opt.lang && versatz < static_cast<int>(t.size()));
            if (voll) {
                Hier(job.opt.lang ? versatz : 0, vor > 0);
                break;
            }
            versatz = 0;
            pos = zeile;
        } else {
            if (zeile >= letzte) {
                Hier(versatz, vor > 0);
                break;
            }
            const int laenge = static_cast<int>(t.size());
            bool voll = false;
            do {
                if (zeile >= letzte) {
                    voll = true;
                    break;
                }
                const size_t von = std::min(t.size(), static_cast<size_t>(versatz));
                const std::u16string_view teil = std::u16string_view(t).substr(
                    von, std::min(t.size() - von, static_cast<size_t>(textbreite)));
                if (textzelle) Nummer(zeile, versatz ? kalw::Str_Format(u"(%d)", versatz + 1) : label);
                Zeile(zeile, textzelle, teil, klassen.empty() ? nullptr : klassen.data() + von);
                leer = false;
                ++zeile;
                versatz += textbreite;
            } while (job.opt.lang && versatz < laenge);
            if (voll) {
                Hier(versatz, false);
                break;
            }
            versatz = 0;
            pos = zeile - 1 + nachvorschub;
        }
        Weiter(p);
        if (neunach) {
            Folgt(true);
            break;
        }
        if (pos >= letzte) {
            Folgt(false);
            break;
        }
    }
    if (ende) {
        job.letzteseite = n;
    } else if (job.seiten.size() == static_cast<size_t>(n)) {
        job.seiten.push_back(naechste);
    }
    return true;
}

} // namespace

DruckZiel::~DruckZiel() = default;
DruckPort::~DruckPort() = default;

bool DruckZiel::Weiter(int) {
    return true;
}

DruckJob& Druck_Job() {
    return job;
}

DruckPort* Druck_Port() {
    return port;
}

DruckPort* Set_DruckPort(DruckPort* neu) {
    DruckPort* alt = port;
    port = neu;
    return alt;
}

bool Druck_ViewLebt(const CKalView* view) {
    if (!view) return false;
    for (CKalDoc* d : doktab)
        if (d)
            for (const kalw::CViewBase* b : d->Views())
                if (b == view) return true;
    return false;
}

bool CKalView::Prepare_Druck(DruckInfo& info, const std::function<bool(DruckInfo&)>& vorbereitung) {
    info.auswahlangeboten = Test_Sele() != 0;
    info.auswahl = false;
    job.auswahl = false;
    info.direkt = job.list || job.direkt;
    const bool ok = !vorbereitung || vorbereitung(info);
    if (ok && info.auswahl && info.auswahlangeboten) job.auswahl = true;
    return ok;
}

int CKalView::OnBeginPrinting(DruckZiel& ziel, DruckInfo& info) {
    CKalDoc* doc = GetDocument();
    if (!doc) return 1;
    job.laeuft = true;
    job.view = this;
    job.zeit = std::time(nullptr);
    job.stumm = job.ausgegeben = 0;
    // The marker in the area's code.
    job.seitenmarke.assign(SEITENMARKE, SEITENMARKE_LEN);
    if (doc->m_format.code != codeunicode && doc->m_format.code != codeansi) {
        const int fehler = codefehler;
        Conv_Code(job.seitenmarke.data(), SEITENMARKE_LEN, doc->m_format.code, codeansi);
        codefehler = fehler;
    }
    job.seitenzaehler = 1;
    job.ueberspringen = false;
    job.letzteseite = 0;
    job.seiten.clear();
    job.seiten.push_back({Get_ErsterSatz(doc), 0, 0, true});

    // The fonts at the printer's resolution.
    const int dpi = std::max(ziel.Dpi(), 1);
    job.druckschrift = SchriftWahl{};
    job.druckschrift.name =
        fensterschrift.druckname.empty() ? std::u16string(OPT_SCHRIFT) : fensterschrift.druckname;
    const int groesse = fensterschrift.druckgroesse > 0 ? fensterschrift.druckgroesse : 100;
    job.druckschrift.pixelhoehe = std::max(1, -Calc_FontHoehe(groesse, dpi));
    job.druckschrift.gewicht = fensterschrift.druckgewicht;
    job.druckschrift.kursiv = fensterschrift.druckkursiv != 0;
    job.kopfschrift = SchriftWahl{u"Arial", std::max(1, -Calc_FontHoehe(KOPF_PUNKTE, dpi)), 400, false};
    job.zeilenhoehe = job.zellbreite = 0;
    int mittel = 0;
    SchriftQuelle* q = ziel.Messung();
    if (q && q->Metrik(job.druckschrift, &job.zeilenhoehe, &mittel)) {
        int zb = mittel;
        unsigned char prop = 0;
        if (Get_CharWidths(q, job.druckschrift, &prop, nullptr, nullptr, &zb,
                           fensterschrift.druckzusatzbreite, nullptr) == 0)
            job.zellbreite = zb;
        job.zentriert = prop != 0;
    }
    if (job.zeilenhoehe <= 0 || job.zellbreite <= 0) return 1;
    ziel.Schriften(job.druckschrift, job.kopfschrift, job.zellbreite, job.zeilenhoehe);

    // Margins: millimetres as hundredths of a millimetre, in device pixels.
    const Rechteck papier = ziel.Papier();
    auto Px = [dpi](int mm) {
        return static_cast<int>(static_cast<int64_t>(std::max(mm, 0)) * 100 * dpi / HIMETRIC_ZOLL);
    };
    job.flaeche = {papier.x + Px(printleft), papier.y + Px(printtop),
                   papier.breite - Px(printleft) - Px(printright),
                   papier.hoehe - Px(printtop) - Px(printbottom)};

    // The options in force.
    DruckOptionen& o = job.opt;
    const bool uni = doc->m_format.code == codeunicode;
    if (job.list) {
        o = job.auftrag.opt;
        o.hexa4 = usepicforprn ? printhexaart != 0 : uni;
    } else if (usepicforprn) {
        o = {printhexa != 0,
             printhexaart != 0,
             printscale != 0,
             printlong != 0,
             printlinenr != 0,
             printheadfoot != 0,
             0,
             false};
    } else {
        o = {m_schalter.hexa != 0,
             uni,
             m_schalter.skala != 0,
             m_schalter.lang != 0,
             m_schalter.zeilnrmodus != 0,
             printheadfoot != 0,
             0,
             false};
    }
    // The styled variants of the print font that highlighting classes print in.
    if (Druck_Farbig(*this, doc)) Syhili_CreateFonts(1, &job.druckschrift);
    if (info.vonseite > 1) job.ueberspringen = true;
    return 0;
}

void CKalView::OnPrepareDC(DruckZiel&, DruckInfo& info, int seite) {
    info.weiter =
        job.ueberspringen || job.seitenzaehler >= seite || static_cast<int>(job.seiten.size()) >= seite;
    if (job.letzteseite && seite > job.letzteseite) info.weiter = false;
}

int CKalView::OnPrint(DruckZiel& ziel, DruckInfo& info, int seite) {
    // The pages before it are laid out without output.
    while (static_cast<int>(job.seiten.size()) < seite && !job.letzteseite) {
        const int n = static_cast<int>(job.seiten.size());
        // Laying out thousands of pages ahead of the first asked for takes long too.
        if (!ziel.Weiter(n)) {
            info.abgebrochen = true;
            info.weiter = false;
            return 1;
        }
        if (!SeitenSetzer(*this, nullptr).Seite(n)) break;
        ++job.stumm;
        if (job.letzteseite) break;
    }
    job.ueberspringen = false;
    if (static_cast<int>(job.seiten.size()) < seite) {
        Beep_Warn();
        info.weiter = false;
        return 1;
    }
    if (!ziel.Seite_Beginnen()) {
        info.weiter = false;
        return 1;
    }
    if (!SeitenSetzer(*this, &ziel).Seite(seite)) {
        Beep_Warn();
        info.weiter = false;
        return 1;
    }
    ++job.ausgegeben;
    job.seitenzaehler = std::max(job.seitenzaehler, seite + 1);
    if (job.letzteseite) info.maxseite = job.letzteseite;
    return 0;
}

void CKalView::OnEndPrinting() {
    job.seiten.clear();
    job.seiten.shrink_to_fit();
    job.laeuft = false;
    job.view = nullptr;
}

int Druck_Lauf(CKalView& view, DruckZiel& ziel, DruckInfo& info) {
    if (view.OnBeginPrinting(ziel, info) != 0) {
        view.OnEndPrinting();
        return 1;
    }
    int fehler = 0;
    for (int seite = std::max(info.vonseite, 1); info.bisseite <= 0 || seite <= info.bisseite; ++seite) {
        view.OnPrepareDC(ziel, info, seite);
        if (!info.weiter) break;
        if (!ziel.Weiter(seite)) {
            info.abgebrochen = true;
            break;
        }
        if (view.OnPrint(ziel, info, seite) != 0) {
            fehler = !info.abgebrochen && Druck_Job().ausgegeben == 0;
            break;
        }
        if (info.maxseite && seite >= info.maxseite) break;
    }
    view.OnEndPrinting();
    return fehler;
}

namespace {

int Ohne_Drucker() {
    Meld_ERRNr(MELD_3672);
    return 1;
}

} // namespace

int Druck_Befehl(CKalView& view, int id) {
    DruckPort* p = Druck_Port();
    switch (id) {
    case ID_DRUCK_STRGP: {
        const int rc = p ? p->Drucken(view) : Ohne_Drucker();
        job.list = false;
        return rc;
    }
    case ID_DRUCK_MENUE:
    case ID_DRUCK_MENUE2:
        job.list = false;
        return p ? p->Drucken(view) : Ohne_Drucker();
    case ID_DRUCK_DIREKT: {
        job.list = false;
        if (!p) return Ohne_Drucker();
        job.direkt = true;
        const int rc = p->Drucken(view);
        job.direkt = false;
        return rc;
    }
    case ID_DRUCK_VORSCHAU:
        job.list = false;
        return p ? p->Vorschau(view) : Ohne_Drucker();
    case ID_DRUCK_LISTVORSCHAU:
        job.list = true;
        return p ? p->Vorschau(view) : Ohne_Drucker();
    case ID_DRUCK_EINRICHTUNG:
        if (!p) return Ohne_Drucker();
        p->Einrichtung();
        return 0;
    default:
        return 1;
    }
}

int Kdo_List(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalView* view = Ziel_View(ziel);
    if (!view) return 1;
    std::u16string arg(text, static_cast<size_t>(std::max(laenge, 0)));
    ListAuftrag a;
    a.opt.zeilnr = a.opt.kopf = true;
    // The options: from the first option letter that is not part of a variable name.
    const char16_t zeichen = variablesign && *variablesign ? *variablesign : u'#';
    size_t i = 0;
    for (; i < arg.size(); ++i) {
        const char16_t c = arg[i];
        if (std::u16string_view(LISTOPTIONEN).find(c) == std::u16string_view::npos) continue;
        const char16_t g = static_cast<char16_t>(c & ~0x20);
        if ((g == u'S' || g == u'F') && i > 0 && arg[i - 1] == zeichen) continue;
        break;
    }
    bool vorschau = false;
    if (i < arg.size()) {
        const std::u16string optionen = arg.substr(i, LISTOPTIONEN_MAX);
        arg.resize(i);
        for (char16_t c : optionen) {
            switch (c >= u'a' && c <= u'z' ? c - 0x20 : c) {
            case u'N':
                a.opt.zeilnr = false;
                break;
            case u'H':
                a.opt.kopf = false;
                break;
            case u'P':
                vorschau = true;
                break;
            case u'X':
                a.opt.hexa = true;
                break;
            case u'S':
                a.opt.skala = true;
                break;
            case u'L':
                a.opt.lang = true;
                break;
            case u'C':
                a.opt.steuer = 1;
                a.opt.zeilnr = a.opt.kopf = false;
                break;
            case u'A':
                a.opt.steuer = 2;
                a.opt.zeilnr = a.opt.kopf = false;
                break;
            case u'F':
                a.opt.seitenmarken = true;
                break;
            default:
                break;
            }
        }
    }
    while (!arg.empty() && arg.back() == u' ')
        arg.pop_back();
    const int rc = Ausw_Bereich(arg.c_str(), 1, view, 1);
    if (rc != BEREICH_OK) {
        if (rc == BEREICH_SYNTAX) Meld_ERRNr(MELD_3021);
        return 1;
    }
    Bereich_Sichern(a);
    job.auftrag = a;
    job.list = true;
    DruckPort* p = Druck_Port();
    if (!p) return Ohne_Drucker();
    if (vorschau) {
        p->Posten(*view, ID_DRUCK_LISTVORSCHAU);
        return 0;
    }
    return p->Drucken(*view);
}
