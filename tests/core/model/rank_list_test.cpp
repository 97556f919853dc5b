/*
 * Checks that a ranked list runs from the largest value down and that equal values keep the order
 * in which they went in. Entries go in one at a time or in bulk, and both ways must agree. Orders
 * are compared through the index numbers read from the nodes, front to back.
 */
#include "model/rank_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace cellform {
namespace {

std::vector<int> Indexes(const RankList& list) {
    std::vector<int> out;
    for (const RankNode& n : list.nodes)
        out.push_back(n.index);
    return out;
}

TEST(RankList, BySimilarityIsStableDescending) {
    RankList list;
    const double weights[] = {0.5, 0.8, 0.5, 1.0};
    for (int i = 0; i < 4; ++i)
        RankBySimilarity(list, 10 + i, i + 1, weights[i]);
    // Indexes 1 and 3 tie at 0.5 and stay in that order behind 4 and 2. The head was inserted with
    // i = 3, hence its key of 13.
    EXPECT_EQ(Indexes(list), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(list.front().weight, 1.0);
    EXPECT_EQ(list.front().key, 13);
}

TEST(RankList, ByCountIsStableDescending) {
    RankList list;
    const int keys[] = {2, 0, 2, 3};
    for (int i = 0; i < 4; ++i)
        RankByCount(list, i + 1, keys[i]);
    EXPECT_EQ(Indexes(list), (std::vector<int>{4, 1, 3, 2}));
}

TEST(RankList, EqualValuesKeepInsertionOrder) {
    RankList byWeight;
    RankList byKey;
    for (int i = 1; i <= 5; ++i) {
        RankBySimilarity(byWeight, 0, i, 0.25);
        RankByCount(byKey, i, 7);
    }
    EXPECT_EQ(Indexes(byWeight), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Indexes(byKey), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(RankList, PopRankHead) {
    RankList list;
    // Popping an empty list must do nothing, so callers need no check first.
    PopRankHead(list);
    EXPECT_TRUE(list.empty());
    RankByCount(list, 1, 1);
    RankByCount(list, 2, 5);
    PopRankHead(list);
    EXPECT_EQ(Indexes(list), (std::vector<int>{1}));
    PopRankHead(list);
    EXPECT_TRUE(list.empty());
}

// The bulk forms give exactly the order of inserting one at a time.
TEST(RankList, BulkEqualsOneAtATime) {
    std::vector<RankNode> entries;
    RankList byWeight;
    RankList byKey;
    unsigned state = 12345;
    for (int i = 1; i <= 500; ++i) {
        state = state * 1103515245u + 12345u;
        // Seven keys and eleven weights spread over 500 entries force many ties, so a bulk sort
        // that is not stable would show up here.
        const int key = static_cast<int>((state >> 16) % 7);
        const double weight = static_cast<double>((state >> 8) % 11) / 10.0;
        entries.push_back(RankNode{key, i, weight});
        RankBySimilarity(byWeight, key, i, weight);
        RankByCount(byKey, i, key);
    }
    EXPECT_EQ(Indexes(RankAllBySimilarity(entries)), Indexes(byWeight));
    EXPECT_EQ(Indexes(RankAllByCount(entries)), Indexes(byKey));
}

}  // namespace
}  // namespace cellform
