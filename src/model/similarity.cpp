#include "model/similarity.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/format.h"

// The pair loop is compiled twice where the compiler supports it: once for processors with a
// population-count instruction and once for the plain instruction set. The version is chosen on
// first use by asking the processor, not by a load-time resolver: resolvers run before the program's
// start-up code (and before any sanitizer runtime is ready), which sanitizer builds do not survive.
#if defined(__GNUC__) && defined(__x86_64__)
#define CELLFORM_POPCOUNT_KERNELS 1
#else
#define CELLFORM_POPCOUNT_KERNELS 0
#endif

namespace cellform {

int SimilarityHundredths(int both, int either) {
    if (either == 0) return 0;
    const float s = static_cast<float>(static_cast<double>(both) / static_cast<double>(either));
    // s has 24 significant bits, so s * 100 and the added half are exact in double precision and
    // the floor rounds the exact expansion of s half up.
    return static_cast<int>(std::floor(static_cast<double>(s) * 100.0 + 0.5));
}

namespace {

// Shared machines of part i with every part j > i, as hundredths of the similarity. Inlined into
// each kernel so that every kernel compiles it for its own instruction set.
[[gnu::always_inline]] inline void RowHundredthsBody(const BitMatrix& bits, const std::vector<int>& ones,
                                                     int i, std::vector<std::uint8_t>& out) {
    const int parts = bits.Parts();
    const int words = bits.WordsPerPart();
    const std::uint64_t* a = bits.Row(i);
    const int onesI = ones[static_cast<std::size_t>(i)];
    for (int j = i + 1; j <= parts; ++j) {
        const std::uint64_t* b = bits.Row(j);
        int both = 0;
        for (int w = 0; w < words; ++w)
            both += std::popcount(a[w] & b[w]);
        const int either = onesI + ones[static_cast<std::size_t>(j)] - both;
        out[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(SimilarityHundredths(both, either));
    }
}

[[gnu::always_inline]] inline int CountOnesBody(const std::uint64_t* row, int words) {
    int n = 0;
    for (int w = 0; w < words; ++w)
        n += std::popcount(row[w]);
    return n;
}

struct Kernels {
    void (*rowHundredths)(const BitMatrix&, const std::vector<int>&, int, std::vector<std::uint8_t>&);
    int (*countOnes)(const std::uint64_t*, int);
};

void RowHundredthsPlain(const BitMatrix& bits, const std::vector<int>& ones, int i,
                        std::vector<std::uint8_t>& out) {
    RowHundredthsBody(bits, ones, i, out);
}

int CountOnesPlain(const std::uint64_t* row, int words) {
    return CountOnesBody(row, words);
}

#if CELLFORM_POPCOUNT_KERNELS
__attribute__((target("popcnt"))) void RowHundredthsPopcnt(const BitMatrix& bits,
                                                           const std::vector<int>& ones, int i,
                                                           std::vector<std::uint8_t>& out) {
    RowHundredthsBody(bits, ones, i, out);
}

__attribute__((target("popcnt"))) int CountOnesPopcnt(const std::uint64_t* row, int words) {
    return CountOnesBody(row, words);
}
#endif

// The kernels for this processor, chosen once, on first use.
const Kernels& ChosenKernels() {
#if CELLFORM_POPCOUNT_KERNELS
    static const Kernels kernels = __builtin_cpu_supports("popcnt")
                                       ? Kernels{&RowHundredthsPopcnt, &CountOnesPopcnt}
                                       : Kernels{&RowHundredthsPlain, &CountOnesPlain};
#else
    static const Kernels kernels{&RowHundredthsPlain, &CountOnesPlain};
#endif
    return kernels;
}

}  // namespace

void RecomputeSimilarity(const BitMatrix& bits, Table& gridFamily) {
    const int parts = bits.Parts();
    const int words = bits.WordsPerPart();
    // Ids of the 101 texts "0.00" .. "1.00".
    std::array<TextId, 101> textIds{};
    for (int h = 0; h <= 100; ++h)
        textIds[static_cast<std::size_t>(h)] = gridFamily.Pool().Intern(HundredthsText(h));
    const Kernels& kernels = ChosenKernels();
    std::vector<int> ones(static_cast<std::size_t>(parts) + 1, 0);
    for (int p = 1; p <= parts; ++p)
        ones[static_cast<std::size_t>(p)] = kernels.countOnes(bits.Row(p), words);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(parts) + 1, 0);
    for (int i = 1; i < parts; ++i) {
        kernels.rowHundredths(bits, ones, i, row);
        TextId* column = gridFamily.ColumnIds(i);
        for (int j = i + 1; j <= parts; ++j) {
            const TextId id = textIds[row[static_cast<std::size_t>(j)]];
            column[j] = id;
            gridFamily.SetCellId(j, i, id);
        }
    }
}

}  // namespace cellform
