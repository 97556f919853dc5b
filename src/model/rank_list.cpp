/*
 * Keeps lists in descending order, either by a binary search and insertion for one entry or by
 * sorting a whole batch. The searches rely on the list already being in that order.
 */
#include "model/rank_list.h"

#include <algorithm>

namespace cellform {

void RankBySimilarity(RankList& list, int key, int index, double weight) {
    // First entry whose weight is below the new one: insert right before it.
    auto pos = std::upper_bound(list.nodes.begin(), list.nodes.end(), weight,
                                [](double w, const RankNode& n) { return w > n.weight; });
    list.nodes.insert(pos, RankNode{key, index, weight});
}

void RankByCount(RankList& list, int index, int key) {
    // The strict comparison places a new entry behind its equals: key 3 put into 5, 3, 3, 1 lands
    // just before the 1.
    auto pos = std::upper_bound(list.nodes.begin(), list.nodes.end(), key,
                                [](int k, const RankNode& n) { return k > n.key; });
    list.nodes.insert(pos, RankNode{key, index, 0.0});
}

void PopRankHead(RankList& list) {
    if (!list.nodes.empty()) list.nodes.pop_front();
}

RankList RankAllBySimilarity(std::vector<RankNode> entries) {
    // Stability is what keeps equal weights in the order given, matching one-at-a-time insertion.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RankNode& a, const RankNode& b) { return a.weight > b.weight; });
    return RankList{std::deque<RankNode>(entries.begin(), entries.end())};
}

RankList RankAllByCount(std::vector<RankNode> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RankNode& a, const RankNode& b) { return a.key > b.key; });
    return RankList{std::deque<RankNode>(entries.begin(), entries.end())};
}

}  // namespace cellform
