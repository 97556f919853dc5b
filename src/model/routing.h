#pragma once
// A shop's routing as plain data: the machines and parts by name, each part's volume (parts per
// period) and the sequence of machines its operations visit, what a second machine costs, and where
// the sheet gives them the operations' times and the machines' available hours and owned count.
// Machines and parts are numbered from 1 in the order they first appear in the routing sheet; the
// 0/1 matrix of a routing has machine i processing part j when i appears in j's sequence.
#include <cstddef>
#include <string>
#include <vector>

namespace cellform {

struct Routing {
    std::vector<std::string> machineNames;  // machineNames[k - 1] names machine k
    std::vector<std::string> partNames;     // partNames[k - 1] names part k
    std::vector<double> volumes;            // volumes[k - 1]: part k's volume, >= 0 (1 when not given)
    // sequences[k - 1]: the machine numbers part k's operations visit, in operation order; a machine
    // may appear more than once (a part that comes back to it).
    std::vector<std::vector<int>> sequences;
    // From the optional machine sheet; empty when there is none. machineCosts[k - 1] is what a
    // second machine k costs; maxCopies[k - 1] the most machines k a design may hold (0: no bound).
    std::vector<double> machineCosts;
    std::vector<int> maxCopies;
    // In a design that holds copies bought for it: copyOf[k - 1] is the machine (1-based) that
    // machine k copies, 0 for a machine of the sheet; empty when no machine is a copy. A copy counts
    // against its original's maxCopies.
    std::vector<int> copyOf{};
    // Operation times, when the sheet gives them (else both empty): times[k - 1][i] is the hours
    // one unit of part k takes in its i-th operation, setups[k - 1][i] that operation's set-up hours
    // per period (0 when not given); aligned with sequences.
    std::vector<std::vector<double>> times{};
    std::vector<std::vector<double>> setups{};
    // From the machine sheet's hours and copies, when given (else empty): machineHours[k - 1] the
    // hours one machine k is available per period, owned[k - 1] the machines k the shop owns (1
    // when the sheet does not say; 0 for a copy bought for a design).
    std::vector<double> machineHours{};
    std::vector<int> owned{};

    int Machines() const { return static_cast<int>(machineNames.size()); }
    int Parts() const { return static_cast<int>(partNames.size()); }
    bool HasCosts() const { return !machineCosts.empty(); }
    // Whether the sheet gives operation times and machine hours, so that capacity can be planned.
    bool HasTimes() const { return !times.empty() && !machineHours.empty(); }
    // The machines k the shop owns: 1 unless the machine sheet says otherwise.
    int Owned(int m) const {
        const auto k = static_cast<std::size_t>(m - 1);
        return k < owned.size() ? owned[k] : 1;
    }
    // The machine of the sheet that machine m is, or copies.
    int OriginalOf(int m) const {
        const auto k = static_cast<std::size_t>(m - 1);
        return k < copyOf.size() && copyOf[k] > 0 ? copyOf[k] : m;
    }
    bool operator==(const Routing&) const = default;
};

}  // namespace cellform
