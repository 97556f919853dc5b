#pragma once
// The incidence matrix as bits: one row of 64-bit words per part, bit m-1 set when the part uses
// machine m. Kept beside the text cells of the source table so that similarities and usage counts
// are popcounts instead of text reads.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace cellform {

class BitMatrix {
  public:
    BitMatrix() = default;
    BitMatrix(int machines, int parts) { Reset(machines, parts); }

    void Reset(int machines, int parts) {
        machines_ = machines;
        parts_ = parts;
        words_ = (machines + 63) / 64;
        bits_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(parts > 0 ? parts : 0), 0);
    }
    int Machines() const { return machines_; }
    int Parts() const { return parts_; }
    int WordsPerPart() const { return words_; }

    // Machine and part numbers are 1-based.
    bool Get(int machine, int part) const {
        return (Row(part)[(machine - 1) >> 6] >> ((machine - 1) & 63)) & 1u;
    }
    void Set(int machine, int part, bool value) {
        std::uint64_t& w = Row(part)[(machine - 1) >> 6];
        const std::uint64_t bit = std::uint64_t{1} << ((machine - 1) & 63);
        w = value ? (w | bit) : (w & ~bit);
    }
    void Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

    const std::uint64_t* Row(int part) const {
        return bits_.data() + static_cast<std::size_t>(part - 1) * words_;
    }
    std::uint64_t* Row(int part) { return bits_.data() + static_cast<std::size_t>(part - 1) * words_; }
    int CountOnes() const {
        int n = 0;
        for (std::uint64_t w : bits_)
            n += std::popcount(w);
        return n;
    }

    bool operator==(const BitMatrix&) const = default;

  private:
    int machines_ = 0;
    int parts_ = 0;
    int words_ = 0;
    std::vector<std::uint64_t> bits_;
};

}  // namespace cellform
