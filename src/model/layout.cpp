#include "model/layout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <stdexcept>

#include "model/grouping_measures.h"
#include "model/number_text.h"

namespace cellform {
namespace {

// Group ids for header numbers that have no entry in a group array: they match nothing, not even
// each other, so such a cell lies in no block.
constexpr int kNoFamily = INT_MIN;
constexpr int kNoCell = INT_MIN + 1;

// The number in a header cell, read as the integer conversion reads it: a text that is not an
// integer raises the conversion error.
int HeaderNumber(TextPool& pool, TextId id) {
    const int value = pool.IntValue(id);
    return value != 0 ? value : StrToInt(pool.Text(id));
}

int GroupAt(const GroupOfArray& groupOf, int number, int none) {
    return number >= 1 && static_cast<std::size_t>(number) < groupOf.size()
               ? groupOf[static_cast<std::size_t>(number)]
               : none;
}

TextId NumberText(TextPool& pool, int n) {
    return n >= 0 ? pool.NumberId(n) : pool.Intern(std::to_string(n));
}

// The id of a source cell's text in the pool of the target table.
TextId TextIn(const Table& source, TextId id, const Table& target) {
    return &source.Pool() == &target.Pool() ? id : target.Pool().Intern(source.Pool().Text(id));
}

struct Counts {
    int ones = 0;     // e
    int onesIn = 0;   // e - e_out
    int zerosIn = 0;  // e_void
};

// Adds the counts of rows 1..rows-1 of one column whose machine is in cell `cell`. The rows go in
// blocks of a fixed length so that the compiler turns the comparisons into vector code.
void CountColumn(const TextId* column, const int* familyOfRow, int cell, int rows, TextId one, TextId zero,
                 Counts& counts) {
    constexpr int kBlock = 16;
    int r = 1;
    for (; r + kBlock <= rows; r += kBlock) {
        int ones = 0;
        int onesIn = 0;
        int zerosIn = 0;
        for (int i = 0; i < kBlock; ++i) {
            const int isOne = column[r + i] == one;
            const int in = familyOfRow[r + i] == cell;
            ones += isOne;
            onesIn += isOne & in;
            zerosIn += (column[r + i] == zero) & in;
        }
        counts.ones += ones;
        counts.onesIn += onesIn;
        counts.zerosIn += zerosIn;
    }
    for (; r < rows; ++r) {
        const int isOne = column[r] == one;
        const int in = familyOfRow[r] == cell;
        counts.ones += isOne;
        counts.onesIn += isOne & in;
        counts.zerosIn += (column[r] == zero) & in;
    }
}

}  // namespace

std::string ComputeEfficacy(const Table& table, const GroupOfArray& partFamilyOf,
                            const GroupOfArray& machineCellOf) {
    const int cols = table.ColCount();
    const int rows = table.RowCount();
    if (cols < 2 || rows < 2) return "0.00";
    TextPool& pool = table.Pool();
    const TextId one = pool.NumberId(1);
    const TextId zero = pool.NumberId(0);

    // Each header is converted once, in the order in which a cell-by-cell walk (column by column)
    // first reads it, so a header that is not a number fails exactly where that walk would.
    std::vector<int> cellOfColumn(static_cast<std::size_t>(cols), kNoCell);
    std::vector<int> familyOfRow(static_cast<std::size_t>(rows), kNoFamily);
    cellOfColumn[1] = GroupAt(machineCellOf, HeaderNumber(pool, table.CellId(1, 0)), kNoCell);
    for (int r = 1; r < rows; ++r) {
        familyOfRow[static_cast<std::size_t>(r)] =
            GroupAt(partFamilyOf, HeaderNumber(pool, table.CellId(0, r)), kNoFamily);
    }
    for (int c = 2; c < cols; ++c) {
        cellOfColumn[static_cast<std::size_t>(c)] =
            GroupAt(machineCellOf, HeaderNumber(pool, table.CellId(c, 0)), kNoCell);
    }

    Counts counts;
    for (int c = 1; c < cols; ++c) {
        CountColumn(table.ColumnIds(c), familyOfRow.data(), cellOfColumn[static_cast<std::size_t>(c)], rows,
                    one, zero, counts);
    }
    const int e = counts.ones;
    const int eOut = counts.ones - counts.onesIn;
    const int eVoid = counts.zerosIn;
    return EfficacyText(e - eOut, e + eVoid);
}

std::string BlockEfficacy(const BitMatrix& bits, const GroupOfArray& partFamilyOf,
                          const GroupOfArray& machineCellOf, std::vector<std::uint64_t>& scratch) {
    const int machines = bits.Machines();
    const int parts = bits.Parts();
    const auto words = static_cast<std::size_t>(bits.WordsPerPart());
    // One machine mask per cell id, and the number of machines of each cell.
    int maxId = 0;
    for (int m = 1; m <= machines; ++m)
        maxId = std::max(maxId, machineCellOf[static_cast<std::size_t>(m)]);
    const auto ids = static_cast<std::size_t>(maxId) + 1;
    scratch.assign(ids * (words + 1), 0);
    std::uint64_t* masks = scratch.data();
    std::uint64_t* sizes = scratch.data() + ids * words;
    for (int m = 1; m <= machines; ++m) {
        const auto id = static_cast<std::size_t>(machineCellOf[static_cast<std::size_t>(m)]);
        masks[id * words + static_cast<std::size_t>(m - 1) / 64] |= std::uint64_t{1} << ((m - 1) % 64);
        ++sizes[id];
    }
    long long ones = 0;
    long long onesIn = 0;
    long long area = 0;
    for (int p = 1; p <= parts; ++p) {
        const std::uint64_t* row = bits.Row(p);
        const int family = partFamilyOf[static_cast<std::size_t>(p)];
        const bool hasCell = family >= 0 && static_cast<std::size_t>(family) < ids;
        const std::uint64_t* mask = hasCell ? masks + static_cast<std::size_t>(family) * words : nullptr;
        for (std::size_t w = 0; w < words; ++w) {
            ones += std::popcount(row[w]);
            if (mask != nullptr) onesIn += std::popcount(row[w] & mask[w]);
        }
        if (hasCell) area += static_cast<long long>(sizes[static_cast<std::size_t>(family)]);
    }
    return EfficacyText(onesIn, ones + (area - onesIn));
}

void FillLayoutBody(const Table& source, Table& layout, int machineCount, int partCount) {
    const int machines = std::min(machineCount, layout.ColCount() - 1);
    const int parts = std::min(partCount, layout.RowCount() - 1);
    if (machines < 1 || parts < 1) return;
    TextPool& pool = layout.Pool();
    // Part numbers of the rows and machine numbers of the columns, converted in the order in which
    // a cell-by-cell walk (column by column, the row header before the column header) reads them.
    // Numbers outside the source table give empty cells: such a row reads row 0 below and is
    // emptied afterwards.
    std::vector<int> partOfRow(static_cast<std::size_t>(parts) + 1, 0);
    std::vector<int> rowsOutside;
    std::vector<int> machineOfColumn(static_cast<std::size_t>(machines) + 1, -1);
    auto readPart = [&](int r) {
        const int p = HeaderNumber(pool, layout.CellId(0, r));
        const bool inside = p >= 1 && p < source.RowCount();
        partOfRow[static_cast<std::size_t>(r)] = inside ? p : 0;
        if (!inside) rowsOutside.push_back(r);
    };
    auto readMachine = [&](int c) {
        const int m = HeaderNumber(pool, layout.CellId(c, 0));
        machineOfColumn[static_cast<std::size_t>(c)] = m >= 1 && m < source.ColCount() ? m : -1;
    };
    readPart(1);
    readMachine(1);
    for (int r = 2; r <= parts; ++r)
        readPart(r);
    for (int c = 2; c <= machines; ++c)
        readMachine(c);

    const bool samePool = &source.Pool() == &pool;
    const int* partOf = partOfRow.data();
    for (int c = 1; c <= machines; ++c) {
        const int m = machineOfColumn[static_cast<std::size_t>(c)];
        TextId* target = layout.ColumnIds(c);
        if (m < 0) {
            std::fill_n(target + 1, parts, TextId{0});
            continue;
        }
        const TextId* from = source.ColumnIds(m);
        if (samePool) {
            for (int r = 1; r <= parts; ++r)
                target[r] = from[partOf[r]];
        } else {
            for (int r = 1; r <= parts; ++r)
                target[r] = TextIn(source, from[partOf[r]], layout);
        }
        for (int r : rowsOutside)
            target[r] = 0;
    }
}

void WriteColumnHeaders(Table& layout, const GroupList& cells) {
    TextPool& pool = layout.Pool();
    int col = 0;
    for (const Group& cell : cells.groups) {
        for (int machine : cell.members) {
            if (++col < layout.ColCount()) layout.SetCellId(col, 0, NumberText(pool, machine));
        }
    }
}

void WriteRowHeaders(Table& layout, const GroupList& families) {
    TextPool& pool = layout.Pool();
    int row = 0;
    for (const Group& family : families.groups) {
        for (int part : family.members) {
            if (++row < layout.RowCount()) layout.SetCellId(0, row, NumberText(pool, part));
        }
    }
}

void CopyGrid(const Table& source, Table& target, int machineCount, int partCount) {
    const int cols = machineCount + 1;
    const int rows = partCount + 1;
    if (cols < 1 || rows < 1 || source.ColCount() < cols || source.RowCount() < rows ||
        target.ColCount() < cols || target.RowCount() < rows)
        throw std::logic_error("CopyGrid: both tables must hold the layout");
    const bool samePool = &source.Pool() == &target.Pool();
    for (int c = 0; c < cols; ++c) {
        const TextId* from = source.ColumnIds(c);
        TextId* to = target.ColumnIds(c);
        if (samePool) {
            std::copy_n(from, rows, to);
        } else {
            for (int r = 0; r < rows; ++r)
                to[r] = TextIn(source, from[r], target);
        }
    }
}

GroupOfArray GroupOfMembers(const GroupList& list, int count) {
    GroupOfArray groupOf(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    FillGroupOfMembers(groupOf, list);
    return groupOf;
}

void FillGroupOfMembers(GroupOfArray& groupOf, const GroupList& list) {
    std::fill(groupOf.begin(), groupOf.end(), 0);
    // Walking from the back lets the first group holding a number have the last word.
    for (auto g = list.groups.rbegin(); g != list.groups.rend(); ++g) {
        for (int n : g->members) {
            if (n >= 1 && static_cast<std::size_t>(n) < groupOf.size())
                groupOf[static_cast<std::size_t>(n)] = g->id;
        }
    }
}

}  // namespace cellform
