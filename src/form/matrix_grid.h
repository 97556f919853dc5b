#pragma once
// A working table too large for text cells (a routing sheet beyond the tables' bounds), shown from
// the bit matrix instead: a cell's text is made when it is read, so the window reads only the cells
// it shows and nothing is kept per entry. The texts are those the table would hold: the incidence
// matrix with the names (or "M1", "P1", ...) in its headers, or a solution's block layout with the
// machine and part numbers in its headers and "0"/"1" in its body.
#include <string>
#include <vector>

#include "model/bit_matrix.h"
#include "model/group_list.h"

namespace cellform {

class MatrixGrid {
  public:
    // Shows nothing: the window shows the grid's table.
    void Clear();
    // The incidence matrix in machine and part number order. The grid reads `bits` and the names
    // (each empty or one name per machine or part) where they are, so they must outlive it.
    void ShowSource(const BitMatrix& bits, const std::vector<std::string>& machineNames,
                    const std::vector<std::string>& partNames);
    // The block layout of a solution: the machines of the cells, then the parts of the families, in
    // list and member order.
    void ShowLayout(const BitMatrix& bits, const GroupList& cells, const GroupList& families);

    bool Shown() const { return bits_ != nullptr; }
    // Columns 0..machines and rows 0..parts; 1 x 1 when nothing is shown.
    int ColCount() const;
    int RowCount() const;
    std::string Cells(int col, int row) const;

  private:
    // The machine at a column and the part at a row (1-based).
    int MachineAt(int col) const;
    int PartAt(int row) const;

    const BitMatrix* bits_ = nullptr;
    bool layout_ = false;
    // The layout's orders; empty for the incidence matrix (number order).
    std::vector<int> machines_;
    std::vector<int> parts_;
    const std::vector<std::string>* machineNames_ = nullptr;
    const std::vector<std::string>* partNames_ = nullptr;
};

}  // namespace cellform
