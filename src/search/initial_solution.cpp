#include "search/initial_solution.h"

#include <algorithm>
#include <string>

#include "model/format.h"
#include "model/group_text.h"
#include "model/number_text.h"

namespace cellform {
namespace {

// Groups 1, 2, ... of a list built from a label per number: group g holds, in ascending order, the
// numbers whose label is g; the list stops at the first label that no number carries.
GroupList GroupsByLabel(const GroupOfArray& labelOf) {
    std::vector<int> sizes;
    for (std::size_t n = 1; n < labelOf.size(); ++n) {
        const int g = labelOf[n];
        if (g < 1) continue;
        if (static_cast<std::size_t>(g) >= sizes.size()) sizes.resize(static_cast<std::size_t>(g) + 1, 0);
        ++sizes[static_cast<std::size_t>(g)];
    }
    GroupList list;
    for (std::size_t g = 1; g < sizes.size() && sizes[g] > 0; ++g) {
        AppendGroup(list, static_cast<int>(g));
        list.groups.back().members.reserve(static_cast<std::size_t>(sizes[g]));
    }
    const std::size_t groups = list.groups.size();
    for (std::size_t n = 1; n < labelOf.size(); ++n) {
        const int g = labelOf[n];
        if (g >= 1 && static_cast<std::size_t>(g) <= groups) {
            list.groups[static_cast<std::size_t>(g) - 1].members.push_back(static_cast<int>(n));
        }
    }
    return list;
}

}  // namespace

std::vector<RankNode> RankPairsBySimilarity(const Table& gridFamily, int partCount) {
    // The similarity texts are few (0.00 .. 1.00), so the pairs are ranked by a stable counting
    // sort over the distinct weights: pass 1 finds the distinct texts in order of first appearance
    // and counts their pairs, each distinct text is converted once, and pass 2 places the pairs.
    TextPool& pool = gridFamily.Pool();
    std::vector<int> slotOfId;  // by text id: 1 + its slot, 0 while unseen
    std::vector<TextId> slotText;
    std::vector<std::size_t> slotPairs;
    for (int k = 1; k < partCount; ++k) {
        const TextId* column = gridFamily.ColumnIds(k);
        for (int j = k + 1; j <= partCount; ++j) {
            const TextId id = column[j];
            if (id >= slotOfId.size()) slotOfId.resize(static_cast<std::size_t>(id) + 1, 0);
            int& slot = slotOfId[id];
            if (slot == 0) {
                slotText.push_back(id);
                slotPairs.push_back(0);
                slot = static_cast<int>(slotText.size());
            }
            ++slotPairs[static_cast<std::size_t>(slot) - 1];
        }
    }
    const std::size_t slots = slotText.size();
    std::vector<double> slotWeight(slots);
    for (std::size_t s = 0; s < slots; ++s)
        slotWeight[s] = static_cast<double>(StrToFloat(pool.Text(slotText[s])));

    // Distinct weights, highest first; texts of equal value ("0.5", "0.50") share one bucket.
    std::vector<double> weights = slotWeight;
    std::sort(weights.begin(), weights.end(), [](double a, double b) { return a > b; });
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    std::vector<std::size_t> start(weights.size() + 1, 0);
    std::vector<std::size_t> slotBucket(slots);
    for (std::size_t s = 0; s < slots; ++s) {
        const auto it = std::lower_bound(weights.begin(), weights.end(), slotWeight[s],
                                         [](double a, double b) { return a > b; });
        slotBucket[s] = static_cast<std::size_t>(it - weights.begin());
        start[slotBucket[s] + 1] += slotPairs[s];
    }
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];

    std::vector<RankNode> ranked(start.back());
    for (int k = 1; k < partCount; ++k) {
        const TextId* column = gridFamily.ColumnIds(k);
        for (int j = k + 1; j <= partCount; ++j) {
            const std::size_t s = static_cast<std::size_t>(slotOfId[column[j]]) - 1;
            ranked[start[slotBucket[s]]++] = RankNode{j, k, slotWeight[s]};
        }
    }
    return ranked;
}

GroupOfArray BuildInitialFamilies(SearchWindow& window) {
    ProgramState& state = window.Program();
    const int parts = state.PartCount;
    const Table& similarity = state.GridFamily;
    GroupOfArray familyOf(static_cast<std::size_t>(std::max(parts, 0)) + 1, 0);  // the labels
    std::vector<int> bandOf(familyOf.size(), 0);
    int nextLabel = 1;
    int labelled = 0;

    const std::vector<RankNode> pairs = RankPairsBySimilarity(similarity, parts);

    const std::vector<float>& values = state.ProductThresholds.values;
    std::vector<signed char> inBand;  // by text id: 1 inside the current band, 0 outside, -1 not yet tested
    int band = 0;
    // Once every part has its label no pair can change anything, so the walk may stop there.
    for (std::size_t v = 0; v + 1 < values.size() && labelled < parts; ++v) {
        ++band;
        const std::string upper = FormatFloat2(values[v]);
        const std::string lower = FormatFloat2(values[v + 1]);
        std::fill(inBand.begin(), inBand.end(), -1);
        for (const RankNode& pair : pairs) {
            const auto k = static_cast<std::size_t>(pair.index);
            const auto j = static_cast<std::size_t>(pair.key);
            // Both labelled: the pair changes nothing, whatever its band.
            if (familyOf[k] != 0 && familyOf[j] != 0) continue;
            const TextId id = similarity.CellId(pair.index, pair.key);
            if (id >= inBand.size()) inBand.resize(static_cast<std::size_t>(id) + 1, -1);
            if (inBand[id] < 0) {
                // Ordinal (byte by byte) comparison; both bounds are inclusive.
                const std::string& s = similarity.Pool().Text(id);
                inBand[id] = s.compare(upper) <= 0 && s.compare(lower) >= 0 ? 1 : 0;
            }
            if (inBand[id] == 0) continue;
            if (familyOf[k] == 0 && familyOf[j] == 0) {
                // A new family of two.
                familyOf[k] = familyOf[j] = nextLabel++;
                bandOf[k] = bandOf[j] = band;
                labelled += 2;
            } else {
                const std::size_t holder = familyOf[k] != 0 ? k : j;
                const std::size_t other = holder == k ? j : k;
                // Joins a family labelled in this band, or starts a family of its own.
                familyOf[other] = bandOf[holder] == band ? familyOf[holder] : nextLabel++;
                bandOf[other] = band;
                ++labelled;
            }
            if (labelled == parts) break;
        }
    }

    state.BestFamilies = GroupsByLabel(familyOf);
    WriteGroupLines(window.InitialFamilyLines(), state.BestFamilies, ", ");
    WriteRowHeaders(state.GridFS, state.BestFamilies);
    return familyOf;
}

GroupOfArray BuildInitialCells(SearchWindow& window, const GroupOfArray& partFamilyOf) {
    ProgramState& state = window.Program();
    const int machines = state.MachineCount;
    const Table& source = state.GridSource;
    GroupOfArray cellOf(static_cast<std::size_t>(std::max(machines, 0)) + 1, 0);
    const int families = CountGroups(state.BestFamilies);
    const int share = families > 0 ? machines / families + (machines % families != 0 ? 1 : 0) : 0;
    const TextId one = source.Pool().NumberId(1);

    std::vector<RankNode> entries;
    entries.reserve(static_cast<std::size_t>(std::max(machines, 0)));
    for (int m = 1; m <= families; ++m) {
        const auto found = std::find_if(state.BestFamilies.groups.begin(), state.BestFamilies.groups.end(),
                                        [m](const Group& g) { return g.id == m; });
        const std::vector<int> noParts;
        const std::vector<int>& members = found != state.BestFamilies.groups.end() ? found->members : noParts;
        // The free machines in ascending order, each with the number of the family's parts that
        // use it (zero counts included), ranked by descending count.
        entries.clear();
        for (int x = 1; x <= machines; ++x) {
            if (cellOf[static_cast<std::size_t>(x)] != 0) continue;
            const TextId* column = source.ColumnIds(x);
            int count = 0;
            for (int p : members) {
                if (p >= 1 && p < source.RowCount()) count += column[p] == one;
            }
            entries.push_back(RankNode{count, x, 0.0});
        }
        RankList ranked = RankAllByCount(entries);
        for (int taken = 0; taken < share && !ranked.empty(); ++taken) {
            cellOf[static_cast<std::size_t>(ranked.front().index)] = m;
            PopRankHead(ranked);
        }
    }

    state.BestCells = GroupsByLabel(cellOf);
    WriteGroupLines(window.InitialCellLines(), state.BestCells, ", ");
    WriteColumnHeaders(state.GridFS, state.BestCells);
    FillLayoutBody(source, state.GridFS, machines, state.PartCount);
    state.EfficacyText = ComputeEfficacy(state.GridFS, partFamilyOf, cellOf);
    window.ShowInitialEfficacy(state.EfficacyText);
    return cellOf;
}

}  // namespace cellform
