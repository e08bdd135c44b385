// Model-based random tests of the record store.
// - Each run applies seeded random operations (insert in every link mode,
//   delete, replace text, move, find by line number in all three modes, walk
//   forwards and backwards, relative line numbers, renumbering) to one area and
//   to a plain vector of (line number, text, reference), and checks the area
//   against it after every step (counts, ends, the records touched and their
//   neighbours) and completely every few hundred steps.
// - Data locations M, P and D with three-slot page caches, so every few
//   resolutions evict; texts of every length up to maxsatzlen and every 16-bit
//   value; some texts stored while reading (single blocks, append-only cells).
// - Areas whose texts start in their source file (CHAR, UTF-8, UTF-16 BE/LE).
// - A page file that refuses writes midway: refusals only, no record lost.
// KALW_STORE_SEED and KALW_STORE_OPS override seed and operation count.
#include "store_fixture.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>

using namespace storetest;

namespace {

// Trivially copyable, so inserting into the model is one memmove.
struct ModellSatz {
    uint32_t zeilnum;
    uint32_t textnr; // index into Modelllauf::texte
    FarRef ref;
};

// Texts compared bytewise: the debug build's character-by-character compare
// would dominate the sanitizer run.
bool Gleich(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

int Env_Zahl(const char* name, int standard) {
    const char* w = std::getenv(name);
    return w && *w ? std::atoi(w) : standard;
}

class Modelllauf {
  public:
    Modelllauf(CKalDoc* d, uint32_t seed, int zeichenart) : d(d), rng(seed), zeichenart(zeichenart) {}

    CKalDoc* d;
    std::vector<ModellSatz> m;
    std::vector<std::u16string> texte;
    std::mt19937 rng;
    int zeichenart; // 0 any 16-bit unit; 1 bytes (CHAR); 2 BMP without surrogates and line ends (UTF-8)
    int64_t einfanz = 0;
    int schritt = 0;
    bool darfscheitern = false; // new objects may be refused (the page file takes no more writes)

    uint32_t Zufall(uint32_t n) { return n ? static_cast<uint32_t>(rng() % n) : 0; }

    uint32_t Neu(std::u16string t) {
        texte.push_back(std::move(t));
        return static_cast<uint32_t>(texte.size() - 1);
    }
    const std::u16string& T(size_t i) const { return texte[m[i].textnr]; }

    char16_t Zeichen() {
        switch (zeichenart) {
        case 1:
            return static_cast<char16_t>(Zufall(256));
        case 2: {
            char16_t c;
            do
                c = static_cast<char16_t>(Zufall(0x10000));
            while ((c >= 0xD800 && c <= 0xDFFF) || c == u'\n' || c == u'\r');
            return c;
        }
        default:
            return static_cast<char16_t>(Zufall(0x10000));
        }
    }

    std::u16string Text() {
        uint32_t w = Zufall(100), n;
        if (w < 10)
            n = 0;
        else if (w < 50)
            n = 1 + Zufall(40);
        else if (w < 80)
            n = 40 + Zufall(160);
        else
            n = 200 + Zufall(static_cast<uint32_t>(maxsatzlen) - 199);
        std::u16string t(n, u' ');
        for (auto& c : t)
            c = Zeichen();
        return t;
    }

    FarRef Speichern(const std::u16string& t) {
        const bool lesen = Zufall(10) == 0; // as the reader stores: one block, or cells at the page end
        leseaktiv = lesen ? 1 : 0;
        FarRef r = Mem_StoreText(t.data(), static_cast<int32_t>(t.size()), d);
        leseaktiv = 0;
        return r;
    }

    std::u16string Lesen(const FarRef& r) {
        SatzKopf* k = Get_Satz(r, d);
        if (!k) return u"<unresolvable>";
        std::u16string t(static_cast<size_t>(std::max<int>(k->laenge, 0)), u'\0');
        EXPECT_EQ(0, Get_SatzText(r, d, t.data()));
        return t;
    }

    // Gives every record line number (k+1) x 10000, store and model.
    void Renumerieren() {
        for (size_t i = 0; i < m.size(); ++i) {
            m[i].zeilnum = static_cast<uint32_t>(i + 1) * 10000;
            SatzKopf* k = Get_Satz(m[i].ref, d);
            ASSERT_NE(k, nullptr);
            k->zeilnum = static_cast<int32_t>(m[i].zeilnum);
        }
    }

    // A free line number for a record at model index i (before the record there).
    uint32_t Nummer(size_t i) {
        auto grenzen = [&](uint32_t& lo, uint32_t& hi) {
            lo = i > 0 ? m[i - 1].zeilnum : 0;
            hi = i < m.size() ? m[i].zeilnum : lo + 20000;
        };
        uint32_t lo, hi;
        grenzen(lo, hi);
        if (hi - lo < 2 || lo > 1000000000u) {
            Renumerieren();
            grenzen(lo, hi);
        }
        return lo + 1 + Zufall(hi - lo - 1);
    }

    // Links header r (with its length set) so that it stands at model index i.
    void Verlinken(const FarRef& r, size_t i) {
        const size_t n = m.size();
        int modus;
        FarRef pos = nullref;
        if (n == 0) {
            modus = 1 + static_cast<int>(Zufall(5));
        } else if (i == 0) {
            modus = Zufall(2) ? 1 : 3;
            pos = m[0].ref;
        } else if (i == n) {
            static const int modi[] = {5, 2, 4};
            modus = modi[Zufall(3)];
            pos = m[n - 1].ref;
        } else if (Zufall(2)) {
            modus = 3;
            pos = m[i].ref;
        } else {
            modus = 4;
            pos = m[i - 1].ref;
        }
        Einf_Satz(d, modus, r, pos);
        ++einfanz;
    }

    void Einfuegen() {
        const size_t i = Zufall(static_cast<uint32_t>(m.size()) + 1);
        const uint32_t z = Nummer(i);
        const std::u16string t = Text();
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        if (darfscheitern && Ref_Null(r)) return;
        ASSERT_FALSE(Ref_Null(r));
        const FarRef tr = Speichern(t);
        if (darfscheitern && Ref_Null(tr)) {
            ASSERT_EQ(0, Mem_FreeSatz(r, 0, d));
            return;
        }
        ASSERT_FALSE(Ref_Null(tr));
        k = Get_Satz(r, d);
        k->text = tr;
        k->laenge = static_cast<int16_t>(t.size());
        Verlinken(r, i);
        k = Get_Satz(r, d);
        k->zeilnum = static_cast<int32_t>(z);
        m.insert(m.begin() + static_cast<ptrdiff_t>(i), ModellSatz{z, Neu(t), r});
        Pruefe_Umgebung(i);
    }

    void Loeschen() {
        if (m.empty()) return;
        const size_t i = Zufall(static_cast<uint32_t>(m.size()));
        const FarRef r = m[i].ref;
        Unlink_Satz(d, r);
        ASSERT_EQ(0, Mem_FreeSatz(r, 1, d));
        m.erase(m.begin() + static_cast<ptrdiff_t>(i));
        if (m.empty()) einfanz = 0; // the emptied area was reset
        if (!m.empty()) Pruefe_Umgebung(std::min(i, m.size() - 1));
    }

    void Ersetzen() {
        if (m.empty()) return;
        const size_t i = Zufall(static_cast<uint32_t>(m.size()));
        const std::u16string t = Text();
        const FarRef tr = Speichern(t);
        if (darfscheitern && Ref_Null(tr)) return;
        ASSERT_FALSE(Ref_Null(tr));
        SatzKopf* k = Get_Satz(m[i].ref, d);
        ASSERT_NE(k, nullptr);
        const FarRef alt = k->text;
        const int32_t altlaenge = k->laenge;
        k->text = tr;
        k->laenge = static_cast<int16_t>(t.size());
        Mem_FreeZellen(alt, altlaenge, d);
        m[i].textnr = Neu(t);
        Pruefe_Umgebung(i);
    }

    void Verschieben() {
        if (m.size() < 2) return;
        const size_t i = Zufall(static_cast<uint32_t>(m.size()));
        ModellSatz s = m[i];
        Unlink_Satz(d, s.ref);
        m.erase(m.begin() + static_cast<ptrdiff_t>(i));
        const size_t j = Zufall(static_cast<uint32_t>(m.size()) + 1);
        s.zeilnum = Nummer(j);
        SatzKopf* k = Get_Satz(s.ref, d);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(LAENGE_UNLINKED, k->laenge);
        k->laenge = static_cast<int16_t>(texte[s.textnr].size());
        Verlinken(s.ref, j);
        k = Get_Satz(s.ref, d);
        k->zeilnum = static_cast<int32_t>(s.zeilnum);
        m.insert(m.begin() + static_cast<ptrdiff_t>(j), s);
        Pruefe_Umgebung(j);
    }

    FarRef Erwartet(uint32_t L, int modus) const {
        if (m.empty()) return nullref;
        if (L == 0) return m.front().ref;
        if (L == static_cast<uint32_t>(ZEILNUM_LETZTE)) return m.back().ref;
        auto p = std::lower_bound(m.begin(), m.end(), L,
                                  [](const ModellSatz& s, uint32_t z) { return s.zeilnum < z; });
        if (p != m.end() && p->zeilnum == L) return p->ref;
        if (modus == 1) return p == m.end() ? nullref : p->ref;
        if (modus == 2) return p == m.begin() ? nullref : (p - 1)->ref;
        return nullref;
    }

    void Suchen() {
        uint32_t L;
        const uint32_t w = Zufall(10);
        if (m.empty() || w == 0)
            L = Zufall(3) == 0 ? 0 : static_cast<uint32_t>(ZEILNUM_LETZTE) - Zufall(2) * 7;
        else if (w < 5)
            L = m[Zufall(static_cast<uint32_t>(m.size()))].zeilnum;
        else
            L = 1 + Zufall(m.back().zeilnum + 30000);
        const int modus = static_cast<int>(Zufall(3));
        const FarRef r = Find_SatzZeilnum(d, static_cast<int32_t>(L), modus, 0);
        ASSERT_TRUE(r == Erwartet(L, modus)) << "find " << L << " mode " << modus << " step " << schritt;
    }

    void Wandern() {
        if (m.empty()) return;
        size_t i = Zufall(static_cast<uint32_t>(m.size()));
        FarRef r = m[i].ref;
        const bool vor = Zufall(2);
        for (int n = static_cast<int>(Zufall(40)); n > 0; --n) {
            SatzKopf* k = nullptr;
            r = vor ? Get_NextSatz(r, d, &k) : Get_PrevSatz(r, d, &k);
            const bool ende = vor ? i + 1 >= m.size() : i == 0;
            if (ende) {
                ASSERT_TRUE(Ref_Null(r) && k == nullptr) << "walk past the end, step " << schritt;
                return;
            }
            i = vor ? i + 1 : i - 1;
            ASSERT_TRUE(r == m[i].ref) << "walk step " << schritt;
            ASSERT_NE(k, nullptr);
            ASSERT_EQ(m[i].zeilnum, static_cast<uint32_t>(k->zeilnum));
        }
        if (Zufall(4) == 0) {
            ASSERT_TRUE(Gleich(T(i), Lesen(r))) << "step " << schritt;
        }
    }

    void Relativ() {
        if (m.empty()) return;
        const size_t i = Zufall(static_cast<uint32_t>(m.size()));
        const int n = static_cast<int>(Zufall(6));
        const bool plus = Zufall(2);
        const ptrdiff_t j = plus ? static_cast<ptrdiff_t>(i) + n : static_cast<ptrdiff_t>(i) - n;
        const int32_t erwartet =
            j >= 0 && j < static_cast<ptrdiff_t>(m.size()) ? static_cast<int32_t>(m[size_t(j)].zeilnum) : 0;
        ASSERT_EQ(erwartet, Get_ZeilnumRelativ(static_cast<int32_t>(m[i].zeilnum), plus ? u'+' : u'-', n, d));
    }

    void Pruefe_Enden() {
        ASSERT_EQ(static_cast<int>(m.size()), d->m_liste.satzanz) << "step " << schritt;
        if (m.empty()) {
            ASSERT_TRUE(Ref_Null(d->m_liste.erstsatz) && Ref_Null(d->m_liste.letztsatz));
            return;
        }
        ASSERT_TRUE(d->m_liste.erstsatz == m.front().ref) << "step " << schritt;
        ASSERT_TRUE(d->m_liste.letztsatz == m.back().ref) << "step " << schritt;
    }

    void Pruefe_Satz(size_t i) {
        SatzKopf* k = Get_Satz(m[i].ref, d);
        ASSERT_NE(k, nullptr) << "step " << schritt;
        ASSERT_EQ(m[i].zeilnum, static_cast<uint32_t>(k->zeilnum));
        ASSERT_EQ(static_cast<int>(T(i).size()), k->laenge);
        ASSERT_EQ('S', k->kennung);
        ASSERT_EQ(0, k->frei);
        ASSERT_EQ(static_cast<uint8_t>(d->m_doknum), k->besitzer);
        const FarRef vorher = i > 0 ? m[i - 1].ref : nullref;
        const FarRef naechster = i + 1 < m.size() ? m[i + 1].ref : nullref;
        ASSERT_TRUE(k->vorher == vorher) << "prev link, step " << schritt;
        ASSERT_TRUE(k->naechster == naechster) << "next link, step " << schritt;
        ASSERT_TRUE(Gleich(T(i), Lesen(m[i].ref))) << "text of " << i << ", step " << schritt;
    }

    void Pruefe_Umgebung(size_t i) {
        Pruefe_Enden();
        for (size_t j = i > 0 ? i - 1 : 0; j < std::min(i + 2, m.size()); ++j)
            Pruefe_Satz(j);
    }

    void Pruefe_Alles() {
        Pruefe_Enden();
        ASSERT_EQ(einfanz, d->m_liste.einfanz);
        for (size_t i = 0; i < m.size(); ++i) {
            Pruefe_Satz(i);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    void Lauf(int operationen) {
        for (schritt = 0; schritt < operationen; ++schritt) {
            const uint32_t w = Zufall(100);
            // Keep the area between a few hundred and two thousand records, so the
            // checkpoints of the search are in play and the area is sometimes small.
            const int einf = m.size() < 300 ? 30 : m.size() > 2000 ? 10 : 20;
            if (w < static_cast<uint32_t>(einf))
                Einfuegen();
            else if (w < 40)
                Loeschen();
            else if (w < 52)
                Ersetzen();
            else if (w < 60)
                Verschieben();
            else if (w < 80)
                Suchen();
            else if (w < 95)
                Wandern();
            else if (w < 99)
                Relativ();
            else if (Zufall(5) == 0) // renumbering writes every header: rare, as RENUMBER is
                Renumerieren();
            else
                Suchen();
            if (::testing::Test::HasFatalFailure()) return;
            Pruefe_Enden();
            if (schritt % 997 == 0) Pruefe_Alles();
            if (::testing::Test::HasFatalFailure()) return;
        }
        Pruefe_Alles();
    }
};

class StoreModell : public StoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoreModell, RandomOperationsMatchTheModel) {
    const int ort = GetParam();
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(ort);
    Modelllauf lauf(d, static_cast<uint32_t>(Env_Zahl("KALW_STORE_SEED", 4711 + ort)), 0);
    for (int i = 0; i < 1000; ++i)
        lauf.Einfuegen();
    lauf.einfanz = d->m_liste.einfanz;
    lauf.Lauf(Env_Zahl("KALW_STORE_OPS", 100000));
    if (ort != DATENORT_M) {
        EXPECT_GT(d->m_pagende, 64 + 1000 * 100); // the page file carried the texts
    }
    EXPECT_EQ(0, satzinternnr) << "internal error reported";
    EXPECT_EQ("", Boxen());
}

INSTANTIATE_TEST_SUITE_P(Datenorte, StoreModell, ::testing::Values(DATENORT_M, DATENORT_P, DATENORT_D),
                         [](const auto& info) { return std::string(1, "?MPD"[info.param]); });

// The page file refuses every write from some step on: new records and texts
// may be refused, but nothing that was stored is lost or changed, and the user
// is told once.
class StoreSeitenfehler : public StoreModell {};

TEST_P(StoreSeitenfehler, NothingIsLostWhenThePageFileFailsMidway) {
    const int ort = GetParam();
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(ort);
    Modelllauf lauf(d, static_cast<uint32_t>(Env_Zahl("KALW_STORE_SEED", 815 + ort)), 0);
    for (int i = 0; i < 600; ++i)
        lauf.Einfuegen();
    lauf.einfanz = d->m_liste.einfanz;
    lauf.Lauf(3000);
    int nurlesen = ::open(kalw::NameToNative(d->m_pagename).c_str(), O_RDONLY);
    ASSERT_EQ(d->m_pagehandle, ::dup2(nurlesen, d->m_pagehandle));
    ::close(nurlesen);
    lauf.darfscheitern = true;
    lauf.Lauf(Env_Zahl("KALW_STORE_OPS", 100000) / 5);
    EXPECT_NE(0, d->m_pagfehler);
    EXPECT_EQ(0, satzinternnr);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::string::npos, Satz_Utf8(host.boxesShown[0].text).find(kalw::NameToNative(d->m_pagename)));
}

INSTANTIATE_TEST_SUITE_P(Datenorte, StoreSeitenfehler, ::testing::Values(DATENORT_P, DATENORT_D),
                         [](const auto& info) { return std::string(1, "?MPD"[info.param]); });

// Texts that start in the area's source file (OPEN mode).
struct Quellfall {
    const char* name;
    int encoding;
    int ort;
    int zeichenart;
};

class StoreQuelle : public StoreTest, public ::testing::WithParamInterface<Quellfall> {};

std::string Kodiert(const std::u16string& t, int encoding) {
    std::string b;
    switch (encoding) {
    case ENCODING_CHAR:
        for (char16_t c : t)
            b += static_cast<char>(c);
        break;
    case ENCODING_UTF:
        b = kalw::U16ToUtf8(t);
        break;
    default:
        for (char16_t c : t) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            b += encoding == ENCODING_UCB ? std::string{hi, lo} : std::string{lo, hi};
        }
    }
    return b;
}

TEST_P(StoreQuelle, RandomOperationsOnTextsStillInTheFile) {
    const Quellfall f = GetParam();
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(f.ort);
    Modelllauf lauf(d, static_cast<uint32_t>(Env_Zahl("KALW_STORE_SEED", 99 + f.encoding)), f.zeichenart);
    // The file: records separated by a line end, as the reader leaves them.
    const std::string pfad = verz + "/quelle.txt";
    std::string inhalt;
    std::vector<std::pair<uint64_t, std::u16string>> saetze;
    for (int i = 0; i < 1200; ++i) {
        std::u16string t = lauf.Text();
        saetze.emplace_back(inhalt.size(), t);
        inhalt += Kodiert(t, f.encoding) + Kodiert(u"\r\n", f.encoding);
    }
    {
        FILE* fp = std::fopen(pfad.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fwrite(inhalt.data(), 1, inhalt.size(), fp);
        std::fclose(fp);
    }
    d->m_datei.m_exklhandle = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(d->m_datei.m_exklhandle, 0);
    d->m_exklusiv = 1;
    d->m_datei.m_att.m_encoding = static_cast<unsigned char>(f.encoding);
    for (size_t i = 0; i < saetze.size(); ++i) {
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(d, &k);
        ASSERT_FALSE(Ref_Null(r));
        k->text = Ref_Datei(TEXT_DATEI, saetze[i].first);
        k->laenge = static_cast<int16_t>(saetze[i].second.size());
        Einf_Satz(d, 5, r, nullref);
        k = Get_Satz(r, d);
        k->zeilnum = static_cast<int32_t>((i + 1) * 10000);
        lauf.m.push_back({static_cast<uint32_t>((i + 1) * 10000), lauf.Neu(saetze[i].second), r});
    }
    lauf.einfanz = d->m_liste.einfanz;
    lauf.Pruefe_Alles();
    lauf.Lauf(Env_Zahl("KALW_STORE_OPS", 100000) / 3);
    if (d->m_exklusiv) ::close(d->m_datei.m_exklhandle);
    d->m_exklusiv = 0;
    EXPECT_EQ(0, satzinternnr);
    EXPECT_EQ("", Boxen());
}

INSTANTIATE_TEST_SUITE_P(Kodierungen, StoreQuelle,
                         ::testing::Values(Quellfall{"CHAR", ENCODING_CHAR, DATENORT_P, 1},
                                           Quellfall{"UTF8", ENCODING_UTF, DATENORT_D, 2},
                                           Quellfall{"UCB", ENCODING_UCB, DATENORT_P, 0},
                                           Quellfall{"UCL", ENCODING_UCL, DATENORT_D, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
