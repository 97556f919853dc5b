#pragma once
// The working representation of the optimiser: every machine and part in one of K cells (0-based),
// with the counts that give the efficacy of moving one machine or one part in constant time.
//
//   inside        = ones of the matrix inside the blocks (e_in)
//   area          = sum over cells of machines_k * parts_k (the blocks' size)
//   efficacy      = inside / (ones + area - inside)
//   partUse(p, k) = machines of cell k that part p uses
//   machUse(m, k) = parts of family k that use machine m
//
// Moving part p from cell s to t changes inside by partUse(p,t) - partUse(p,s) and area by
// machines_t - machines_s; a machine move is the mirror image. Applying a move updates the other
// side's use counts along the moved element's ones only.
//
// Under a weighted objective the state keeps the same counts with every one weighted (see Weights),
// the volume of each family, and for Moves each machine's flow towards every cell, so that a move's
// change of the objective is known in constant time as well:
//   wPartUse(p, k)    = weights of part p's ones on machines of cell k
//   wMachineUse(m, k) = weights of machine m's ones of parts of family k
//   link(m, k)        = flow between machine m and the machines of cell k
//   cut               = the flow between cells: the intercell moves
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "optimize/objective.h"
#include "optimize/solution.h"
#include "optimize/weights.h"

namespace cellform::optimize {

// The two kinds of element, for code that treats both sides alike.
enum class Element { Machine, Part };
constexpr Element OtherSide(Element side) {
    return side == Element::Machine ? Element::Part : Element::Machine;
}

// The ones of the matrix as adjacency lists in both directions, 0-based (compressed rows).
struct Incidence {
    int machines = 0;
    int parts = 0;
    int ones = 0;
    std::vector<int> partStart,
        partMachines;  // machines of part p: partMachines[partStart[p]..partStart[p+1])
    std::vector<int> machineStart, machineParts;  // parts of machine m
    Weights weights;                              // the objective's weights (none for efficacy)
};

Incidence MakeIncidence(const BitMatrix& matrix);

class CellState {
  public:
    CellState() = default;
    // machineCell and partCell give each element's cell in 0..cellCount-1.
    CellState(const Incidence& incidence, int cellCount, std::vector<int> machineCell,
              std::vector<int> partCell);

    int CellCount() const { return cells_; }
    int MachineCell(int m) const { return machineCell_[static_cast<std::size_t>(m)]; }
    int PartCell(int p) const { return partCell_[static_cast<std::size_t>(p)]; }
    int MachinesIn(int k) const { return machineCount_[static_cast<std::size_t>(k)]; }
    int PartsIn(int k) const { return partCount_[static_cast<std::size_t>(k)]; }
    int PartUse(int p, int k) const { return partUse_[static_cast<std::size_t>(p) * cells_ + k]; }
    int MachineUse(int m, int k) const { return machineUse_[static_cast<std::size_t>(m) * cells_ + k]; }
    const std::vector<int>& MachineCells() const { return machineCell_; }
    const std::vector<int>& PartCells() const { return partCell_; }
    std::int64_t Inside() const { return inside_; }
    std::int64_t Area() const { return area_; }

    Ratio Efficacy() const { return Ratio::Of(inside_, ones_ + area_ - inside_); }
    Ratio EfficacyAfterPartMove(int p, int t) const {
        const int s = PartCell(p);
        const std::int64_t inside = inside_ + PartUse(p, t) - PartUse(p, s);
        return Ratio::Of(inside, ones_ + area_ + MachinesIn(t) - MachinesIn(s) - inside);
    }
    Ratio EfficacyAfterMachineMove(int m, int t) const {
        const int s = MachineCell(m);
        const std::int64_t inside = inside_ + MachineUse(m, t) - MachineUse(m, s);
        return Ratio::Of(inside, ones_ + area_ + PartsIn(t) - PartsIn(s) - inside);
    }

    void MovePart(int p, int t);
    void MoveMachine(int m, int t);

    // The score of the run's objective (see Score), and a single element's move to cell t valued
    // by its change of the weighted keys (meaningful under a weighted objective).
    Score CurrentScore() const;
    Gain MoveGain(Element side, int e, int t) const;
    // Under Moves: the intercell moves and the weight of the ones inside the blocks.
    double Cut() const { return cut_; }
    double WeightedInside() const { return wInside_; }

    // The same for either side: an element's cell, the members of a cell on that side and on the
    // other, the ones of element e towards cell k (PartUse or MachineUse), and a move.
    int CellOf(Element side, int e) const { return side == Element::Machine ? MachineCell(e) : PartCell(e); }
    int CountIn(Element side, int k) const { return side == Element::Machine ? MachinesIn(k) : PartsIn(k); }
    int OtherCountIn(Element side, int k) const {
        return side == Element::Machine ? PartsIn(k) : MachinesIn(k);
    }
    int Use(Element side, int e, int k) const {
        return side == Element::Machine ? MachineUse(e, k) : PartUse(e, k);
    }
    void Move(Element side, int e, int t) {
        if (side == Element::Machine)
            MoveMachine(e, t);
        else
            MovePart(e, t);
    }

    // The solution with 1-based numbers, cells ordered by their smallest machine, members ascending.
    Solution ToSolution() const;

  private:
    const Incidence* incidence_ = nullptr;
    int cells_ = 0;
    std::int64_t ones_ = 0;
    std::int64_t inside_ = 0;
    std::int64_t area_ = 0;
    std::vector<int> machineCell_, partCell_;
    std::vector<int> machineCount_, partCount_;
    std::vector<int> partUse_, machineUse_;
    // Under a weighted objective only (see the top of this file).
    const Weights* weights_ = nullptr;
    double wInside_ = 0.0, wArea_ = 0.0, cut_ = 0.0;
    std::vector<double> volumeIn_, wPartUse_, wMachineUse_, link_;

    void StartWeighted();
    void MovePartWeighted(int p, int s, int t);
    void MoveMachineWeighted(int m, int s, int t);
    double WeightedEfficacy(double inside, double area) const;
};

}  // namespace cellform::optimize
