#pragma once
// A four-by-four matrix and a grouping of it that shows every kind of entry, shared by the tests of
// measures, faults and pictures.
#include <utility>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform::testing {

// Four machines, four parts: cell 1 is machines {2, 1} with parts {1, 2}, cell 2 machines {4, 3}
// with parts {3, 4} (columns show machines 2, 1, 4, 3 and rows parts 1, 2, 3, 4). Part 2 lacks
// machine 2 and part 4 machine 3 (two voids); part 3 also needs machine 1 of the other cell (one
// exceptional element).
inline BitMatrix SmallMatrix() {
    BitMatrix m(4, 4);
    for (auto [machine, part] : {std::pair{1, 1}, {2, 1}, {1, 2}, {3, 3}, {4, 3}, {1, 3}, {4, 4}})
        m.Set(machine, part, true);
    return m;
}
inline const Grouping kSmallGrouping{{{2, 1}, {4, 3}}, {{1, 2}, {3, 4}}};

}  // namespace cellform::testing
