#include "model/similarity.h"

#include <array>
#include <bit>

#include "model/format.h"

namespace cellform {

int SimilarityHundredths(int both, int either) {
    if (either == 0) return 0;
    const float s = static_cast<float>(static_cast<double>(both) / static_cast<double>(either));
    return static_cast<int>(RoundHundredths(s));
}

void RecomputeSimilarity(const BitMatrix& bits, Table& gridFamily) {
    const int parts = bits.Parts();
    const int words = bits.WordsPerPart();
    // Ids of the 101 texts "0.00" .. "1.00".
    std::array<TextId, 101> textIds{};
    for (int h = 0; h <= 100; ++h) textIds[static_cast<std::size_t>(h)] = gridFamily.Pool().Intern(HundredthsText(h));
    std::vector<int> ones(static_cast<std::size_t>(parts) + 1, 0);
    for (int p = 1; p <= parts; ++p) {
        const std::uint64_t* row = bits.Row(p);
        int n = 0;
        for (int w = 0; w < words; ++w) n += std::popcount(row[w]);
        ones[static_cast<std::size_t>(p)] = n;
    }
    for (int i = 1; i < parts; ++i) {
        const std::uint64_t* a = bits.Row(i);
        TextId* column = gridFamily.ColumnIds(i);
        for (int j = i + 1; j <= parts; ++j) {
            const std::uint64_t* b = bits.Row(j);
            int both = 0;
            for (int w = 0; w < words; ++w) both += std::popcount(a[w] & b[w]);
            const int either = ones[static_cast<std::size_t>(i)] + ones[static_cast<std::size_t>(j)] - both;
            const TextId id = textIds[static_cast<std::size_t>(SimilarityHundredths(both, either))];
            column[j] = id;
            gridFamily.SetCellId(j, i, id);
        }
    }
}

}  // namespace cellform
