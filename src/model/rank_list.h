#pragma once
// Lists kept in descending order of their sort value while entries are inserted one at a time;
// entries with equal values stay in insertion order. Reading is from the front (the best entry).
#include <deque>
#include <vector>

namespace cellform {

struct RankNode {
    int key = 0;          // by similarity: the higher part of the pair; by count: the sort key
    int index = 0;        // by similarity: the lower part of the pair; by count: the machine number
    double weight = 0.0;  // by similarity: the sort key
};

struct RankList {
    std::deque<RankNode> nodes;  // best first
    bool empty() const { return nodes.empty(); }
    const RankNode& front() const { return nodes.front(); }
};

// Inserts after every entry whose weight is greater than or equal to the weight.
void RankBySimilarity(RankList& list, int key, int index, double weight);
// Inserts after every entry whose key is greater than or equal to the key.
void RankByCount(RankList& list, int index, int key);
// Removes the first entry; nothing happens on the empty list.
void PopRankHead(RankList& list);

// Bulk forms: the list that inserting the entries one at a time, in the order given, with
// RankBySimilarity (by weight) or RankByCount (by key) leaves behind, built by one stable sort.
RankList RankAllBySimilarity(std::vector<RankNode> entries);
RankList RankAllByCount(std::vector<RankNode> entries);

}  // namespace cellform
