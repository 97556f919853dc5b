#pragma once
// A grouping in the flat form the proof module's contract carries it (module_contract.h), and back.
// Both sides of the contract use these, each over arrays of its own.
#include <cstdint>
#include <vector>

#include "model/grouping.h"
#include "proof_api/module_contract.h"

namespace cellform::proof {

// The arrays of one flat grouping, owned here; View() lends them to a contract struct.
struct FlatGrouping {
    std::vector<std::int32_t> machineStarts;
    std::vector<std::int32_t> machines;
    std::vector<std::int32_t> partStarts;
    std::vector<std::int32_t> parts;

    // Room for any grouping of a matrix of this size that places each member once.
    static FlatGrouping WithRoomFor(int machines, int parts);
    // The grouping's members, cell by cell, in their order.
    static FlatGrouping Of(const Grouping& grouping);
    CellformProofGrouping View();
};

Grouping GroupingOf(const CellformProofGrouping& flat);

}  // namespace cellform::proof
