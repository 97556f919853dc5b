#include "optimize/cell_state.h"

#include <algorithm>
#include <bit>

namespace cellform::optimize {

Incidence MakeIncidence(const BitMatrix& matrix) {
    Incidence inc;
    inc.machines = matrix.Machines();
    inc.parts = matrix.Parts();
    inc.partStart.assign(static_cast<std::size_t>(inc.parts) + 1, 0);
    std::vector<int> perMachine(static_cast<std::size_t>(inc.machines) + 1, 0);
    for (int p = 0; p < inc.parts; ++p) {
        const std::uint64_t* row = matrix.Row(p + 1);
        for (int w = 0; w < matrix.WordsPerPart(); ++w) {
            for (std::uint64_t bits = row[w]; bits != 0; bits &= bits - 1) {
                const int m = w * 64 + std::countr_zero(bits);
                if (m >= inc.machines) break;
                inc.partMachines.push_back(m);
                ++perMachine[static_cast<std::size_t>(m) + 1];
            }
        }
        inc.partStart[static_cast<std::size_t>(p) + 1] = static_cast<int>(inc.partMachines.size());
    }
    inc.ones = static_cast<int>(inc.partMachines.size());
    inc.machineStart.assign(static_cast<std::size_t>(inc.machines) + 1, 0);
    for (int m = 0; m < inc.machines; ++m)
        inc.machineStart[static_cast<std::size_t>(m) + 1] =
            inc.machineStart[static_cast<std::size_t>(m)] + perMachine[static_cast<std::size_t>(m) + 1];
    inc.machineParts.resize(inc.partMachines.size());
    std::vector<int> fill(inc.machineStart.begin(), inc.machineStart.end() - 1);
    for (int p = 0; p < inc.parts; ++p)
        for (int i = inc.partStart[static_cast<std::size_t>(p)];
             i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i)
            inc.machineParts[static_cast<std::size_t>(
                fill[static_cast<std::size_t>(inc.partMachines[i])]++)] = p;
    return inc;
}

CellState::CellState(const Incidence& incidence, int cellCount, std::vector<int> machineCell,
                     std::vector<int> partCell)
    : incidence_(&incidence),
      cells_(cellCount),
      ones_(incidence.ones),
      machineCell_(std::move(machineCell)),
      partCell_(std::move(partCell)),
      machineCount_(static_cast<std::size_t>(cellCount), 0),
      partCount_(static_cast<std::size_t>(cellCount), 0),
      partUse_(static_cast<std::size_t>(incidence.parts) * cellCount, 0),
      machineUse_(static_cast<std::size_t>(incidence.machines) * cellCount, 0) {
    for (int k : machineCell_)
        ++machineCount_[static_cast<std::size_t>(k)];
    for (int k : partCell_)
        ++partCount_[static_cast<std::size_t>(k)];
    for (int k = 0; k < cells_; ++k)
        area_ += static_cast<std::int64_t>(machineCount_[static_cast<std::size_t>(k)]) *
                 partCount_[static_cast<std::size_t>(k)];
    for (int p = 0; p < incidence.parts; ++p) {
        const int f = PartCell(p);
        for (int i = incidence.partStart[static_cast<std::size_t>(p)];
             i < incidence.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
            const int m = incidence.partMachines[static_cast<std::size_t>(i)];
            const int c = MachineCell(m);
            ++partUse_[static_cast<std::size_t>(p) * cells_ + c];
            ++machineUse_[static_cast<std::size_t>(m) * cells_ + f];
            if (c == f) ++inside_;
        }
    }
}

void CellState::MovePart(int p, int t) {
    const int s = PartCell(p);
    if (s == t) return;
    inside_ += PartUse(p, t) - PartUse(p, s);
    area_ += MachinesIn(t) - MachinesIn(s);
    --partCount_[static_cast<std::size_t>(s)];
    ++partCount_[static_cast<std::size_t>(t)];
    partCell_[static_cast<std::size_t>(p)] = t;
    const Incidence& inc = *incidence_;
    for (int i = inc.partStart[static_cast<std::size_t>(p)];
         i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
        int* use =
            &machineUse_[static_cast<std::size_t>(inc.partMachines[static_cast<std::size_t>(i)]) * cells_];
        --use[s];
        ++use[t];
    }
}

void CellState::MoveMachine(int m, int t) {
    const int s = MachineCell(m);
    if (s == t) return;
    inside_ += MachineUse(m, t) - MachineUse(m, s);
    area_ += PartsIn(t) - PartsIn(s);
    --machineCount_[static_cast<std::size_t>(s)];
    ++machineCount_[static_cast<std::size_t>(t)];
    machineCell_[static_cast<std::size_t>(m)] = t;
    const Incidence& inc = *incidence_;
    for (int i = inc.machineStart[static_cast<std::size_t>(m)];
         i < inc.machineStart[static_cast<std::size_t>(m) + 1]; ++i) {
        int* use =
            &partUse_[static_cast<std::size_t>(inc.machineParts[static_cast<std::size_t>(i)]) * cells_];
        --use[s];
        ++use[t];
    }
}

Solution CellState::ToSolution() const {
    Solution s;
    s.cells.resize(static_cast<std::size_t>(cells_));
    s.families.resize(static_cast<std::size_t>(cells_));
    for (std::size_t m = 0; m < machineCell_.size(); ++m)
        s.cells[static_cast<std::size_t>(machineCell_[m])].push_back(static_cast<int>(m) + 1);
    for (std::size_t p = 0; p < partCell_.size(); ++p)
        s.families[static_cast<std::size_t>(partCell_[p])].push_back(static_cast<int>(p) + 1);
    // Cells by their smallest machine (members are ascending already); families follow their cells.
    // Families without machines (residual) come last, by their smallest part.
    std::vector<int> order(static_cast<std::size_t>(cells_));
    for (int k = 0; k < cells_; ++k)
        order[static_cast<std::size_t>(k)] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ca = s.cells[static_cast<std::size_t>(a)];
        const auto& cb = s.cells[static_cast<std::size_t>(b)];
        if (ca.empty() && cb.empty()) {
            const auto& fa = s.families[static_cast<std::size_t>(a)];
            const auto& fb = s.families[static_cast<std::size_t>(b)];
            if (fa.empty() || fb.empty()) return !fa.empty() && fb.empty();
            return fa.front() < fb.front();
        }
        if (ca.empty() || cb.empty()) return !ca.empty() && cb.empty();
        return ca.front() < cb.front();
    });
    Solution sorted;
    for (int k : order) {
        sorted.cells.push_back(std::move(s.cells[static_cast<std::size_t>(k)]));
        sorted.families.push_back(std::move(s.families[static_cast<std::size_t>(k)]));
    }
    return sorted;
}

}  // namespace cellform::optimize
