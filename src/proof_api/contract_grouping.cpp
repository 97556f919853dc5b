/*
 * Turns nested groups into one member list with group starts, and back, so that a grouping can
 * cross as bare pointers. Of copies a grouping into vectors, View lends their addresses, and
 * GroupingOf copies such arrays into nested groups again. A view holds only while its FlatGrouping
 * lives and the vectors are not resized.
 */
#include "proof_api/contract_grouping.h"

#include <cstddef>

namespace cellform::proof {

namespace {

void Flatten(const std::vector<std::vector<int>>& groups, std::vector<std::int32_t>& starts,
             std::vector<std::int32_t>& members) {
    // The leading 0 lets group k end where group k + 1 starts: {{1, 3}, {}, {2}} gives starts 0,
    // 2, 2, 3 and members 1, 3, 2.
    starts.assign(1, 0);
    members.clear();
    for (const std::vector<int>& group : groups) {
        members.insert(members.end(), group.begin(), group.end());
        starts.push_back(static_cast<std::int32_t>(members.size()));
    }
}

std::vector<std::vector<int>> Unflatten(std::int32_t cells, const std::int32_t* starts,
                                        const std::int32_t* members) {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(cells));
    // Reads cells + 1 starts; two equal starts give an empty group, which keeps its place.
    for (std::int32_t k = 0; k < cells; ++k)
        groups[static_cast<std::size_t>(k)].assign(members + starts[k], members + starts[k + 1]);
    return groups;
}

}  // namespace

FlatGrouping FlatGrouping::WithRoomFor(int machines, int parts) {
    FlatGrouping flat;
    // Without wholly empty cells there are at most as many cells as members: 3 machines and 2
    // parts need up to 5 cells, so 6 starts.
    const std::size_t cells = static_cast<std::size_t>(machines) + static_cast<std::size_t>(parts);
    flat.machineStarts.assign(cells + 1, 0);
    flat.partStarts.assign(cells + 1, 0);
    flat.machines.assign(static_cast<std::size_t>(machines), 0);
    flat.parts.assign(static_cast<std::size_t>(parts), 0);
    return flat;
}

FlatGrouping FlatGrouping::Of(const Grouping& grouping) {
    FlatGrouping flat;
    Flatten(grouping.cells, flat.machineStarts, flat.machines);
    Flatten(grouping.families, flat.partStarts, flat.parts);
    return flat;
}

CellformProofGrouping FlatGrouping::View() {
    // Starts hold one entry more than there are groups. After WithRoomFor these counts are
    // therefore the capacity, not the cells of an actual grouping.
    return CellformProofGrouping{static_cast<std::int32_t>(machineStarts.size()) - 1,
                                 static_cast<std::int32_t>(partStarts.size()) - 1,
                                 machineStarts.data(),
                                 machines.data(),
                                 partStarts.data(),
                                 parts.data()};
}

Grouping GroupingOf(const CellformProofGrouping& flat) {
    return Grouping{Unflatten(flat.cells, flat.machineStarts, flat.machines),
                    Unflatten(flat.families, flat.partStarts, flat.parts)};
}

}  // namespace cellform::proof
