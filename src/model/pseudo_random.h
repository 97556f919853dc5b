#pragma once
// The runtime library's pseudo-random generator: a 32-bit linear congruential generator whose draws
// are 15-bit non-negative integers, fixed so that runs are reproducible across implementations.
#include <cstdint>

namespace cellform {

class PseudoRandom {
public:
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    std::uint32_t State() const { return state_; }

private:
    std::uint32_t state_ = 1;
};

}  // namespace cellform
