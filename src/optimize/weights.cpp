#include "optimize/weights.h"

#include <algorithm>
#include <map>

#include "model/index.h"
#include "optimize/cell_state.h"

namespace cellform::optimize {

Weights MakeWeights(const Incidence& inc, Objective objective, const Routing& routing) {
    Weights w;
    w.objective = objective;
    if (objective == Objective::Efficacy) return w;
    w.volume.assign(Ix(inc.parts), 1.0);
    for (int p = 0; p < inc.parts && p < static_cast<int>(routing.volumes.size()); ++p)
        w.volume[Ix(p)] = routing.volumes[Ix(p)];
    auto sequence = [&](int p) -> const std::vector<int>* {
        return p < static_cast<int>(routing.sequences.size()) ? &routing.sequences[Ix(p)] : nullptr;
    };

    // Operations of each part on each of its machines (at least one per one of the matrix).
    std::vector<int> operations(Ix(inc.machines), 0);
    w.partEntry.resize(inc.partMachines.size());
    for (int p = 0; p < inc.parts; ++p) {
        const double v = w.volume[Ix(p)];
        if (objective == Objective::Moves)
            if (const std::vector<int>* seq = sequence(p))
                for (int m : *seq)
                    if (m >= 1 && m <= inc.machines) ++operations[Ix(m - 1)];
        for (int i = inc.partStart[Ix(p)]; i < inc.partStart[Ix(p) + 1]; ++i) {
            const int m = inc.partMachines[Ix(i)];
            const double e = objective == Objective::Moves ? v * std::max(1, operations[Ix(m)]) : v;
            w.partEntry[Ix(i)] = e;
            w.ones += e;
        }
        if (objective == Objective::Moves)
            if (const std::vector<int>* seq = sequence(p))
                for (int m : *seq)
                    if (m >= 1 && m <= inc.machines) operations[Ix(m - 1)] = 0;
    }
    // The same weights in machine order: machineParts lists each machine's parts ascending, so a
    // cursor per part finds the entry.
    w.machineEntry.resize(inc.machineParts.size());
    std::vector<int> cursor(inc.partStart.begin(), inc.partStart.end() - 1);
    for (int m = 0; m < inc.machines; ++m)
        for (int i = inc.machineStart[Ix(m)]; i < inc.machineStart[Ix(m) + 1]; ++i) {
            const int p = inc.machineParts[Ix(i)];
            w.machineEntry[Ix(i)] = w.partEntry[Ix(cursor[Ix(p)]++)];
        }

    if (objective != Objective::Moves) return w;
    // The flow graph: every step of a sequence between two different machines adds the part's
    // volume to the link between them.
    std::vector<std::map<int, double>> links(Ix(inc.machines));
    for (int p = 0; p < inc.parts; ++p) {
        const std::vector<int>* seq = sequence(p);
        if (seq == nullptr) continue;
        const double v = w.volume[Ix(p)];
        for (std::size_t i = 1; i < seq->size(); ++i) {
            const int a = (*seq)[i - 1], b = (*seq)[i];
            if (a < 1 || a > inc.machines || b < 1 || b > inc.machines || a == b) continue;
            links[Ix(a - 1)][b - 1] += v;
            links[Ix(b - 1)][a - 1] += v;
            w.flow += v;
        }
    }
    w.linkStart.assign(Ix(inc.machines) + 1, 0);
    for (int m = 0; m < inc.machines; ++m) {
        for (const auto& [x, weight] : links[Ix(m)]) {
            w.linkMachine.push_back(x);
            w.linkWeight.push_back(weight);
        }
        w.linkStart[Ix(m) + 1] = static_cast<int>(w.linkMachine.size());
    }
    return w;
}

}  // namespace cellform::optimize
