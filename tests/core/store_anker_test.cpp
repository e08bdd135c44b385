// Record anchors as the store moves them.
//  - two views of one area: records unlinked (first, last, the anchored one,
//    neighbours), linked (start, end, next to the top), moved and joined; each
//    anchor follows its record or its neighbour, each top number stays exact
//    or becomes 0 (not counted), never wrong
//  - anchors that fall with their record; copies and moves of anchors; an area
//    deleted or destroyed under its anchors
#include "store_fixture.h"

#include "core/satzanker.h"
#include "core/textschreiber.h"

#include <functional>
#include <source_location>

namespace {

using namespace storetest;

class StoreAnker : public StoreTest {
  public:
    // Area "a".."h" (line numbers 1..8) and two views:
    // view 1: top c (counted), cursor e, selection anchor f;
    // view 2: top f (counted), cursor b, selection from a to h.
    void Mache(int ort = DATENORT_M) {
        d = Neue_Arb(ort);
        refs.clear();
        for (char c = 'a'; c <= 'h'; ++c)
            refs.push_back(Satz_Neu(d, (c - 'a' + 1) * 10000, std::u16string(1, static_cast<char16_t>(c))));
        for (auto& v : views)
            v.AttachDocument(d);
        views[0].Set_TopSatz(R('c'), 2);
        views[0].m_cursor.satz = R('e');
        views[0].m_sele.anker = R('f');
        views[1].Set_TopSatz(R('f'), 5);
        views[1].m_cursor.satz = R('b');
        views[1].m_sele.anf = R('a');
        views[1].m_sele.end = R('h');
    }

  protected:
    void TearDown() override {
        for (auto& v : views)
            v.DetachDocument();
        StoreTest::TearDown();
    }

  public:
    FarRef R(char c) { return refs[static_cast<size_t>(c - 'a')]; }
    // Text of an anchored record, "-" for none.
    std::string N(const FarRef& r) {
        if (Ref_Null(r)) return "-";
        const std::string t = Satz_Utf8(Text(d, r));
        return t.empty() ? "?" : t;
    }
    // Both views: "top c2 curs e sel f | top f5 curs b von a bis h".
    std::string Bild() {
        const CKalView& a = views[0];
        const CKalView& b = views[1];
        return "top " + N(a.m_topsatz) + std::to_string(a.m_topnummer) + " curs " + N(a.m_cursor.satz) +
               " sel " + N(a.m_sele.anker) + " | top " + N(b.m_topsatz) + std::to_string(b.m_topnummer) +
               " curs " + N(b.m_cursor.satz) + " von " + N(b.m_sele.anf) + " bis " + N(b.m_sele.end);
    }
    void Weg(char c) {
        Unlink_Satz(d, R(c));
        Mem_FreeSatz(R(c), 1, d);
    }
    // A new record with text t linked by modus at pos.
    void Neu(const std::u16string& t, int modus, const FarRef& pos) { Satz_Neu(d, 99, t, modus, pos); }

    CKalDoc* d = nullptr;
    std::vector<FarRef> refs;
    CKalView views[2];
};

TEST_F(StoreAnker, TwoViewsFollowTheirRecords) {
    struct Fall {
        const char* name;
        std::function<void(StoreAnker&)> tun;
        const char* bild;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {"nothing", [](StoreAnker&) {}, "top c2 curs e sel f | top f5 curs b von a bis h"},
        {"first record unlinked", [](StoreAnker& t) { t.Weg('a'); },
         "top c1 curs e sel f | top f4 curs b von b bis h"},
        {"last record unlinked", [](StoreAnker& t) { t.Weg('h'); },
         "top c2 curs e sel f | top f5 curs b von a bis g"},
        {"top record of view 1 unlinked", [](StoreAnker& t) { t.Weg('c'); },
         "top d2 curs e sel f | top f0 curs b von a bis h"},
        {"record just before the top of view 2", [](StoreAnker& t) { t.Weg('e'); },
         "top c0 curs f sel f | top f4 curs b von a bis h"},
        {"record just after the top of view 1", [](StoreAnker& t) { t.Weg('d'); },
         "top c2 curs e sel f | top f0 curs b von a bis h"},
        {"linked at the start", [](StoreAnker& t) { t.Neu(u"n", 1, nullref); },
         "top c3 curs e sel f | top f6 curs b von a bis h"},
        {"linked at the end", [](StoreAnker& t) { t.Neu(u"n", 5, nullref); },
         "top c2 curs e sel f | top f5 curs b von a bis h"},
        {"linked just before the top of view 1", [](StoreAnker& t) { t.Neu(u"n", 3, t.R('c')); },
         "top c3 curs e sel f | top f0 curs b von a bis h"},
        {"linked just after the top of view 2", [](StoreAnker& t) { t.Neu(u"n", 4, t.R('f')); },
         "top c0 curs e sel f | top f5 curs b von a bis h"},
        {"cursor record moved behind the last", // MOVE takes a record out and links it elsewhere
         [](StoreAnker& t) {
             Unlink_Satz(t.d, t.R('e'));
             SatzKopf* k = Get_Satz(t.R('e'), t.d);
             k->laenge = 1; // the store marked it unlinked; it keeps its text
             Einf_Satz(t.d, 5, t.R('e'), nullref);
         },
         "top c0 curs f sel f | top f4 curs b von a bis h"},
        {"c and d joined into c", // c takes both texts, d goes
         [](StoreAnker& t) {
             ASSERT_EQ(0, Satztext_Ersetzen(t.d, t.R('c'), u"cd", 2, 0));
             t.Weg('d');
         },
         "top cd2 curs e sel f | top f0 curs b von a bis h"},
        {"every record from e on unlinked",
         [](StoreAnker& t) {
             for (char c : {'e', 'f', 'g', 'h'})
                 t.Weg(c);
         },
         "top c0 curs d sel d | top d3 curs b von a bis d"},
        {"every record unlinked",
         [](StoreAnker& t) {
             for (char c = 'a'; c <= 'h'; ++c)
                 t.Weg(c);
         },
         "top -0 curs - sel - | top -0 curs - von - bis -"},
        {"contents deleted", [](StoreAnker& t) { Speicher_Loeschen(t.d); },
         "top -0 curs - sel - | top -0 curs - von - bis -"},
    };
    for (int ort : {DATENORT_M, DATENORT_D}) {
        for (const Fall& f : faelle) {
            for (auto& v : views)
                v.DetachDocument();
            Mache(ort);
            f.tun(*this);
            EXPECT_EQ(f.bild, Bild()) << f.name << " (line " << f.wo.line() << ", location " << ort << ")";
            EXPECT_TRUE(views[0].TopPaar_Stimmt()) << f.name;
            EXPECT_TRUE(views[1].TopPaar_Stimmt()) << f.name;
        }
    }
}

TEST_F(StoreAnker, FallingAnchorsCopiesAndTheAreasEnd) {
    Mache();
    std::vector<SatzAnker> ziele;
    for (char c : {'b', 'c', 'd'}) {
        ziele.emplace_back(SatzAnker::FAELLT);
        ziele.back().Setze(d, R(c));
    }
    ziele.reserve(64); // the registrations move with the anchors
    SatzAnker kopie = ziele[1];
    Weg('c');
    EXPECT_EQ("b - d", N(ziele[0]) + " " + N(ziele[1]) + " " + N(ziele[2]));
    EXPECT_EQ("-", N(kopie));
    ziele.erase(ziele.begin()); // moved down; still registered
    Weg('d');
    EXPECT_EQ("- -", N(ziele[0]) + " " + N(ziele[1]));

    // A following anchor in another area; that area going away releases it.
    SatzAnker fremd;
    {
        CKalDoc e;
        e.m_doknum = 40;
        const FarRef r = Satz_Neu(&e, 10000, u"x");
        fremd.Setze(&e, r);
        EXPECT_EQ(&e, fremd.Area());
    }
    EXPECT_EQ(nullptr, fremd.Area());
    EXPECT_TRUE(Ref_Null(fremd));
    Weg('e'); // an unlink in the first area does not reach it any more
    EXPECT_TRUE(Ref_Null(fremd));
}

} // namespace
