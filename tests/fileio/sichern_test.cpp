// Which route a save request takes, seen in the bytes it writes: one table of
// requests (menu Save, Save As, the close question's own file, a plain write,
// one file of a multi-file area under its name or a name asked for) on areas
// holding a local file, a ZIP element and a multi-file area. Each row checks the
// file it must write and the ones it must leave alone.
#include "fileio/rewrite_fixture.h"

#include "fileio/sichern.h"
#include "testtext.h"
#include "ziptest.h"

namespace {

using namespace rewritetest;

class SichernWeg : public RewriteTest {
  protected:
    // The begin ("BEG") or end ("END") header of the file pfad in area n.
    FarRef Kopf(int n, std::u16string_view art, const std::string& pfad) {
        const std::u16string name = kalw::Utf8ToU16(pfad);
        CKalDoc* d = Arb(n);
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!k || k->laenge <= 0) continue;
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            Get_SatzText(r, d, t.data());
            if (t.starts_with(u"$$$") && t.substr(3, 3) == art && t.find(name) != std::u16string::npos)
                return r;
        }
        return FarRef{};
    }
};

// What the area holds before the save: 'L' the local file l.txt ("l1 l2"),
// 'Z' the element x.txt of z.zip ("z1 z2"), 'M' a multi-file area of a.txt
// ("a1 a2") and b.txt ("b1 b2"). The second record's text is then upper-cased.
struct Weg {
    char arb;
    SichernHerkunft herkunft;
    const char* name;   // the request's name (Datei), or the Save As dialog's answer
    const char* datei;  // the file that must hold ...
    const char* inhalt; // ... these bytes afterwards (a ZIP element when it has "(")
    const char* bleibt; // a file that must be left as it was, or null
};

TEST_F(SichernWeg, EachRequestWritesThroughItsOwnRoute) {
    using H = SichernHerkunft;
    const Weg wege[] = {
        {'L', H::Menue, nullptr, "l.txt", "l1\nL2\n", nullptr},
        {'L', H::Eigene, nullptr, "l.txt", "l1\nL2\n", nullptr},
        {'L', H::MenueAls, "als.txt", "als.txt", "l1\nL2\n", "l.txt"},
        {'L', H::Datei, "d.txt", "d.txt", "l1\nL2\n", "l.txt"},
        {'Z', H::Menue, nullptr, "z.zip(x.txt)", "z1\nZ2\n", nullptr},
        {'Z', H::Datei, "zd.txt", "zd.txt", "z1\nZ2\n", "z.zip(x.txt)"},
        {'M', H::Mehrdatei, nullptr, "b.txt", "b1\nB2\n", "a.txt"},
        {'M', H::MehrdateiAls, "mb.txt", "mb.txt", "b1\nB2\n", "b.txt"},
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(testing::Message() << "area " << w.arb << ", request kind "
                                        << static_cast<int>(w.herkunft) << ", file " << w.datei);
        Neustart();
        fs::remove_all(daten);
        fs::create_directories(daten);
        SichernAuftrag a;
        a.herkunft = w.herkunft;
        std::string alt; // what the file left alone held before
        switch (w.arb) {
        case 'L':
            Schreib(Pfad("l.txt"), "l1\nl2\n");
            ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(Pfad("l.txt")) + u"'")) << Boxen();
            Aendere(1, u"l2", u"L2");
            break;
        case 'Z':
            ASSERT_TRUE(ziptest::Baue(Pfad("z.zip"), {{"x.txt", "z1\nz2\n"}}));
            ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(Pfad("z.zip")) + u"(x.txt)'")) << Boxen();
            Aendere(1, u"z2", u"Z2");
            break;
        default:
            Multi(1, {{"a.txt", "a1\na2\n"}, {"b.txt", "b1\nb2\n"}});
            Aendere(1, u"b2", u"B2");
            a.name = kalw::Utf8ToU16(Pfad("b.txt"));
            a.mehrbeg = Kopf(1, u"BEG", Pfad("b.txt"));
            a.mehrend = Kopf(1, u"END", Pfad("b.txt"));
            ASSERT_FALSE(Ref_Null(a.mehrbeg));
            ASSERT_FALSE(Ref_Null(a.mehrend));
            break;
        }
        const auto lies = [&](const std::string& datei) {
            const size_t klammer = datei.find('(');
            if (klammer == std::string::npos) return Lies(Pfad(datei));
            return ziptest::Element(Pfad(datei.substr(0, klammer)),
                                    datei.substr(klammer + 1, datei.size() - klammer - 2));
        };
        if (w.bleibt) alt = lies(w.bleibt);
        if (w.name && (w.herkunft == H::MenueAls || w.herkunft == H::MehrdateiAls))
            host.fileAnswers.push_back(std::vector<std::u16string>{kalw::Utf8ToU16(Pfad(w.name))});
        else if (w.name)
            a.name = kalw::Utf8ToU16(Pfad(w.name));

        EXPECT_EQ(0, Sichern(Arb(1), a)) << Boxen();
        EXPECT_EQ(w.inhalt, lies(w.datei));
        if (w.bleibt) {
            EXPECT_EQ(alt, lies(w.bleibt));
        }
        EXPECT_TRUE(host.fileAnswers.empty()) << "the dialog was not asked";
        host.fileAnswers.clear();
    }
}

} // namespace
