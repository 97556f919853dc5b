#pragma once
// A rectangular grid of text cells addressed (column, row) from 0; row 0 and column 0 are headers.
// Cells are stored as 32-bit ids into a text pool that the tables of one window share, so a
// 2000 x 2000 table costs 16 MB and copying a cell between tables of one pool copies an id.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cellform {

using TextId = std::uint32_t;

// Distinct cell texts, each stored once. Id 0 is the empty text. Texts never move once interned,
// so a reference returned by Text() stays valid while the pool lives.
class TextPool {
  public:
    TextPool();
    // The index views the stored texts, so a pool is moved (which keeps them in place), never copied.
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    TextPool(TextPool&&) = default;
    TextPool& operator=(TextPool&&) = default;
    TextId Intern(std::string_view text);
    const std::string& Text(TextId id) const { return texts_[id]; }
    // A pool of its own holding the same texts under the same ids (for work on another thread).
    std::shared_ptr<TextPool> Copy() const;
    std::size_t Size() const { return texts_.size(); }
    // Id of the plain decimal text of n (n >= 0), cached for small numbers.
    TextId NumberId(int n);
    // Integer value of a text holding a plain decimal integer, cached per id; 0 for other texts.
    int IntValue(TextId id);

  private:
    std::deque<std::string> texts_;
    // Keys view the strings in texts_.
    std::unordered_map<std::string_view, TextId> ids_;
    std::vector<TextId> numberIds_;
    std::vector<int> intValues_;
    std::vector<std::uint8_t> intKnown_;
};

class Table {
  public:
    explicit Table(std::shared_ptr<TextPool> pool = std::make_shared<TextPool>());

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    // Resizes, keeping the texts of the cells inside the new size; counts below 1 become 1.
    void SetColCount(int cols) { Resize(cols, rows_); }
    void SetRowCount(int rows) { Resize(cols_, rows); }
    void Resize(int cols, int rows);

    const std::string& Cells(int col, int row) const { return pool_->Text(CellId(col, row)); }
    void SetCells(int col, int row, std::string_view text) { SetCellId(col, row, pool_->Intern(text)); }

    TextId CellId(int col, int row) const { return ids_[Index(col, row)]; }
    void SetCellId(int col, int row, TextId id) { ids_[Index(col, row)] = id; }
    // Column c as a contiguous run of RowCount() ids (cells are stored column by column).
    const TextId* ColumnIds(int col) const { return ids_.data() + static_cast<std::size_t>(col) * rows_; }
    TextId* ColumnIds(int col) { return ids_.data() + static_cast<std::size_t>(col) * rows_; }

    TextPool& Pool() const { return *pool_; }
    const std::shared_ptr<TextPool>& SharedPool() const { return pool_; }
    // Reads its ids from `pool` from now on: a pool that holds every text of the table's old pool
    // under the same ids (a Copy() of it, or one grown from such a copy).
    void UsePool(std::shared_ptr<TextPool> pool) { pool_ = std::move(pool); }

    // The current cell: the body cell last selected (column, row both >= 1 when the table has a body).
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Selects a body cell; a header cell or a cell outside the table selects nothing.
    bool Select(int col, int row);

    bool visible = false;

  private:
    std::size_t Index(int col, int row) const {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
               static_cast<std::size_t>(row);
    }
    std::shared_ptr<TextPool> pool_;
    int cols_ = 1;
    int rows_ = 1;
    int col_ = 1;
    int row_ = 1;
    std::vector<TextId> ids_;
};

}  // namespace cellform
