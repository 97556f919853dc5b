#pragma once
// Machine, part, cell and family numbers are ints; containers are indexed by size_t.
#include <cstddef>

namespace cellform {

using Index = std::size_t;

inline Index Ix(int i) {
    return static_cast<Index>(i);
}

}  // namespace cellform
