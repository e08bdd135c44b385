// Fixture of the print tests: real areas and views of the procedure fixture, a
// print target that records every page as rows of text (cells of 8 x 16
// pixels on a paper of a chosen number of cells, no margins), and a print port
// that prints into it and records dialogs, previews and posted commands.
#pragma once

#include "interp/proc_fixture.h"

#include "core/optionen.h"
#include "view/druck.h"
#include "view/festeschrift.h"

#include <functional>
#include <string>
#include <vector>

namespace drucktest {

using proctest::U8;

constexpr int ZB = 8, ZH = 16;

// How one cell was drawn: text colour, style bits, and the colour it was filled with.
struct Zelle {
    Farbe fg = 0, bg = Farbe_RGB(255, 255, 255);
    int stil = 0;
};

// One page as rows of text; the header font's texts stand in their rows too.
struct Seite {
    std::vector<std::string> zeilen;
    std::vector<std::string> kopf;          // the header-font texts in the order drawn
    std::vector<std::vector<Zelle>> zellen; // per row, the cells drawn so far
    std::string Alles() const {
        std::string s;
        for (const std::string& z : zeilen)
            s += z + "\n";
        return s;
    }
};

class Aufnahme : public DruckZiel, public Canvas {
  public:
    int spalten = 40, zeilen = 20;
    FesteSchrift schrift;
    std::vector<Seite> seiten;
    std::vector<int> gefragt;               // the pages asked about before their work
    std::function<bool(int)> abbrechen_bei; // the user cancels before this page

    int Dpi() override { return 96; }
    Rechteck Papier() override { return {0, 0, spalten * ZB, zeilen * ZH}; }
    SchriftQuelle* Messung() override { return &schrift; }
    void Schriften(const SchriftWahl&, const SchriftWahl&, int, int) override {}
    Canvas& Flaeche() override { return *this; }
    void Kopfzeile(int x, int y, std::u16string_view text) override {
        Setzen(x, y, text);
        seiten.back().kopf.push_back(U8(text));
    }
    bool Weiter(int seite) override {
        gefragt.push_back(seite);
        return !abbrechen_bei || !abbrechen_bei(seite);
    }
    bool Seite_Beginnen() override {
        seiten.push_back({std::vector<std::string>(static_cast<size_t>(zeilen)),
                          {},
                          std::vector<std::vector<Zelle>>(static_cast<size_t>(zeilen))});
        return true;
    }
    void Text(int x, int y, std::u16string_view text, Farbe farbe, int stil, bool) override {
        Setzen(x, y, text);
        for (size_t i = 0; i < text.size(); ++i) {
            Zelle& c = Zelle_An(x / ZB + static_cast<int>(i), y / ZH);
            c.fg = farbe;
            c.stil = stil;
        }
    }
    void Fuellen(const Rechteck& r, Farbe farbe) override {
        for (int y = r.y / ZH; y < r.Unten() / ZH; ++y)
            for (int x = r.x / ZB; x < r.Rechts() / ZB; ++x)
                Zelle_An(x, y).bg = farbe;
    }
    void Pixel(int, int, Farbe) override {}
    void Linie(int, int, int, int, Farbe) override {}
    void Ellipse(const Rechteck&, Farbe, Farbe, bool) override {}
    void Vieleck(const Punkt*, int, Farbe, Farbe, bool) override {}
    void Zeichen(const Rechteck&, char16_t, int, Farbe) override {}

  private:
    Zelle& Zelle_An(int x, int y) {
        std::vector<Zelle>& z = seiten.back().zellen.at(static_cast<size_t>(y));
        if (z.size() <= static_cast<size_t>(x)) z.resize(static_cast<size_t>(x) + 1);
        return z[static_cast<size_t>(x)];
    }
    // Characters overwrite what stands in their cells (overprinted lines show the last).
    void Setzen(int x, int y, std::u16string_view text) {
        std::string& z = seiten.back().zeilen.at(static_cast<size_t>(y / ZH));
        std::u16string u = kalw::Utf8ToU16(z);
        const size_t von = static_cast<size_t>(x / ZB);
        if (u.size() < von + text.size()) u.resize(von + text.size(), u' ');
        u.replace(von, text.size(), text);
        while (!u.empty() && u.back() == u' ')
            u.pop_back();
        z = U8(u);
    }
};

class TestPort : public DruckPort {
  public:
    explicit TestPort(Aufnahme& a) : ziel(a) {}
    Aufnahme& ziel;
    int dialoge = 0, drucke = 0, einrichtungen = 0;
    std::vector<bool> vorschauen; // the LIST flag at each preview
    std::vector<int> posten;
    std::vector<bool> auswahlangeboten;
    // The user's part in the dialog (page range, selection); true = OK.
    std::function<bool(DruckInfo&)> dialog;
    int Drucken(CKalView& view) override {
        ++drucke;
        DruckInfo info;
        if (!view.Prepare_Druck(info, [this](DruckInfo& i) {
                if (i.direkt) return true;
                ++dialoge;
                auswahlangeboten.push_back(i.auswahlangeboten);
                return dialog ? dialog(i) : true;
            }))
            return 0;
        return Druck_Lauf(view, ziel, info);
    }
    int Vorschau(CKalView&) override {
        vorschauen.push_back(Druck_Job().list);
        return 0;
    }
    void Einrichtung() override { ++einrichtungen; }
    void Posten(CKalView&, int id) override { posten.push_back(id); }
};

class DruckTest : public proctest::ProzTest {
  protected:
    Aufnahme ziel;
    TestPort port{ziel};
    DruckPort* alt = nullptr;

    void SetUp() override {
        proctest::ProzTest::SetUp();
        Ohne_Raender();
        alt = Set_DruckPort(&port);
    }
    void TearDown() override {
        Set_DruckPort(alt);
        proctest::ProzTest::TearDown();
    }
    void Ohne_Raender() { printtop = printbottom = printleft = printright = 0; }
    // Area 1 with records "Satz 1" ... "Satz n", numbered 1, 2, 3 ...
    void Saetze(int n) {
        std::vector<std::u16string> z;
        for (int i = 1; i <= n; ++i)
            z.push_back(u"Satz " + kalw::Utf8ToU16(std::to_string(i)));
        Fuelle(1, z);
    }
    // The record at 0-based position i of area 1.
    FarRef Satz_An(int i) {
        FarRef r = doktab[1]->m_liste.erstsatz;
        while (i-- > 0 && !Ref_Null(r))
            r = Get_NextSatz(r, doktab[1], nullptr);
        return r;
    }
    // Every row of every page that is not empty, in order, pages joined by "--".
    std::vector<std::string> Gedruckt() const {
        std::vector<std::string> v;
        for (size_t s = 0; s < ziel.seiten.size(); ++s) {
            if (s) v.push_back("--");
            for (const std::string& z : ziel.seiten[s].zeilen)
                if (!z.empty()) v.push_back(z);
        }
        return v;
    }
    // What was reported, boxes and protocol.
    std::string Gemeldet() { return Boxen() + "|" + Protokoll(); }
};

// Rows joined by newlines, for messages.
inline std::string Text(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& z : v)
        s += "|" + z + "|\n";
    return s;
}

} // namespace drucktest
