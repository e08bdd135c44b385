// The per-hit question of ON: answers yes, no, all and end, one question per
// hit for the inserting and changing kinds (columns corrected by the changes
// already made), per record for the others; the end-of-range message; the
// modeless path with a window that waits (a new ON is refused meanwhile, the
// answer resumes the command, also when the record asked about went away);
// copies with a position keep their order over several answers.
#include "on_fixture.h"

#include "commands/on.h"

#include <optional>

namespace {

using ontest::OnTest;
using proctest::U8;

class OnFrage : public OnTest {};

TEST_F(OnFrage, AnswersDecideHitByHit) {
    struct Fall {
        const char16_t* kdo;
        std::vector<int> antworten;
        const char* bild;
        size_t fragen;
        bool endemeldung; // 3231 after the last hit
    };
    // records "a-a" and "xa"
    const Fall faelle[] = {
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {1, 0, 1}, "bb-a\nxbb", 3, true},
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {0, 0, 0}, "a-a\nxa", 3, true},
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {0, 1, 1}, "a-bb\nxbb", 3, true},
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {1, 4}, "bb-a\nxa", 2, false},
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {1, 3}, "bb-bb\nxbb", 2, false},
        {u"ON & CHANGE QUERY ALL 'a' TO 'bb'", {}, "a-a\nxa", 1, false}, // unscripted: end
        {u"ON & CHANGE QUERY 'a' TO 'bb'", {1, 1}, "bb-a\nxbb", 2, true},
        {u"ON & FIND QUERY ALL 'a' INSERT SUFFIX '12'", {1, 0, 1}, "a12-a\nxa12", 3, true},
        {u"ON & FIND QUERY ALL 'a' INSERT PREFIX '12'", {0, 1, 1}, "a-12a\nx12a", 3, true},
        {u"ON & FIND QUERY 'a' DELETE", {0, 1}, "a-a", 2, true},
        {u"ON & FIND QUERY 'x' DELETE", {1}, "a-a", 1, true},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"a-a", u"xa"});
        host.onQueryAnswers.assign(f.antworten.begin(), f.antworten.end());
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.kdo);
        EXPECT_EQ(f.fragen, host.onQueriesShown.size()) << U8(f.kdo);
        for (const auto& [art, arb] : host.onQueriesShown)
            EXPECT_EQ(1, arb) << U8(f.kdo);
        EXPECT_EQ(f.endemeldung ? Meldung(3231) : "", Boxen()) << U8(f.kdo);
        EXPECT_EQ(0, doktab[1]->m_on.onfrage) << U8(f.kdo);
        // no question flag stays on a record
        for (FarRef r = doktab[1]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[1], nullptr))
            EXPECT_EQ(0, Get_Satz(r, doktab[1])->viewflag) << U8(f.kdo);
    }
}

TEST_F(OnFrage, TheQuestionNamesTheKind) {
    Fuelle(1, {u"a", u"b"});
    host.onQueryAnswers = {0, 0};
    ASSERT_EQ(0, Kdo(1, u"ON & FIND QUERY 'a'"));
    ASSERT_EQ(1u, host.onQueriesShown.size());
    EXPECT_EQ(ONART_MARK, host.onQueriesShown[0].first);
    EXPECT_EQ(3139, OnQuery_TextNr(ONART_MARK));
    EXPECT_EQ(3033, OnQuery_TextNr(ONART_CHANGE));
    EXPECT_EQ(3205, OnQuery_TextNr(0));
    EXPECT_EQ("a|b", Marken(1));
}

// A host whose question window stays open: the answer comes later.
class WartendeFrage : public kalw::HeadlessUiHost {
  public:
    std::vector<OnArt> gezeigt;
    std::optional<int> ShowOnQuery(OnArt art, int, bool) override {
        gezeigt.push_back(art);
        return std::nullopt;
    }
};

class OnWartend : public OnFrage {
  protected:
    WartendeFrage fenster;
    void SetUp() override {
        OnFrage::SetUp();
        fenster.echoToStderr = false;
        kalw::SetUi(&fenster);
    }
    void TearDown() override {
        kalw::SetUi(&host);
        OnFrage::TearDown();
    }
};

TEST_F(OnWartend, AWaitingQuestionRefusesNewCommandsUntilItIsAnswered) {
    Fuelle(1, {u"xa", u"b", u"ya"});
    CKalDoc* d = doktab[1];
    EXPECT_EQ(0, Kdo(1, u"ON & CHANGE QUERY 'a' TO 'Q'"));
    EXPECT_EQ(1, d->m_on.onfrage);
    EXPECT_EQ(1, Get_Satz(d->m_liste.erstsatz, d)->viewflag);
    EXPECT_EQ(1, d->m_on.ontrefferspalte);
    EXPECT_EQ(0, Kdo(1, u"ON & FIND 'b'"));
    ASSERT_EQ(1u, fenster.boxesShown.size());
    EXPECT_EQ(Meldung(3230), U8(fenster.boxesShown[0].text));
    EXPECT_EQ("xa|b|ya", Marken(1));
    // yes: the first hit changes, the next question waits
    EXPECT_EQ(0, OnQuery_Antwort(ONANTWORT_JA, d));
    EXPECT_EQ("xQ\nb\nya", Bild(1));
    EXPECT_EQ(1, d->m_on.onfrage);
    EXPECT_EQ(0, Get_Satz(d->m_liste.erstsatz, d)->viewflag);
    // an answer for an area without a question is refused
    Fuelle(2, {u"a"});
    EXPECT_EQ(1, OnQuery_Antwort(ONANTWORT_JA, doktab[2]));
    EXPECT_EQ(Meldung(3229), U8(fenster.boxesShown.back().text));
    // the close button ends every pending question
    OnQuery_Schliessen();
    EXPECT_EQ(0, d->m_on.onfrage);
    EXPECT_EQ("xQ\nb\nya", Bild(1));
}

TEST_F(OnWartend, TheRecordAskedAboutMayGoAwayBeforeTheAnswer) {
    Fuelle(1, {u"a1", u"a2", u"a3"});
    CKalDoc* d = doktab[1];
    ASSERT_EQ(0, Kdo(1, u"ON & CHANGE QUERY 'a' TO 'Q'"));
    ASSERT_EQ(0, Kdo(1, u"ON 2 CHANGE 'a' TO 'Q'")); // refused: the question waits
    // the user deletes the record the question is about (here directly)
    const FarRef weg = Get_NextSatz(d->m_liste.erstsatz, d, nullptr);
    ASSERT_EQ(0, OnQuery_Antwort(ONANTWORT_NEIN, d)); // a1 stays, a2 is asked next
    ASSERT_EQ(1, d->m_on.onfrage);
    ASSERT_EQ(weg, d->m_on.ontreffer);
    Unlink_Satz(d, weg);
    Mem_FreeSatz(weg, 1, d);
    EXPECT_EQ(0, OnQuery_Antwort(ONANTWORT_JA, d)); // goes on behind the place of a2
    EXPECT_EQ("a1\nQ3", Bild(1));
    EXPECT_EQ(0, d->m_on.onfrage);
}

TEST_F(OnFrage, CopiesWithAPositionKeepTheirOrderOverSeveralAnswers) {
    Fuelle(1, {u"x1", u"a", u"x2", u"x3"});
    Fuelle(5, {u"old"});
    host.onQueryAnswers = {1, 1, 1};
    ASSERT_EQ(0, Kdo(1, u"ON & FIND QUERY 'x' COPY TO (5) FIRST")) << Boxen();
    EXPECT_EQ("x1\nx2\nx3\nold", Bild(5));
}

TEST_F(OnWartend, AResumedCommandThatCannotBeReadLeavesNoQuestionBehind) {
    Fuelle(1, {u"a1", u"a2", u"zz"});
    CKalDoc* d = doktab[1];
    ASSERT_EQ(0, Kdo(1, u"ON 1-2 CHANGE QUERY 'a' TO 3")); // the text of line 3
    ASSERT_EQ(1, d->m_on.onfrage);
    // line 3 goes away: the stored command no longer reads
    const FarRef drei = Find_SatzZeilnum(d, 30000, 0, 0);
    Unlink_Satz(d, drei);
    Mem_FreeSatz(drei, 1, d);
    EXPECT_EQ(1, OnQuery_Antwort(ONANTWORT_JA, d));
    EXPECT_EQ(0, d->m_on.onfrage);
    EXPECT_EQ(0, Kdo(1, u"ON & FIND '2'")); // the area takes ON commands again
    EXPECT_EQ("a1|*a[2]", Marken(1));
}

} // namespace
