// Painting of the edit view: every data row is collected as runs of equal
// colours (mark column, line number, record text or its hexadecimal rows,
// continuation labels, ruler) and then drawn by one row flush; the command row
// follows. The paint rebuilds the segment and line tables as it goes and fills
// the window with placeholder records below the last record.
//
// Only the records on screen are read: a paint never walks the area, so it costs
// the same on a ten-million-record area as on a small one. Record headers are
// copied at once, since a paged header stays valid only until the page cache
// reuses its slot.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/einstlisten.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"
#include "view/ansicht_intern.h"
#include "view/schrift.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr Farbe FARBE_TABSLINIE = Farbe_RGB(127, 127, 127);
constexpr Farbe FARBE_AKTZEILE = Farbe_RGB(198, 219, 174); // background of the current line of DEBUG
constexpr Farbe FARBE_HALT_HOHL = Farbe_RGB(200, 200, 200);
constexpr Farbe FARBE_HALT_VOLL = Farbe_RGB(150, 180, 230);
constexpr Farbe FARBE_HALT_STIFT = Farbe_RGB(150, 150, 150);
constexpr Farbe FARBE_SCHWARZ = Farbe_RGB(0, 0, 0);
constexpr Farbe FARBE_GELB = Farbe_RGB(255, 255, 0);
constexpr char16_t HEXZIFFERN[] = u"0123456789ABCDEF";
constexpr int32_t ZEILNUM_GRENZE = 99999999; // highest line number with a text form

Farbe F(int nr) {
    return farben[nr];
}

// The header fields the paint reads, copied while the header is resolved.
struct SatzInfo {
    FarRef ref{};
    int16_t laenge = 0;
    int32_t zeilnum = 0;
    uint8_t satzende = 0, modus = 0, markbits = 0, markerbits = 0, selebits = 0, viewflag = 0;
    uint8_t halt = 0, aktzeile = 0;
    char16_t markzeichen = u' ';
    uint32_t notiz = 0;
    bool hattext2 = false;
};

// The colours and segment kinds a record's rows take.
struct ZeilArt {
    Farbe markfg, markbg, fg, bg;
    uint8_t markart;
    bool ueber; // overwritable: the first kind of each pair
};

struct MalLauf {
    int zelle, anzahl; // first cell and cells
    size_t text;       // offset into the row's text
    Farbe fg, bg;
    bool nil; // fill drawn as one pixel per cell
    int stil;
    uint8_t halt, aktzeile; // record symbols of a mark cell
};

// Working buffers of the paint, allocated once and grown with the record length.
struct MalPuffer {
    std::vector<char16_t> text, anzeige, anzeige2;
    std::vector<char> arten;
    std::vector<uint16_t> text2, treffer, klassen;
    void Bereit(size_t n) {
        if (text.size() >= n) return;
        text.resize(n);
        anzeige.resize(n);
        anzeige2.resize(n);
        arten.resize(n + 1);
        text2.resize(n);
        treffer.resize(n);
        klassen.resize(n);
    }
};
MalPuffer& Puffer() {
    static MalPuffer p;
    return p;
}

} // namespace

// The painter of one paint. A friend of CKalView: it fills the view's tables.
class ViewMaler {
  public:
    ViewMaler(CKalView& view, Canvas& canvas)
        : v(view), cv(canvas), doc(view.GetDocument()), zb(std::max(view.m_raster.zellbreite, 1)),
          zh(std::max(view.m_raster.zellhoehe, 1)) {}
    void Alles();
    void Position();
    void KdoFeld();

  private:
    CKalView& v;
    Canvas& cv;
    CKalDoc* doc;
    int zb, zh;
    int zahlzellen = 0;  // cells of the line number
    int datenzelle = 1;  // first data cell
    int sichtbreite = 0; // data cells that can show text (the rest lies beyond maxsatzlen)
    int n = 1;           // the view's number as the mark words use it
    bool zellweise = false;
    bool uni = false;
    const CodeEintrag* code = nullptr;
    char16_t zeichentab[256] = {}; // Zeichen(c, false) of the characters below 256, for this paint
    std::vector<MalLauf> laeufe;
    std::u16string zeilentext;
    bool ueberlauf = false;
    // The record being composed.
    SatzInfo s;
    int anzlaenge = 0; // display length
    int seltyp = 0;    // 0 none, 1 range [sd, se), 2 from sd, 3 to se, 4 all
    bool syhili = false; // the view colours this area's language
    bool farbig = false; // the record in s has highlighting classes
    int sd = 0, se = 0;

    SatzInfo Lies(const FarRef& r);
    void Vorbereiten();
    ZeilArt Art() const;
    char16_t Zeichen(char16_t c, bool roh) const;
    char16_t Anzeige_Zeichen(int pos, bool& nil) const;
    uint16_t Markwort(int pos) const;
    void Farben(uint16_t w, const ZeilArt& za, Farbe& fg, Farbe& bg) const;
    int Klasse(uint16_t k, Farbe& fg, Farbe& bg) const;
    MalLauf& Lauf(int zelle, Farbe fg, Farbe bg, bool nil, int stil);
    void Hinzu(int zelle, char16_t c, Farbe fg, Farbe bg, bool nil = false, int stil = 0);
    void Leer(int zelle, int anzahl, Farbe fg, Farbe bg);
    void Zellen(const ZeilArt& za, int start, int zelle, int breite);
    void Text(int zelle, std::u16string_view t, Farbe fg, Farbe bg);
    void Segment(int zeile, int spalte, int breite, int textspalte, int zeilindex, uint8_t art);
    void Flush(int zeile);
    void Symbole(const MalLauf& l, int y);
    int Satz(int zeilindex, int zeile);
    void Kopf(const ZeilArt& za, int zeile, int zeilindex, bool langtop);
    void Daten(const ZeilArt& za, int zeile, int zeilindex, int start, int breite, uint8_t art);
    int Lang(const ZeilArt& za, int zeilindex, int zeile);
    int Hex(const ZeilArt& za, int zeilindex, int zeile);
    void Skala(int zeile);
    void Tooltip(const Rechteck& r);
    void Tabs_Linien();
    void Zieh_Schritt();
};

SatzInfo ViewMaler::Lies(const FarRef& r) {
    SatzInfo i;
    i.ref = r;
    const SatzKopf* k = Get_Satz(r, doc);
    if (!k) {
        i.laenge = LAENGE_UNLINKED;
        return i;
    }
    i.laenge = k->laenge;
    i.zeilnum = k->zeilnum;
    i.satzende = k->satzende;
    i.modus = k->anzeige;
    i.markbits = k->markbits;
    i.markerbits = k->markerbits;
    i.selebits = k->selebits;
    i.viewflag = k->viewflag;
    const SatzZusatz& z = Satz_Zusatz(*k);
    i.halt = z.debughalt;
    i.aktzeile = z.debugzeile;
    i.markzeichen = k->markzeichen;
    i.notiz = z.notiz;
    i.hattext2 = !Ref_Null(z.text2);
    return i;
}

// Reads the record's display text, its hit marks and where the selection lies in it.
void ViewMaler::Vorbereiten() {
    MalPuffer& p = Puffer();
    anzlaenge = 0;
    if (s.laenge > 0) {
        p.Bereit(static_cast<size_t>(std::max(satzpuflen, static_cast<int>(s.laenge) + 5)) + 8);
        int32_t laenge = 0;
        anzlaenge =
            std::max(0, static_cast<int>(Get_SatzTextTab(s.ref, p.anzeige.data(), doc,
                                                         v.m_schalter.hexa ? 0 : v.m_schalter.tabweite,
                                                         p.arten.data(), p.text.data(), &laenge)));
        if (s.hattext2) {
            // One companion word per text character; tab fill takes the tab's word.
            Get_SatzText2(s.ref, doc, reinterpret_cast<char16_t*>(p.text2.data()));
            int t = 0;
            for (int i = 0; i < anzlaenge; ++i) {
                const char a = p.arten[static_cast<size_t>(i)];
                if (a == TABART_FUELL) {
                    p.treffer[static_cast<size_t>(i)] = i > 0 ? p.treffer[static_cast<size_t>(i - 1)] : 0;
                    continue;
                }
                p.treffer[static_cast<size_t>(i)] = t < laenge ? p.text2[static_cast<size_t>(t)] : 0;
                ++t;
            }
        }
    }
    farbig = false;
    if (syhili && anzlaenge > 0 && s.modus != SATZMODUS_H) {
        MalPuffer& p = Puffer();
        std::fill_n(p.klassen.begin(), anzlaenge, uint16_t{0});
        farbig = Syhili_ColorZeile(doc, &v, p.anzeige.data(), p.klassen.data(), p.arten.data(), anzlaenge,
                                   s.ref) == 0;
    }
    seltyp = 0;
    if (v.m_sele.art == 0) return;
    const SatzKopf* a = Get_Satz(v.m_sele.anf, doc);
    const int32_t za = a ? a->zeilnum : 0;
    const SatzKopf* b = Get_Satz(v.m_sele.end, doc);
    const int32_t zbis = b ? b->zeilnum : 0;
    if (!a || !b) return;
    const bool aoben = static_cast<uint32_t>(za) <= static_cast<uint32_t>(zbis);
    const uint32_t oben = static_cast<uint32_t>(aoben ? za : zbis),
                   unten = static_cast<uint32_t>(aoben ? zbis : za);
    const uint32_t z = static_cast<uint32_t>(s.zeilnum);
    if (z < oben || z > unten) return;
    const int obenspalte = aoben ? v.m_sele.anfspalte : v.m_sele.endspalte;
    const int untenspalte = aoben ? v.m_sele.endspalte : v.m_sele.anfspalte;
    if (v.m_sele.art == 1 || v.m_sele.anf == v.m_sele.end) {
        seltyp = 1;
        sd = std::min(v.m_sele.anfspalte, v.m_sele.endspalte);
        se = std::max(v.m_sele.anfspalte, v.m_sele.endspalte);
    } else if (z == oben && s.ref == (aoben ? v.m_sele.anf : v.m_sele.end)) {
        seltyp = 2;
        sd = obenspalte;
    } else if (z == unten && s.ref == (aoben ? v.m_sele.end : v.m_sele.anf)) {
        seltyp = 3;
        se = untenspalte;
    } else {
        seltyp = 4;
    }
}

ZeilArt ViewMaler::Art() const {
    if (v.m_schalter.eingabeanz == 1 || v.m_schalter.eingabeanz == 2)
        return {F(FARB_FCMARKOV), F(FARB_BCMARKOV), F(FARB_FCOVER), F(FARB_BCOVER), SEG_MARKE, true};
    if (v.m_schalter.eingabeanz == 3 || s.modus == SATZMODUS_X || s.modus == SATZMODUS_S ||
        s.modus == SATZMODUS_H)
        return {F(FARB_FCMARKNOV), F(FARB_BCMARKNOV), F(FARB_FCOVER), F(FARB_BCOVER), SEG_MARKE_UE, true};
    return {F(FARB_FCMARKOV), F(FARB_BCMARKOV), F(FARB_FCNOVER), F(FARB_BCNOVER), SEG_MARKE, false};
}

// The text output's character mapping: the area's code to Unicode, lower case
// and tabs as the settings show them, then the glyph map.
// Raw output (line numbers, ruler, labels, the command row) is the program's own
// Unicode text and passes through the glyph map only.
char16_t ViewMaler::Zeichen(char16_t c, bool roh) const {
    char16_t u = c;
    if (!roh) {
        if (code && !code->zeichen.empty()) {
            const uint16_t w = code->zeichen[c & 0xFF].unicode;
            u = w == CODE_KEINZEICHEN ? *outnotprintable : static_cast<char16_t>(w);
        }
        if (!v.m_schalter.kleinanz && Is_LowerCode(c, doc->m_format.code))
            u = *outnotprintable;
        else if (c == 9 && doc->m_format.fuellzeichen == u' ')
            u = fensterschrift.tabausgabe[0];
    }
    return u < 256 ? glyphtab[u] : u;
}

char16_t ViewMaler::Anzeige_Zeichen(int pos, bool& nil) const {
    nil = false;
    if (pos < anzlaenge) return Zeichen(Puffer().anzeige[static_cast<size_t>(pos)], false);
    if (pos == anzlaenge && v.m_schalter.satzendeanz == 2) return glyphtab[*outrecordend];
    if (v.m_schalter.satzendeanz == 1) {
        nil = nilpixel != 0;
        return glyphtab[*outnilpoint];
    }
    return u' ';
}

uint16_t ViewMaler::Markwort(int pos) const {
    uint16_t w = 0;
    if (s.hattext2 && pos < anzlaenge && (Puffer().treffer[static_cast<size_t>(pos)] & v.m_viewbit))
        w = static_cast<uint16_t>(n);
    if (s.viewflag && v.m_anztrefferspalte >= 0 && pos >= v.m_anztrefferspalte &&
        pos < v.m_anztrefferspalte + v.m_anztrefferlaenge)
        w = static_cast<uint16_t>(n | 16);
    bool sel = false;
    if (v.m_sele.spalten)
        sel = pos >= std::min(v.m_sele.anfspalte, v.m_sele.endspalte) &&
              pos < std::max(v.m_sele.anfspalte, v.m_sele.endspalte);
    switch (seltyp) {
    case 1:
        sel = sel || (pos >= sd && pos < se);
        break;
    case 2:
        sel = sel || pos >= sd;
        break;
    case 3:
        sel = sel || pos < se;
        break;
    case 4:
        sel = true;
        break;
    default:
        break;
    }
    if (sel) w = static_cast<uint16_t>(w | 32);
    return w;
}

void ViewMaler::Farben(uint16_t w, const ZeilArt& za, Farbe& fg, Farbe& bg) const {
    const bool satzsel = (s.selebits & v.m_viewbit) != 0;
    int f;
    if (w == n)
        f = satzsel ? FARB_FCFINDSEL : FARB_FCFIND;
    else if (w == n + 16)
        f = satzsel ? FARB_FCFINDASKSEL : FARB_FCFINDASK;
    else if (w == 32)
        f = FARB_FCDATSEL;
    else if (w == n + 32)
        f = FARB_FCFINDSEL;
    else if (w == n + 48)
        f = FARB_FCFINDASKSEL;
    else if (satzsel)
        f = FARB_FCDATSEL;
    else
        f = -1;
    fg = f < 0 ? za.fg : F(f);
    bg = f < 0 ? za.bg : F(f + 1);
    if (s.aktzeile == 2) bg = FARBE_AKTZEILE;
}

// The highlighting class of an unmarked, unselected position gives its text
// colour, its background unless that is white, and its font style.
int ViewMaler::Klasse(uint16_t k, Farbe& fg, Farbe& bg) const {
    const int nr = k & 0xFF;
    if (nr < 1 || nr > SHL_KLASSEN) return 0;
    fg = shlmalfarben[nr - 1].fc;
    if (shlmalfarben[nr - 1].bc != Farbe_RGB(255, 255, 255) && s.aktzeile != 2) bg = shlmalfarben[nr - 1].bc;
    return k & (STIL_FETT | STIL_KURSIV | STIL_UNTERSTRICHEN);
}

// The run the cell zelle joins: the row's last one where it continues it with
// the same colours, else a new one. The caller appends the cell's character.
MalLauf& ViewMaler::Lauf(int zelle, Farbe fg, Farbe bg, bool nil, int stil) {
    if (!laeufe.empty()) {
        MalLauf& l = laeufe.back();
        if (l.zelle + l.anzahl == zelle && l.fg == fg && l.bg == bg && l.nil == nil && l.stil == stil &&
            !l.halt && !l.aktzeile)
            return l;
    }
    return laeufe.emplace_back(MalLauf{zelle, 0, zeilentext.size(), fg, bg, nil, stil, 0, 0});
}

void ViewMaler::Hinzu(int zelle, char16_t c, Farbe fg, Farbe bg, bool nil, int stil) {
    ++Lauf(zelle, fg, bg, nil, stil).anzahl;
    zeilentext.push_back(c);
}

// anzahl blank cells from zelle in one step.
void ViewMaler::Leer(int zelle, int anzahl, Farbe fg, Farbe bg) {
    if (anzahl <= 0) return;
    Lauf(zelle, fg, bg, false, 0).anzahl += anzahl;
    zeilentext.append(static_cast<size_t>(anzahl), u' ');
}

// breite cells from zelle showing the display positions from start. A full
// repaint passes here for every data cell, so the work per cell is kept small:
// the row's characters are written in place, a cell that continues the current
// run only counts, the colours of unmarked positions are worked out once per
// record and a record without hits or selection skips the mark words.
void ViewMaler::Zellen(const ZeilArt& za, int start, int zelle, int breite) {
    if (breite <= 0) return;
    Farbe fg0, bg0;
    Farben(0, za, fg0, bg0);
    const bool markenfrei = !s.hattext2 && !s.viewflag && !v.m_sele.spalten && seltyp == 0;
    const bool klassen = farbig && !(s.selebits & v.m_viewbit);
    const MalPuffer& p = Puffer();
    const size_t basis = zeilentext.size();
    zeilentext.resize(basis + static_cast<size_t>(breite));
    char16_t* text = zeilentext.data() + basis;
    MalLauf* l = nullptr;
    for (int i = 0; i < breite; ++i) {
        const int pos = start + i;
        Farbe fg = fg0, bg = bg0;
        int stil = 0;
        bool nil = false;
        const uint16_t w = markenfrei ? 0 : Markwort(pos);
        if (w) Farben(w, za, fg, bg);
        if (pos < anzlaenge) {
            const char16_t a = p.anzeige[static_cast<size_t>(pos)];
            text[i] = a < 256 ? zeichentab[a] : Zeichen(a, false);
            if (klassen && !w) stil = Klasse(p.klassen[static_cast<size_t>(pos)], fg, bg);
        } else {
            text[i] = Anzeige_Zeichen(pos, nil);
        }
        if (l && l->fg == fg && l->bg == bg && l->nil == nil && l->stil == stil) {
            ++l->anzahl;
            continue;
        }
        // The row's text already holds this cell: a new run starts at it.
        l = &Lauf(zelle + i, fg, bg, nil, stil);
        if (l->anzahl == 0) l->text = basis + static_cast<size_t>(i);
        ++l->anzahl;
    }
}

void ViewMaler::Text(int zelle, std::u16string_view t, Farbe fg, Farbe bg) {
    for (size_t i = 0; i < t.size(); ++i)
        Hinzu(zelle + static_cast<int>(i), Zeichen(t[i], true), fg, bg);
}

void ViewMaler::Segment(int zeile, int spalte, int breite, int textspalte, int zeilindex, uint8_t art) {
    const bool relativ = art == SEG_DATEN || art == SEG_DATEN_NUE ||
                         (art >= SEG_HEX12 && art <= SEG_HEX0_NUE) || art == SEG_HEXTEXT ||
                         art == SEG_HEXTEXT_NUE;
    v.m_segtab.push_back({zeile, spalte, breite, textspalte,
                          relativ ? textspalte - v.m_erstespalte : textspalte, zeilindex, art});
}

void ViewMaler::Symbole(const MalLauf& l, int y) {
    const int x = l.zelle * zb;
    if (l.halt >= 1 && l.halt <= 4) {
        const int d = std::max(zb - 2, 1);
        const Rechteck r{x + 1, y + (zh - d) / 2, d, d};
        const bool voll = l.halt == 2 || l.halt == 4;
        cv.Ellipse(r, voll ? FARBE_HALT_STIFT : FARBE_HALT_HOHL, FARBE_HALT_VOLL, !voll);
        if (l.halt >= 3) {
            const int h = zb < 12 ? zb : zb < 22 ? zb - 1 : zb - 2;
            cv.Zeichen(Rechteck{x, y, zb, zh}, u'?', h, l.halt == 3 ? FARBE_HALT_STIFT : FARBE_SCHWARZ);
        }
    }
    if (l.aktzeile) {
        // An arrow pointing right: a shaft of a fifth of the cell, a head 1.6 half cells wide.
        const int mitte = y + zh / 2;
        const int schaft = std::max(zh / 10, 1);
        const int kopf = std::min(zb - 2, zb * 8 / 10);
        const int kopfhoehe = std::max(zh / 3, 2);
        const int rechts = x + zb - 1, links = x + 1, fuss = rechts - kopf;
        const Punkt p[7] = {{links, mitte - schaft}, {fuss, mitte - schaft},    {fuss, mitte - kopfhoehe},
                            {rechts, mitte},         {fuss, mitte + kopfhoehe}, {fuss, mitte + schaft},
                            {links, mitte + schaft}};
        cv.Vieleck(p, 7, FARBE_SCHWARZ, FARBE_GELB, l.aktzeile == 1);
    }
}

void ViewMaler::Flush(int zeile) {
    const int y = zeile * zh;
    // Neighbouring runs that differ only in their text colour or style share one fill.
    for (size_t i = 0; i < laeufe.size();) {
        const MalLauf& l = laeufe[i];
        int ende = l.zelle + l.anzahl;
        for (++i; i < laeufe.size() && laeufe[i].zelle == ende && laeufe[i].bg == l.bg; ++i)
            ende += laeufe[i].anzahl;
        cv.Fuellen(Rechteck{l.zelle * zb, y, (ende - l.zelle) * zb, zh}, l.bg);
    }
    for (const MalLauf& l : laeufe)
        if (l.halt || l.aktzeile) Symbole(l, y);
    for (const MalLauf& l : laeufe) {
        if (l.nil) {
            for (int i = 0; i < l.anzahl; ++i)
                cv.Pixel((l.zelle + i) * zb + zb / 2, y + zh / 2, l.fg);
            continue;
        }
        cv.Text(l.zelle * zb, y,
                std::u16string_view(zeilentext).substr(l.text, static_cast<size_t>(l.anzahl)), l.fg, l.stil,
                zellweise);
    }
    laeufe.clear();
    zeilentext.clear();
}

void ViewMaler::Tooltip(const Rechteck& r) {
    if (!s.notiz || !v.m_fenster) return;
    const auto* t = static_cast<const char16_t*>(Mem_HandleZeiger(s.notiz));
    if (!t) return;
    // The note's "\\n" pairs become line breaks.
    std::u16string text;
    for (const char16_t* q = t; *q; ++q) {
        if (q[0] == u'\\' && q[1] == u'n') {
            text += u'\n';
            ++q;
        } else {
            text += *q;
        }
    }
    v.m_fenster->Tooltip(v.m_tooltipanz++, r, text);
}

// Mark column and line number of a record's first row.
void ViewMaler::Kopf(const ZeilArt& za, int zeile, int zeilindex, bool langtop) {
    int meld = -1;
    if (s.markerbits)
        meld = s.markerbits == 'N'   ? FARB_FCMARKINFO
               : s.markerbits == 'W' ? FARB_FCMARKWARN
               : s.markerbits == 'S' ? FARB_FCMARKSERR
                                     : FARB_FCMARKERR;
    Farbe mfg = za.markfg, mbg = za.markbg;
    if (meld >= 0 && !zahlzellen) {
        mfg = F(meld);
        mbg = F(meld + 1);
        Tooltip(Rechteck{0, zeile * zh, zb, zh});
    }
    Hinzu(0, Zeichen(s.markzeichen ? s.markzeichen : u' ', true), mfg, mbg);
    laeufe.back().halt = s.halt;
    laeufe.back().aktzeile = s.aktzeile;
    Segment(zeile, 0, 1, 0, zeilindex, za.markart);
    if (!zahlzellen) return;

    std::u16string nr = Format_Zeilennummer(s.zeilnum, v.m_schalter.zeilnrmodus == 2 ? 2 : 1);
    nr.resize(static_cast<size_t>(zahlzellen - 1), u' ');
    nr.push_back(u' ');
    if (s.satzende == SATZEND_CONT)
        nr[4] = u'*';
    else if (doc->m_formstand.satzende == 4)
        nr[4] = s.satzende == SATZEND_UNIX ? u'u' : s.satzende == SATZEND_MAC ? u'm' : u'd';
    if (langtop) nr.back() = u'<';
    const bool sel = (s.selebits & v.m_viewbit) != 0;
    int f = sel ? FARB_FCRECSEL : FARB_FCRECNUM;
    if (meld >= 0) {
        f = meld;
        Tooltip(Rechteck{zb, zeile * zh, zahlzellen * zb, zh});
    } else if (s.viewflag) {
        f = sel ? FARB_FCFINDASKSEL : FARB_FCFINDASK;
    } else if (s.markbits & v.m_viewbit) {
        f = sel ? FARB_FCRECMARKSELE : FARB_FCRECMARK;
    }
    Text(1, nr, F(f), F(f + 1));
    Segment(zeile, 1, zahlzellen, 0, zeilindex, SEG_ZEILNR);
}

// breite data cells of a row from display position start, then the cells that
// lie beyond the maximum record length.
void ViewMaler::Daten(const ZeilArt& za, int zeile, int zeilindex, int start, int breite, uint8_t art) {
    Zellen(za, start, datenzelle, breite);
    if (breite > 0) Segment(zeile, datenzelle, breite, start, zeilindex, art);
    const int rest = v.m_raster.datenspalten - breite;
    if (rest <= 0) return;
    Leer(datenzelle + breite, rest, F(FARB_BCNUSED), F(FARB_BCNUSED));
    Segment(zeile, datenzelle + breite, rest, 0, zeilindex, SEG_RECHTS);
}

void ViewMaler::Skala(int zeile) {
    Leer(0, datenzelle, F(FARB_FCSCALE), F(FARB_BCSCALE));
    const int selvon = std::min(v.m_sele.anfspalte, v.m_sele.endspalte);
    const int selbis = std::max(v.m_sele.anfspalte, v.m_sele.endspalte);
    for (int i = 0; i < sichtbreite; ++i) {
        const int spalte = v.m_erstespalte + i; // 0-based
        const int c = spalte + 1;
        char16_t z = u'.';
        if (c % 10 == 0)
            z = static_cast<char16_t>(u'0' + (c / 10) % 10);
        else if (c % 5 == 0)
            z = u':';
        const bool sel = v.m_sele.spalten && spalte >= selvon && spalte < selbis;
        Hinzu(datenzelle + i, glyphtab[z], F(sel ? FARB_FCSCALESEL : FARB_FCSCALE),
              F(sel ? FARB_BCSCALESEL : FARB_BCSCALE));
    }
    Leer(datenzelle + sichtbreite, v.m_raster.datenspalten - sichtbreite, F(FARB_BCNUSED), F(FARB_BCNUSED));
    Segment(zeile, datenzelle, v.m_raster.datenspalten, v.m_erstespalte, -1, SEG_SKALA);
    Flush(zeile);
    // Ticks in the lowest fifth of the row: tab width and TABS positions.
    const int hoehe = std::max(zh / 5, 1);
    const int y = zeile * zh + zh - hoehe;
    if (showfix && v.m_schalter.tabweite > 0)
        for (int i = 0; i < sichtbreite; ++i)
            if ((v.m_erstespalte + i) % v.m_schalter.tabweite == 0)
                cv.Fuellen(Rechteck{(datenzelle + i) * zb, y, zb, hoehe}, F(FARB_BCRECMARK));
    for (int t = 0; t < v.m_schalter.tabanz && t < 33; ++t) {
        const int i = v.m_schalter.tabpos[t] - v.m_erstespalte;
        if (i >= 0 && i < sichtbreite)
            cv.Fuellen(Rechteck{(datenzelle + i) * zb, y, zb, hoehe}, F(FARB_BCFIND));
    }
}

// A record with its hexadecimal rows (and a ruler below unless it ends the window).
int ViewMaler::Hex(const ZeilArt& za, int zeilindex, int zeile) {
    Kopf(za, zeile, zeilindex, false);
    Daten(za, zeile, zeilindex, v.m_erstespalte, sichtbreite, za.ueber ? SEG_HEXTEXT : SEG_HEXTEXT_NUE);
    Flush(zeile);
    static const uint8_t artuni[4][2] = {{SEG_HEX12, SEG_HEX12_NUE},
                                         {SEG_HEX8, SEG_HEX8_NUE},
                                         {SEG_HEX4, SEG_HEX4_NUE},
                                         {SEG_HEX0, SEG_HEX0_NUE}};
    const int reihen = uni ? 4 : 2;
    const MalPuffer& p = Puffer();
    for (int r = 0; r < reihen; ++r) {
        const int z = zeile + 1 + r;
        const int schub = (reihen - 1 - r) * 4; // bits of this row
        const uint8_t art = artuni[uni ? r : r + 2][za.ueber ? 0 : 1];
        Leer(0, datenzelle, F(FARB_FCRECNUM), F(FARB_BCRECNUM));
        for (int i = 0; i < sichtbreite; ++i) {
            const int pos = v.m_erstespalte + i;
            Farbe fg, bg;
            Farben(Markwort(pos), za, fg, bg);
            const char16_t c =
                pos < anzlaenge ? HEXZIFFERN[(p.anzeige[static_cast<size_t>(pos)] >> schub) & 0xF] : u' ';
            Hinzu(datenzelle + i, c, fg, bg);
        }
        if (sichtbreite > 0) Segment(z, datenzelle, sichtbreite, v.m_erstespalte, zeilindex, art);
        Leer(datenzelle + sichtbreite, v.m_raster.datenspalten - sichtbreite, F(FARB_BCNUSED),
             F(FARB_BCNUSED));
        if (sichtbreite < v.m_raster.datenspalten)
            Segment(z, datenzelle + sichtbreite, v.m_raster.datenspalten - sichtbreite, 0, zeilindex,
                    SEG_RECHTS);
        Flush(z);
    }
    int zeilen = 1 + reihen;
    if (zeile + zeilen < v.m_raster.datenzeilen) {
        Skala(zeile + zeilen);
        ++zeilen;
    }
    return zeilen;
}

// A record wrapped over as many rows as it needs (long-record mode).
int ViewMaler::Lang(const ZeilArt& za, int zeilindex, int zeile) {
    const bool top = zeilindex == 0;
    int start = v.m_erstespalte + (top ? v.m_langversatz : 0);
    const int ende = anzlaenge + (v.m_schalter.satzendeanz == 2 ? 1 : 0); // cells the text needs
    if (top && v.m_langversatz > 0 && start >= std::max(ende, 1) + v.m_erstespalte) {
        // The top record's shown part starts past its end: show it from its start.
        v.m_langversatz = 0;
        start = v.m_erstespalte;
    }
    const uint8_t art = za.ueber ? SEG_DATEN : SEG_DATEN_NUE;
    BildSatz& b = v.m_zeiltab[static_cast<size_t>(zeilindex)];
    b.versatz = static_cast<int16_t>(std::min(start, 32767));
    Kopf(za, zeile, zeilindex, top && v.m_langversatz != 0);
    if (ende - start <= v.m_raster.datenspalten) {
        Daten(za, zeile, zeilindex, start, std::clamp(maxsatzlen - start, 0, sichtbreite), art);
        Flush(zeile);
        return 1;
    }
    Daten(za, zeile, zeilindex, start, v.m_raster.datenspalten, art);
    Flush(zeile);
    int zeilen = 1;
    for (int pos = start + v.m_raster.datenspalten; pos < ende && pos < maxsatzlen;
         pos += v.m_raster.datenspalten) {
        const int z = zeile + zeilen;
        if (z >= v.m_raster.datenzeilen) {
            v.m_raster.weiterunten = 1;
            break;
        }
        std::u16string label = u" (" + std::u16string(Format_Zeilennummer((pos + 1) * 10000, 7)) + u")";
        label.resize(static_cast<size_t>(datenzelle), u' ');
        Text(0, label, F(FARB_FCRECNUM), F(FARB_BCRECNUM));
        Segment(z, 0, datenzelle, 0, zeilindex, SEG_FORTSETZUNG);
        // The last row shows the text and one cell behind it; the rest lies beyond the text.
        const int breite = std::min({v.m_raster.datenspalten, ende - pos + 1, maxsatzlen - pos});
        Zellen(za, pos, datenzelle, breite);
        Segment(z, datenzelle, breite, pos, zeilindex, art);
        if (breite < v.m_raster.datenspalten) {
            Leer(datenzelle + breite, v.m_raster.datenspalten - breite, F(FARB_BCNUSED), F(FARB_BCNUSED));
            Segment(z, datenzelle + breite, v.m_raster.datenspalten - breite, 0, zeilindex, SEG_RECHTS);
        }
        Flush(z);
        ++zeilen;
    }
    if (zeile + zeilen >= v.m_raster.datenzeilen && start + zeilen * v.m_raster.datenspalten < ende)
        v.m_raster.weiterunten = 1;
    return zeilen;
}

// Composes the rows of the record in s; returns the rows it took.
int ViewMaler::Satz(int zeilindex, int zeile) {
    Vorbereiten();
    const ZeilArt za = Art();
    BildSatz& b = v.m_zeiltab[static_cast<size_t>(zeilindex)];
    b.laenge = static_cast<int16_t>(std::min(anzlaenge, 32767));
    if (v.m_schalter.hexa || s.modus == SATZMODUS_H) {
        if (v.m_raster.datenzeilen - zeile >= (uni ? 5 : 3)) return Hex(za, zeilindex, zeile);
        ++v.m_raster.hexrest;
    } else if (v.m_schalter.lang) {
        return Lang(za, zeilindex, zeile);
    }
    Kopf(za, zeile, zeilindex, false);
    Daten(za, zeile, zeilindex, v.m_erstespalte, sichtbreite, za.ueber ? SEG_DATEN : SEG_DATEN_NUE);
    Flush(zeile);
    return 1;
}

void ViewMaler::Tabs_Linien() {
    if (!v.m_schalter.tabanz || !tabsein || tabzeichen != 9) return;
    const int unten = v.m_raster.datenzeilen * zh - 1;
    for (int t = 0; t < v.m_schalter.tabanz && t < 33; ++t) {
        const int i = v.m_schalter.tabpos[t] - v.m_erstespalte;
        if (i < 0 || i > v.m_raster.datenspalten) continue;
        const int x = (datenzelle + i) * zb;
        cv.Linie(x, 0, x, unten, FARBE_TABSLINIE);
    }
}

// A drag that scrolled the window takes its selection end along.
void ViewMaler::Zieh_Schritt() {
    const unsigned char r = v.m_sele.ziehrichtung;
    v.m_sele.ziehrichtung = 0;
    if (!r || v.m_zeiltab.empty()) return;
    if (r == 3 || r == 4) {
        v.m_sele.endspalte = v.m_erstespalte + (r == 4 ? v.m_raster.datenspalten : 0);
        return;
    }
    const FarRef ziel = r == 1 ? v.m_zeiltab.front().satz : v.m_zeiltab.back().satz;
    if (v.m_sele.art) {
        v.m_sele.end = ziel;
        return;
    }
    if (!v.m_sele.zeilen || Ref_Null(v.m_sele.anker)) return;
    // Marks every record from the anchor to the target.
    const SatzKopf* a = Get_Satz(v.m_sele.anker, doc);
    const SatzKopf* z = Get_Satz(ziel, doc);
    if (!a || !z) return;
    const bool vor = static_cast<uint32_t>(a->zeilnum) <= static_cast<uint32_t>(z->zeilnum);
    for (FarRef x = v.m_sele.anker; !Ref_Null(x);) {
        SatzKopf* k = Get_Satz(x, doc);
        if (!k) break;
        if (k->laenge >= 0 && !(k->selebits & v.m_viewbit)) {
            k->selebits = static_cast<uint8_t>(k->selebits | v.m_viewbit);
            ++v.m_sele.zeilen;
        }
        if (x == ziel) break;
        x = vor ? k->naechster : k->vorher;
    }
}

void ViewMaler::Position() {
    const int breite = embeddingmodus ? 19 : 15;
    std::u16string t = v.Position_Text();
    t.resize(static_cast<size_t>(breite), u' ');
    const Farbe fg = F(FARB_FCSTATUS), bg = F(FARB_BCSTATUS);
    const int zelle = v.m_raster.posx / zb;
    for (size_t i = 0; i < t.size(); ++i)
        Hinzu(zelle + static_cast<int>(i), Zeichen(t[i], true), fg, bg);
    Flush(v.m_raster.posy / zh);
}

void ViewMaler::KdoFeld() {
    const int von = std::min(v.m_sele.kdoanf, v.m_sele.kdoend),
              bis = std::max(v.m_sele.kdoanf, v.m_sele.kdoend);
    for (int i = 0; i < v.m_raster.kdobreite; ++i) {
        const int spalte = v.m_cursor.kdoerstespalte + i;
        const char16_t c = spalte < KDOFELD_LEN ? v.m_kdofeld[spalte] : u' ';
        const bool sel = v.m_sele.kdosel && spalte >= von && spalte < bis;
        Hinzu(i, Zeichen(c ? c : u' ', true), F(sel ? FARB_FCCMDLSEL : FARB_FCCMDLINE),
              F(sel ? FARB_BCCMDLSEL : FARB_BCCMDLINE));
    }
    Flush(v.m_raster.kdoy / zh);
}

void ViewMaler::Alles() {
    if (!doc) return;
    if (v.m_fenster) v.m_fenster->Tooltips_Leeren();
    v.m_tooltipanz = 1;
    bool topgewaehlt = false;
    if (Ref_Null(v.m_topsatz)) {
        v.Set_TopSatz(doc->m_liste.erstsatz, 0);
        topgewaehlt = true;
    }
    // The input modes show as mode 1; once the input mode is off (EF OFF) their
    // display ends too, while an overwritable marking (3) stays.
    if (v.m_schalter.eingabemodus)
        v.m_schalter.eingabeanz = 1;
    else if (v.m_schalter.eingabeanz == 1 || v.m_schalter.eingabeanz == 2)
        v.m_schalter.eingabeanz = 0;
    zahlzellen = v.m_schalter.zeilnrmodus == 1 ? 8 : v.m_schalter.zeilnrmodus == 2 ? 10 : 0;
    datenzelle = 1 + zahlzellen;
    sichtbreite = std::clamp(std::min(v.m_raster.datenspalten, maxsatzlen - v.m_erstespalte), 0,
                             v.m_raster.datenspalten);
    n = v.m_viewnr ? v.m_viewnr : 1;
    zellweise = propschrift || bildschrift.fettbreiter;
    uni = doc->m_format.code == codeunicode;
    code = doc->m_format.code < anzcodes && !uni ? &Get_CodeTab()[doc->m_format.code] : nullptr;
    for (int c = 0; c < 256; ++c)
        zeichentab[c] = Zeichen(static_cast<char16_t>(c), false);
    syhili = shlok && doc->m_sprache && v.m_schalter.syhili && !batchmodus && !v.m_schalter.hexa;
    sdfzeilstatus = 0;
    if (syhili) Syhili_LadeFarben(doc);

    v.m_segtab.clear();
    v.m_zeiltab.clear();
    v.m_raster.bildsaetze = 0;
    v.m_raster.hexrest = 0;
    v.m_raster.weiterunten = 0;
    int zeile = 0;
    if (v.m_schalter.skala || v.m_schalter.hexa) {
        if (zeile < v.m_raster.datenzeilen) Skala(zeile);
        zeile = 1;
    }
    FarRef r = v.m_topsatz;
    while (zeile < v.m_raster.datenzeilen) {
        if (Ref_Null(r)) {
            r = Platzhalter_Anhaengen(doc);
            if (Ref_Null(r)) break;
            if (Ref_Null(v.m_topsatz)) v.Set_TopSatz(r, 0);
        }
        s = Lies(r);
        if (s.laenge == LAENGE_VERSTECKT) {
            r = Get_NextSatz(r, doc, nullptr);
            continue;
        }
        if (s.laenge == LAENGE_BILDPLATZ && static_cast<uint32_t>(s.zeilnum) > ZEILNUM_GRENZE)
            ueberlauf = true;
        const int index = static_cast<int>(v.m_zeiltab.size());
        v.m_zeiltab.push_back({r, 0, 0, 1});
        const int zeilen = Satz(index, zeile);
        v.m_zeiltab[static_cast<size_t>(index)].zeilen = static_cast<int16_t>(zeilen);
        zeile += zeilen;
        r = Get_NextSatz(r, doc, nullptr);
    }
    v.m_raster.bildsaetze = static_cast<int>(v.m_zeiltab.size());

    const int rest = embeddingmodus ? 19 : 15;
    Segment(v.m_raster.datenzeilen, v.m_raster.kdobreite, rest, 0, -1, SEG_POSITION);
    Segment(v.m_raster.datenzeilen, 0, v.m_raster.kdobreite, 0, -1, SEG_KDOFELD);
    Position();
    KdoFeld();
    // The command row may have moved (a new size): its caret goes along.
    if (v.m_cursor.imkdofeld && v.m_cursor.fokus && !v.m_cursor.caretsperre)
        v.Posit_Caret(1, u"Show_FilePos");
    Tabs_Linien();
    Zieh_Schritt();
    if (v.m_cursor.caretsperre) {
        const bool weiter = v.m_sele.weiter != 0;
        v.m_sele.weiter = 0;
        v.m_cursor.caretsperre = 0;
        v.Posit_Caret(v.m_cursor.caretan, u"On_DrawAlt");
        // A keyboard selection whose cursor step scrolled ends at the cursor now.
        if (weiter) v.Sele_TastErweitern(1);
    }
    if (ueberlauf && Arb_NeuNumerieren(doc, 2, 0)) doc->UpdateViews(nullptr, HINT_OHNELOESCHEN, nullptr);
    if (v.m_raster.neugemessen || topgewaehlt) v.m_raster.neugemessen = 0;
}

FarRef Platzhalter_Anhaengen(CKalDoc* doc) {
    if (!doc) return nullref;
    int64_t letzte = 0;
    if (const SatzKopf* l = Get_Satz(doc->m_liste.letztsatz, doc)) letzte = static_cast<uint32_t>(l->zeilnum);
    const int64_t schritt = doc->m_format.zeilschritt[1] > 0 ? doc->m_format.zeilschritt[1] : 10000;
    const int64_t zeilnum = std::min<int64_t>((letzte / schritt + 1) * schritt, INT32_MAX);
    SatzKopf* k = nullptr;
    const FarRef neu = Mem_AllocSatz(doc, &k);
    if (Ref_Null(neu) || !k) return nullref;
    k->laenge = LAENGE_BILDPLATZ;
    k->text = nullref; // a new header has no side block
    Einf_Satz(doc, 5, neu, nullref);
    if ((k = Get_Satz(neu, doc)) == nullptr) return nullref;
    k->zeilnum = static_cast<int32_t>(zeilnum);
    k->anzeige = SATZMODUS_X;
    k->markzeichen = u' ';
    return neu;
}

void Maler_Position(CKalView& view, Canvas& canvas) {
    ViewMaler(view, canvas).Position();
}

void Maler_KdoFeld(CKalView& view, Canvas& canvas) {
    ViewMaler(view, canvas).KdoFeld();
}

void CKalView::On_DrawAlt(Canvas& canvas) {
    m_malen = &canvas;
    ViewMaler(*this, canvas).Alles();
    m_malen = nullptr;
}

void CKalView::OnDraw(Canvas& canvas) {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (doc->m_liest) {
        doc->m_arbstand.updatefaellig = 1;
        return;
    }
    if (doc->m_sichtbar && memausgabe == 1) {
        On_DrawAlt(canvas);
        Set_ScrollPos(0);
        if (m_cursor.fokus) Show_StatusZeile();
    }
}

void CKalView::OnEraseBkgnd(Canvas& canvas) {
    m_raster.neugemessen = Calc_WinSize(1);
    if (!m_fenster) return;
    const int breite = m_fenster->ClientBreite(), hoehe = m_fenster->ClientHoehe();
    const Farbe f = farben[FARB_BCNUSED];
    const int rechts = m_raster.spalten * m_raster.zellbreite, unten = m_raster.zeilen * m_raster.zellhoehe;
    if (rechts < breite) canvas.Fuellen(Rechteck{rechts, 0, breite - rechts, hoehe}, f);
    if (unten < hoehe) canvas.Fuellen(Rechteck{0, unten, breite, hoehe - unten}, f);
}
