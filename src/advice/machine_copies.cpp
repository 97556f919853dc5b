/*
 * Turns a list of bought copies into plain data. ApplyCopies duplicates the routing and the
 * design, appends one machine per copy and, once every copy has its number, rewrites the sequences
 * of the families served. CopyName writes the names and ParseCopyName reads them back against a
 * routing. Machine and part numbers are 1-based while vector positions, families and cells are
 * 0-based, hence the shifts by one.
 */
#include "advice/machine_copies.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "model/index.h"

namespace cellform::advice {

std::string CopyName(const std::string& name, int n) {
    return name + " (" + std::to_string(n) + ")";
}

std::optional<CopyOf> ParseCopyName(const Routing& routing, const std::string& name) {
    // Five characters is the shortest form, as in "A (2)".
    if (name.size() < 5 || name.back() != ')') return std::nullopt;
    const std::size_t open = name.rfind(" (");
    if (open == std::string::npos) return std::nullopt;
    // For "A (2)" open is 1 and the size 5, so one character from position 3 is taken: "2".
    const std::string digits = name.substr(open + 2, name.size() - open - 3);
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Empty digits already fail in from_chars, so front() is reached only with text. "2x", "1" and
    // "02" are refused, which leaves one spelling per copy number.
    if (error != std::errc{} || end != digits.data() + digits.size() || n < 2 || digits.front() == '0')
        return std::nullopt;
    const auto& names = routing.machineNames;
    if (std::find(names.begin(), names.end(), name) != names.end()) return std::nullopt;
    const auto original = std::find(names.begin(), names.end(), name.substr(0, open));
    if (original == names.end()) return std::nullopt;
    return CopyOf{static_cast<int>(original - names.begin()) + 1, n};
}

DesignWithCopies ApplyCopies(const Routing& routing, const Grouping& design,
                             const std::vector<MachineCopy>& copies) {
    DesignWithCopies out{routing, design};
    Routing& r = out.routing;
    // -1 marks a part in no family; its sequence stays as it is.
    std::vector<int> familyOf(Ix(routing.Parts()), -1);
    for (std::size_t k = 0; k < design.families.size(); ++k)
        for (int p : design.families[k])
            if (p >= 1 && p <= routing.Parts()) familyOf[Ix(p - 1)] = static_cast<int>(k);
    // The copy number of each machine's next copy: 2, then 3, …, past the names already taken. A
    // copy of a copy is one more copy of the original, named and capped as the original.
    std::map<int, int> nextNumber;
    std::map<std::pair<int, int>, int> copyOf;  // (machine, cell) -> the copy's machine number
    for (const MachineCopy& c : copies) {
        const int original = routing.OriginalOf(c.machine);
        const std::string& name = routing.machineNames[Ix(original - 1)];
        if (c.number > 0) {
            r.machineNames.push_back(CopyName(name, c.number));
        } else {
            // The counter starts at 2 once per original and is kept between copies. With "M (2)"
            // already a name, the next copy becomes "M (3)" and the counter rests at 4.
            int& n = nextNumber.try_emplace(original, 2).first->second;
            while (std::find(r.machineNames.begin(), r.machineNames.end(), CopyName(name, n)) !=
                   r.machineNames.end())
                ++n;
            r.machineNames.push_back(CopyName(name, n++));
        }
        if (routing.HasCosts()) {
            r.machineCosts.push_back(routing.machineCosts[Ix(original - 1)]);
            r.maxCopies.push_back(
                Ix(original - 1) < routing.maxCopies.size() ? routing.maxCopies[Ix(original - 1)] : 0);
        }
        // A copy works the hours of its original; the shop owns none of it yet.
        if (!routing.machineHours.empty())
            r.machineHours.push_back(Ix(original - 1) < routing.machineHours.size()
                                         ? routing.machineHours[Ix(original - 1)]
                                         : 0.0);
        if (!routing.owned.empty()) r.owned.push_back(0);
        // Earlier machines without an entry get 0, so that the original's number lands at the new
        // machine's own position.
        r.copyOf.resize(Ix(r.Machines() - 1), 0);
        r.copyOf.push_back(original);
        const int number = r.Machines();
        // Keyed by the machine named in the purchase, not its original, because that is the number
        // standing in the sequences.
        copyOf[{c.machine, c.cell}] = number;
        if (Ix(c.cell) < out.solution.cells.size()) out.solution.cells[Ix(c.cell)].push_back(number);
    }
    // Each operation is looked up once, so a replaced number is not replaced again. If the copy of
    // machine 3 for cell 1 became machine 11, a part of family 1 with 2, 3, 3 now has 2, 11, 11.
    for (std::size_t p = 0; p < r.sequences.size(); ++p) {
        const int f = p < familyOf.size() ? familyOf[p] : -1;
        if (f < 0) continue;
        for (int& m : r.sequences[p])
            if (const auto it = copyOf.find({m, f}); it != copyOf.end()) m = it->second;
    }
    return out;
}

}  // namespace cellform::advice
