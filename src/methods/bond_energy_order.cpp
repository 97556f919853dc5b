/*
 * Orders parts and machines so that neighbours share many ones. BondEnergyOrder counts the shared
 * ones of each pair of parts, then of each pair of machines, by combining bit rows and counting
 * the bits left. PlaceByBonds turns each table of counts into an order on its own, so the two
 * orders do not affect each other. Indexes are 0-based inside and become 1-based numbers in the
 * result.
 */
#include "methods/bond_energy_order.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "methods/cancel_flag.h"

namespace cellform::methods {

namespace {

using Bonds = std::vector<std::vector<int>>;  // bonds[a][b], items 0-based

// Places items 0..n-1 one at a time, each new one (with its gap) chosen for the most added bond.
std::vector<int> PlaceByBonds(const Bonds& bond, const std::atomic<bool>* cancel) {
    const std::size_t n = bond.size();
    std::vector<int> order;
    if (n == 0) return order;
    order.push_back(0);
    std::vector<bool> placed(n, false);
    placed[0] = true;
    for (std::size_t round = 1; round < n; ++round) {
        if (Cancelled(cancel)) {
            // The rest are still appended, so the result stays a full permutation that callers can
            // index by.
            for (std::size_t item = 0; item < n; ++item)
                if (!placed[item]) order.push_back(static_cast<int>(item));
            break;
        }
        // At either end of the order the gain is a plain bond, at least 0, so -1 is beaten in each
        // round and an unplaced item is always found.
        long long bestGain = -1;
        std::size_t bestItem = 0, bestGap = 0;
        for (std::size_t item = 0; item < n; ++item) {
            if (placed[item]) continue;
            // Gap g puts the item before order[g]; g == order.size() puts it last.
            for (std::size_t g = 0; g <= order.size(); ++g) {
                const int left = g > 0 ? order[g - 1] : -1;
                const int right = g < order.size() ? order[g] : -1;
                long long gain = 0;
                if (left >= 0) gain += bond[static_cast<std::size_t>(left)][item];
                if (right >= 0) gain += bond[item][static_cast<std::size_t>(right)];
                // Inserting between two neighbours parts them, so their bond is lost. With order
                // 0, 1 of bond 2 and an item bonded 3 to 0 and 1 to 1, the gaps gain 3, 3 + 1 - 2
                // = 2 and 1, so it goes first.
                if (left >= 0 && right >= 0)
                    gain -= bond[static_cast<std::size_t>(left)][static_cast<std::size_t>(right)];
                // The strict comparison keeps the earliest item and its leftmost gap among equal
                // gains; >= would change the order on ties.
                if (gain > bestGain) {
                    bestGain = gain;
                    bestItem = item;
                    bestGap = g;
                }
            }
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(bestGap), static_cast<int>(bestItem));
        placed[bestItem] = true;
    }
    return order;
}

}  // namespace

MatrixOrder BondEnergyOrder(const BitMatrix& matrix, const std::atomic<bool>* cancel) {
    const auto machines = static_cast<std::size_t>(matrix.Machines());
    const auto parts = static_cast<std::size_t>(matrix.Parts());
    // Part bonds from the rows of bits; machine bonds from each machine's column as bits.
    Bonds partBond(parts, std::vector<int>(parts, 0));
    const int words = matrix.WordsPerPart();
    for (std::size_t a = 0; a < parts; ++a)
        for (std::size_t b = a; b < parts; ++b) {
            const std::uint64_t* x = matrix.Row(static_cast<int>(a) + 1);
            const std::uint64_t* y = matrix.Row(static_cast<int>(b) + 1);
            int common = 0;
            for (int w = 0; w < words; ++w)
                common += std::popcount(x[w] & y[w]);
            partBond[a][b] = partBond[b][a] = common;
        }
    // Rounded up to whole words: 64 parts need one, 65 need two. Machine m's bits start at m *
    // columnWords, and part index 70 is bit 6 of its second word.
    const std::size_t columnWords = (parts + 63) / 64;
    std::vector<std::uint64_t> columns(machines * columnWords, 0);
    for (std::size_t p = 0; p < parts; ++p)
        for (std::size_t m = 0; m < machines; ++m)
            if (matrix.Get(static_cast<int>(m) + 1, static_cast<int>(p) + 1))
                columns[m * columnWords + (p >> 6)] |= std::uint64_t{1} << (p & 63);
    Bonds machineBond(machines, std::vector<int>(machines, 0));
    // Bonds are symmetric, so half the pairs are counted and mirrored. The diagonal is filled too,
    // but placing does not read it, as an item is not yet in the order it is tried against.
    for (std::size_t a = 0; a < machines; ++a)
        for (std::size_t b = a; b < machines; ++b) {
            int common = 0;
            for (std::size_t w = 0; w < columnWords; ++w)
                common += std::popcount(columns[a * columnWords + w] & columns[b * columnWords + w]);
            machineBond[a][b] = machineBond[b][a] = common;
        }
    MatrixOrder order;
    for (int part : PlaceByBonds(partBond, cancel))
        order.parts.push_back(part + 1);
    // The same flag is read here, so if it stays set after stopping the parts, the machines come
    // out in their natural order.
    for (int machine : PlaceByBonds(machineBond, cancel))
        order.machines.push_back(machine + 1);
    return order;
}

}  // namespace cellform::methods
