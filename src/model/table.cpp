/*
 * Stores grid text as ids: the pool gives each distinct string one id, its index in a deque, and
 * the table holds those ids column by column in one array. Looking a text up goes through a hash
 * map whose keys view the deque's strings, so a text is stored before its key is entered. Two
 * caches, one by number and one by id, grow as they are asked.
 */
#include "model/table.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>

namespace cellform {

TextPool::TextPool() {
    texts_.emplace_back();
    ids_.emplace(std::string_view(texts_.front()), 0);
}

TextId TextPool::Intern(std::string_view text) {
    auto it = ids_.find(text);
    if (it != ids_.end()) return it->second;
    auto id = static_cast<TextId>(texts_.size());
    // The key views the stored string, since the caller's text may be gone after the call.
    const std::string& stored = texts_.emplace_back(text);
    ids_.emplace(std::string_view(stored), id);
    return id;
}

std::shared_ptr<TextPool> TextPool::Copy() const {
    auto copy = std::make_shared<TextPool>();
    // Interned in id order, each text gets the id it has here (id 0, the empty text, is there).
    for (std::size_t id = 1; id < texts_.size(); ++id)
        copy->Intern(texts_[id]);
    return copy;
}

TextId TextPool::NumberId(int n) {
    assert(n >= 0);
    constexpr int kCached = 1 << 16;
    if (n >= kCached) return Intern(std::to_string(n));
    if (static_cast<std::size_t>(n) >= numberIds_.size())
        numberIds_.resize(static_cast<std::size_t>(n) + 1, 0);
    TextId& id = numberIds_[static_cast<std::size_t>(n)];
    // 0 can mark a number not yet cached, because id 0 belongs to the empty text.
    if (id == 0) id = Intern(std::to_string(n));
    return id;
}

int TextPool::IntValue(TextId id) {
    if (id >= intKnown_.size()) {
        intKnown_.resize(texts_.size(), 0);
        intValues_.resize(texts_.size(), 0);
    }
    if (!intKnown_[id]) {
        const std::string& s = texts_[id];
        long long v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text has to parse: "12a" and " 12" give 0, and so does 3000000000, which fits
        // v but not an int.
        intValues_[id] = (ec == std::errc() && end == s.data() + s.size() && v >= INT_MIN && v <= INT_MAX)
                             ? static_cast<int>(v)
                             : 0;
        intKnown_[id] = 1;
    }
    return intValues_[id];
}

Table::Table(std::shared_ptr<TextPool> pool) : pool_(std::move(pool)), ids_(1, 0) {}

void Table::Resize(int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    if (cols == cols_ && rows == rows_) return;
    std::vector<TextId> next(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    const int keepCols = std::min(cols, cols_);
    const int keepRows = std::min(rows, rows_);
    for (int c = 0; c < keepCols; ++c) {
        // ColumnIds still steps by the old row count here, while the target steps by the new one,
        // so rows_ may change only after this loop.
        std::copy_n(ColumnIds(c), keepRows, next.data() + static_cast<std::size_t>(c) * rows);
    }
    ids_ = std::move(next);
    cols_ = cols;
    rows_ = rows;
    // The current cell stays a body cell of the current size.
    col_ = std::clamp(col_, 1, std::max(1, cols_ - 1));
    row_ = std::clamp(row_, 1, std::max(1, rows_ - 1));
}

bool Table::Select(int col, int row) {
    if (col < 1 || row < 1 || col >= cols_ || row >= rows_) return false;
    col_ = col;
    row_ = row;
    return true;
}

}  // namespace cellform
