/*
 * Turns the limits a caller gives into the optimiser's constraints, and writes constraints back as
 * JSON. ConstraintsFrom checks the bounds before it narrows them to int, then reads the pairs one
 * text at a time; the first value it refuses ends the call with an InputError. Both directions
 * rest on one convention: a bound of 0 in the constraints means no bound, and it appears as null
 * in the JSON.
 */
#include "session/constraint_options.h"

#include <tuple>

#include "model/limits.h"
#include "optimize/constraints/pair_text.h"
#include "session/constraint_text.h"
#include "session/input_error.h"

namespace cellform::session {

std::string OptionName(const char* key, OptionNames names) {
    std::string name = key;
    if (names == OptionNames::Python) return name;
    // The keys are written as Python names them, so only the command line needs a change:
    // "max_machines" becomes "--max-machines".
    for (char& c : name)
        if (c == '_') c = '-';
    return "--" + name;
}

namespace {

nlohmann::ordered_json Bound(int value) {
    return value > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json PairsJson(const std::vector<optimize::ElementPair>& pairs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const optimize::ElementPair& pair : pairs)
        list.push_back({pair.first, pair.second});
    return list;
}

}  // namespace

// An option not given passes the range check, while a given 0 is refused, so 0 is free to mean "no
// bound" further down.
optimize::Constraints ConstraintsFrom(const ConstraintOptions& options, OptionNames names) {
    // No cell, machine or part count of any shop exceeds kMaxShopParts, so a larger bound is a typing
    // error rather than a limit.
    for (const BoundOption& bound : kBoundOptions)
        if (const std::optional<long long>& value = options.*bound.field;
            value && (*value < 1 || *value > kMaxShopParts))
            throw InputError(OptionName(bound.key, names) + " must be a whole number from 1 to " +
                             std::to_string(kMaxShopParts));
    // An exact count sets both ends of the range, so a separate minimum or maximum beside it would
    // be contradictory or redundant.
    if (options.cells && (options.minCells || options.maxCells))
        throw InputError(OptionName("cells", names) + " cannot be combined with " +
                         OptionName("min_cells", names) + " or " + OptionName("max_cells", names));
    // The cast cannot lose digits, because the loop above has limited each given value to
    // kMaxShopParts.
    const auto count = [](const std::optional<long long>& value) {
        return static_cast<int>(value.value_or(0));
    };
    optimize::Constraints c;
    // Cells given as 5 become a minimum of 5 and a maximum of 5.
    c.minCells = options.cells ? count(options.cells) : count(options.minCells);
    c.maxCells = options.cells ? count(options.cells) : count(options.maxCells);
    c.minMachines = count(options.minMachines);
    c.maxMachines = count(options.maxMachines);
    c.minParts = count(options.minParts);
    c.maxParts = count(options.maxParts);
    // Each entry carries the option's key for messages, its texts by address to spare a copy, and
    // the flag that tells AddPair which kind of pair it is.
    for (const auto& [key, texts, together] :
         {std::tuple{"together", &options.together, true}, std::tuple{"apart", &options.apart, false}}) {
        for (const std::string& text : *texts) {
            const optimize::ParsedPairs parsed = optimize::ParsePair(text, ',');
            // The fault is tested first, as the pair is taken from the front of the parsed list.
            if (!parsed.Ok()) throw InputError(OptionName(key, names) + " " + PairFaultText(parsed.fault));
            optimize::AddPair(c, parsed.pairs.front(), together);
        }
    }
    c.residual = options.residual;
    return c;
}

nlohmann::ordered_json ConstraintsJson(const optimize::Constraints& c) {
    return nlohmann::ordered_json{
        {"min_cells", Bound(c.minCells)},
        {"max_cells", Bound(c.maxCells)},
        {"min_machines", Bound(c.minMachines)},
        {"max_machines", Bound(c.maxMachines)},
        {"min_parts", Bound(c.minParts)},
        {"max_parts", Bound(c.maxParts)},
        {"machines_together", PairsJson(c.machinesTogether)},
        {"machines_apart", PairsJson(c.machinesApart)},
        {"parts_together", PairsJson(c.partsTogether)},
        {"parts_apart", PairsJson(c.partsApart)},
        {"residual", c.residual},
        {"max_purchase_cost",
         c.maxPurchaseCost ? nlohmann::ordered_json(*c.maxPurchaseCost) : nlohmann::ordered_json(nullptr)},
    };
}

}  // namespace cellform::session
