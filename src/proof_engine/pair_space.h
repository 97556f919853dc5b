#pragma once
// The variables of the proof model: one binary y(i, j) for every machine i and part j, equal to 1
// when the machine and the part lie in the same cell. Stored machine by machine, so that the
// entries of one machine are contiguous.
#include <cstddef>

namespace cellform::proof_engine {

struct PairSpace {
    int machines = 0;
    int parts = 0;

    int Count() const { return machines * parts; }
    // Machine and part indices from 0.
    int Column(int machine, int part) const { return machine * parts + part; }
    double At(const double* y, int machine, int part) const {
        return y[static_cast<std::size_t>(Column(machine, part))];
    }
};

}  // namespace cellform::proof_engine
