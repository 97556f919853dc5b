/*
 * Carries proof rules over as six bounds and six arrays of plain numbers, and reads them back.
 * Lists and Fields give the pair lists of either form in one shared order, so both directions pair
 * them up by index. FlatRules owns the numbers that View lends out, while RulesOf copies
 * everything and keeps no pointer.
 */
#include "proof_api/contract_rules.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

namespace cellform::proof {

namespace {

// The pair lists in the order of the contract's fields.
std::array<const std::vector<MemberPair>*, 6> Lists(const ProofRules& r) {
    return {&r.machinesTogether, &r.machinesApart,       &r.partsTogether,
            &r.partsApart,       &r.machinePartTogether, &r.machinePartApart};
}

// The order here must match that of Lists entry by entry. Swapping two in one of them alone would
// still compile, but would turn, say, pairs to keep together into pairs to keep apart.
std::array<CellformProofPairs*, 6> Fields(CellformProofRules& f) {
    return {&f.machinesTogether, &f.machinesApart,       &f.partsTogether,
            &f.partsApart,       &f.machinePartTogether, &f.machinePartApart};
}

std::array<const CellformProofPairs*, 6> Fields(const CellformProofRules& f) {
    return {&f.machinesTogether, &f.machinesApart,       &f.partsTogether,
            &f.partsApart,       &f.machinePartTogether, &f.machinePartApart};
}

std::array<std::vector<MemberPair>*, 6> Lists(ProofRules& r) {
    return {&r.machinesTogether, &r.machinesApart,       &r.partsTogether,
            &r.partsApart,       &r.machinePartTogether, &r.machinePartApart};
}

}  // namespace

FlatRules::FlatRules(const ProofRules& rules) : rules_(rules) {
    // rules_ is not const inside the constructor, so as_const is what picks the read-only overload
    // of Lists.
    const auto lists = Lists(std::as_const(rules_));
    for (std::size_t k = 0; k < lists.size(); ++k)
        for (const MemberPair& p : *lists[k]) {
            // Pair p lands at 2p and 2p + 1: (1, 4), (2, 5) becomes 1, 4, 2, 5.
            numbers_[k].push_back(p.first);
            numbers_[k].push_back(p.second);
        }
}

// The returned struct points into numbers_, so this object must outlive every use of it.
CellformProofRules FlatRules::View() const {
    CellformProofRules flat{};
    flat.minCells = rules_.minCells;
    flat.maxCells = rules_.maxCells;
    flat.minMachines = rules_.minMachines;
    flat.maxMachines = rules_.maxMachines;
    flat.minParts = rules_.minParts;
    flat.maxParts = rules_.maxParts;
    const auto fields = Fields(flat);
    // Two numbers make one pair, hence the halved size; an empty list gives count 0, and its
    // pointer is then not to be read.
    for (std::size_t k = 0; k < fields.size(); ++k)
        *fields[k] =
            CellformProofPairs{static_cast<std::int32_t>(numbers_[k].size() / 2), numbers_[k].data()};
    return flat;
}

ProofRules RulesOf(const CellformProofRules& flat) {
    ProofRules rules;
    rules.minCells = flat.minCells;
    rules.maxCells = flat.maxCells;
    rules.minMachines = flat.minMachines;
    rules.maxMachines = flat.maxMachines;
    rules.minParts = flat.minParts;
    rules.maxParts = flat.maxParts;
    const auto fields = Fields(flat);
    const auto lists = Lists(rules);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const CellformProofPairs& pairs = *fields[k];
        // A null pointer is accepted with a count of 0, as in a zeroed struct; with pairs to read
        // it is refused before the loop would follow it.
        if (pairs.count < 0 || (pairs.count > 0 && pairs.numbers == nullptr))
            throw std::invalid_argument("the rules' pairs are not readable");
        for (std::int32_t p = 0; p < pairs.count; ++p)
            lists[k]->push_back(MemberPair{pairs.numbers[2 * p], pairs.numbers[2 * p + 1]});
    }
    return rules;
}

}  // namespace cellform::proof
