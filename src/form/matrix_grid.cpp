/*
 * Makes a cell's text on demand from a borrowed bit matrix. Both Show calls clear first, so names
 * are held only for the incidence matrix and orders only for a layout, and layout_ picks between
 * them on later reads. Cells checks a position against ColCount and RowCount before MachineAt and
 * PartAt turn it into numbers.
 */
#include "form/matrix_grid.h"

#include "search/search_run.h"

namespace cellform {

namespace {

std::vector<int> OrderOf(const GroupList& list) {
    std::vector<int> order;
    // Groups {3, 1} and {2} give 3, 1, 2, so column or row 3 then shows number 2.
    for (const Group& group : list.groups)
        order.insert(order.end(), group.members.begin(), group.members.end());
    return order;
}

// The header text of machine or part n: its name when the names cover it, else the letter and n.
std::string HeaderText(const std::vector<std::string>* names, char letter, int n) {
    // Numbers start at 1 and the names at index 0: with two names, n = 3 falls through to "M3" or
    // "P3".
    if (names != nullptr && names->size() > static_cast<std::size_t>(n - 1))
        return (*names)[static_cast<std::size_t>(n - 1)];
    return letter + std::to_string(n);
}

}  // namespace

void MatrixGrid::Clear() {
    bits_ = nullptr;
    layout_ = false;
    machines_.clear();
    parts_.clear();
    machineNames_ = nullptr;
    partNames_ = nullptr;
}

void MatrixGrid::ShowSource(const BitMatrix& bits, const std::vector<std::string>& machineNames,
                            const std::vector<std::string>& partNames) {
    Clear();
    bits_ = &bits;
    machineNames_ = &machineNames;
    partNames_ = &partNames;
}

void MatrixGrid::ShowLayout(const BitMatrix& bits, const GroupList& cells, const GroupList& families) {
    Clear();
    bits_ = &bits;
    layout_ = true;
    machines_ = OrderOf(cells);
    parts_ = OrderOf(families);
}

int MatrixGrid::ColCount() const {
    if (!bits_) return 1;
    return (layout_ ? static_cast<int>(machines_.size()) : bits_->Machines()) + 1;
}

int MatrixGrid::RowCount() const {
    if (!bits_) return 1;
    return (layout_ ? static_cast<int>(parts_.size()) : bits_->Parts()) + 1;
}

int MatrixGrid::MachineAt(int col) const {
    // Column 0 is the header, so column 1 reads machines_[0]; callers must rule out column 0
    // first.
    return layout_ ? machines_[static_cast<std::size_t>(col - 1)] : col;
}

int MatrixGrid::PartAt(int row) const {
    return layout_ ? parts_[static_cast<std::size_t>(row - 1)] : row;
}

std::string MatrixGrid::Cells(int col, int row) const {
    // Must come first: a layout's lookups index their vectors unchecked.
    if (!bits_ || col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
    if (col == 0 && row == 0) return layout_ ? std::string(kLayoutCorner) : std::string();
    if (row == 0) {
        const int m = MachineAt(col);
        return layout_ ? std::to_string(m) : HeaderText(machineNames_, 'M', m);
    }
    if (col == 0) {
        const int p = PartAt(row);
        return layout_ ? std::to_string(p) : HeaderText(partNames_, 'P', p);
    }
    const int m = MachineAt(col);
    const int p = PartAt(row);
    // A layout whose numbers the matrix does not hold (it was replaced) shows an empty cell.
    if (m < 1 || m > bits_->Machines() || p < 1 || p > bits_->Parts()) return {};
    return bits_->Get(m, p) ? "1" : "0";
}

}  // namespace cellform
