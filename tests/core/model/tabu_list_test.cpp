#include "model/tabu_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"

namespace cellform {
namespace {

// The rule a relocation pass applies to a proposed move, as 'T' for tried and 'R' for refused.
char Propose(TabuList& list, int element, int from, int to, int tenure) {
    return ProposeMove(list, element, from, to, tenure) ? 'T' : 'R';
}

struct SequenceCase {
    int tenure;
    const char* outcomes;  // the same move proposed once per character
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << "tenure " << c.tenure;
}

class TabuSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(TabuSequence, RefusesTheNextTenureProposalsThenTriesAgain) {
    TabuList list;
    std::string seen;
    for (std::size_t i = 0; GetParam().outcomes[i] != '\0'; ++i)
        seen += Propose(list, 7, 2, 3, GetParam().tenure);
    EXPECT_EQ(seen, GetParam().outcomes);
}

INSTANTIATE_TEST_SUITE_P(Tenures, TabuSequence,
                         ::testing::Values(SequenceCase{3, "TRRRTRRRT"}, SequenceCase{1, "TRTRTR"},
                                           SequenceCase{0, "TRRRRRRR"}, SequenceCase{-2, "TRRRR"}),
                         [](const auto& info) {
                             return "tenure" + testing::TestNameOf(std::to_string(info.param.tenure));
                         });

TEST(TabuList, RemainingCountsDownAndTheEntryGoesAtExactlyZero) {
    TabuList list;
    AddTabu(list, 4, 1, 2, 3);
    ASSERT_EQ(list.entries, (std::vector<TabuEntry>{{4, 1, 2, 3}}));
    AgeTabu(list, 4, 1, 2);
    AgeTabu(list, 4, 1, 2);
    EXPECT_EQ(list.entries[0].remaining, 1);
    AgeTabu(list, 4, 1, 2);
    EXPECT_TRUE(list.entries.empty());
}

TEST(TabuList, AnEntryBelowOneGoesNegativeAndStays) {
    TabuList list;
    AddTabu(list, 4, 1, 2, 0);
    for (int i = 0; i < 5; ++i)
        AgeTabu(list, 4, 1, 2);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].remaining, -5);
    EmptyTabu(list);
    EXPECT_TRUE(list.entries.empty());
}

TEST(TabuList, EmptyListAndMissesChangeNothing) {
    TabuList list;
    EXPECT_EQ(FindTabu(list, 1, 1, 2), kNoTabu);
    AgeTabu(list, 1, 1, 2);
    EXPECT_TRUE(list.entries.empty());
    AddTabu(list, 1, 1, 2, 3);
    // Same element with another from or to group, or another element: separate moves.
    for (auto [e, f, t] : {std::tuple{1, 2, 1}, std::tuple{1, 1, 3}, std::tuple{2, 1, 2}}) {
        EXPECT_EQ(FindTabu(list, e, f, t), kNoTabu);
        AgeTabu(list, e, f, t);
    }
    EXPECT_EQ(list.entries, (std::vector<TabuEntry>{{1, 1, 2, 3}}));
}

TEST(TabuList, KeepsInsertionOrderAndTouchesOnlyTheFirstMatch) {
    TabuList list;
    AddTabu(list, 1, 1, 2, 1);
    AddTabu(list, 2, 2, 3, 2);
    AddTabu(list, 3, 3, 2, 2);
    AddTabu(list, 2, 2, 3, 5);  // a duplicate triple, never made by the passes but allowed here
    EXPECT_EQ(FindTabu(list, 2, 2, 3), 1);
    AgeTabu(list, 2, 2, 3);
    EXPECT_EQ(list.entries[1].remaining, 1);
    EXPECT_EQ(list.entries[3].remaining, 5);
    AgeTabu(list, 2, 2, 3);  // removes the first match from the middle
    EXPECT_EQ(list.entries, (std::vector<TabuEntry>{{1, 1, 2, 1}, {3, 3, 2, 2}, {2, 2, 3, 5}}));
    RemoveTabu(list, 0);  // the head
    EXPECT_EQ(list.entries, (std::vector<TabuEntry>{{3, 3, 2, 2}, {2, 2, 3, 5}}));
}

TEST(TabuList, EntriesKeepTheIdsTheyWereRecordedUnder) {
    // A move of machine 5 from cell 3 to cell 2 recorded before cell 1 was removed still refuses
    // "from 3 to 2", now meaning the groups that hold those ids.
    TabuList list;
    AddTabu(list, 5, 3, 2, 2);
    EXPECT_EQ(Propose(list, 5, 3, 2, 2), 'R');
    EXPECT_EQ(Propose(list, 5, 2, 1, 2), 'T');
}

}  // namespace
}  // namespace cellform
