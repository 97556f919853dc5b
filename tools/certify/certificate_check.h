#pragma once
// An independent check of the certificate behind a proof by the partitioning relaxation: given a
// matrix, the incumbent grouping, the variant and prices on the machines and parts, it bounds the
// gain of every grouping at the incumbent's efficacy by a mixed-integer program of its own, solved
// by COIN-OR CBC, and says whether that bound shows the incumbent optimal. It shares no code with
// the prover's searches: it counts the incumbent's efficacy itself, and the best cell at the prices
// comes from CBC's proven bound, not from the prover's pricing.
//
// The argument. For the incumbent's efficacy num / den (lowest terms) a grouping beats it exactly
// when its gain, den * (ones inside) - num * (ones + voids), is above 0; the gain is a whole number.
// A cell of machines M and parts P is worth den * (ones in M x P) - num * (zeros in M x P), and a
// grouping's gain is the sum of the worths of its cells that hold machines and parts, less
// num * ones. At any prices p (machines) and q (parts), a cell's reduced value is its worth less the
// prices of its members. Without residual cells every machine and part lies in exactly one cell, so a
// grouping of K cells gains exactly the sum of its cells' reduced values plus the sum of all prices,
// less num * ones: at most K * best + (sum of prices) - num * ones, where best bounds every cell's
// reduced value, for some K from 1 to min(machines, parts). With residual cells a member may lie in
// no such cell; for prices of 0 or more the same bound holds with K from 0 (negative prices are
// raised to 0 first, which any prices allow). A bound below 1 therefore shows that no grouping
// beats the incumbent; the check asks for one below 1/2, leaving room for the rounding of its sums.
//
// The best reduced value over all cells: binaries x_i (machine i in the cell) and y_j (part j),
// continuous z_ij in [0, 1] for the entries; z_ij <= x_i and z_ij <= y_j where the entry's worth is
// positive (a one), z_ij >= x_i + y_j - 1 where it is negative (a zero); at least one machine and
// one part; maximise the worth of the z less the prices of the x and y. (Only the smaller side is
// declared whole: with it fixed, the best of the other side is whole anyway; see the source.)
#include <cstdint>
#include <string>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform::certify {

// Prices on the rows of the relaxation, as the engine reads them for the incumbent's efficacy in
// lowest terms: machinePrices[i - 1] for machine i, partPrices[j - 1] for part j.
struct RowPrices {
    std::vector<double> machinePrices;
    std::vector<double> partPrices;
};

struct CheckLimits {
    double seconds = 0.0;  // CBC's time limit; 0: none
};

struct CertificateCheck {
    enum class Verdict {
        Confirmed,     // the gain bound is below 1/2: no grouping beats the incumbent
        NotConfirmed,  // the bound allows a grouping that gains (the prices prove nothing)
    };
    Verdict verdict = Verdict::NotConfirmed;
    // The incumbent, counted here.
    std::int64_t ones = 0;
    std::int64_t inside = 0;  // ones inside its cells
    std::int64_t voids = 0;   // zeros inside its cells
    std::int64_t num = 0;     // efficacy num / den in lowest terms
    std::int64_t den = 1;
    double efficacyPercent = 0.0;
    // The prices as used: the sum, and how many were raised to 0 (residual cells only).
    double priceSum = 0.0;
    int pricesRaised = 0;
    // CBC's result: its proven upper bound on the best cell's reduced value, widened against its
    // tolerances, and the best cell it found (for the record; never used in the bound).
    double bestReducedBound = 0.0;
    double bestReducedFound = 0.0;
    bool searchComplete = false;  // CBC proved its optimum (no time limit cut it short)
    long long nodes = 0;
    double seconds = 0.0;
    // The bound on every grouping's gain and what it gives for the efficacy, in percent.
    int fewestCells = 0;
    int mostCells = 0;
    double gainBound = 0.0;
    double efficacyBoundPercent = 0.0;
};

// Why the inputs cannot be checked: the grouping is not a partition of the matrix in the variant
// (without residual cells: every cell with machines and parts), the prices do not match the matrix,
// or the matrix has no ones. std::invalid_argument, with one line saying why.
CertificateCheck CheckCertificate(const BitMatrix& matrix, const Grouping& incumbent, bool residual,
                                  const RowPrices& prices, const CheckLimits& limits = {});

// A proof that branches (branch and price) splits the groupings by pair decisions and closes each
// leaf of its tree by a bound under the leaf's decisions. A cell keeps a decision "together" on two
// members when it holds both or neither of them, and "apart" when it does not hold both. In every
// grouping each member lies in at most one cell, so for any pair either every cell keeps
// "together" (one cell holds both, no other holds either) or every cell keeps "apart": a tree whose
// every split decides one pair both ways covers every grouping. A leaf's certificate is the
// argument above restricted to cells keeping its decisions: the best cell's reduced value comes
// from the same program with each decision as a constraint (x_a = x_b, or x_i = y_j, for together;
// x_a + x_b <= 1 for apart); its bound holds for every grouping all of whose cells keep them. The
// proof is confirmed when the leaves' paths form a complete tree of decisions (checked here from the
// paths alone) and every leaf's gain bound is below 1/2.
struct Decision {
    enum class Kind {
        MachinePart,  // machine `first` and part `second`
        Machines,     // machines `first` and `second`
        Parts,        // parts `first` and `second`
    };
    Kind kind = Kind::MachinePart;
    int first = 0;  // indices from 0
    int second = 0;
    bool together = true;
};

struct TreeLeaf {
    std::vector<Decision> decisions;  // the path from the root
    RowPrices prices;                 // any prices; the leaf's bound holds at every one
};

struct TreeCheck {
    enum class Verdict {
        Confirmed,     // the leaves cover every grouping and no leaf's bound allows a gain
        NotConfirmed,  // a leaf's bound allows a gain, or the leaves leave groupings uncovered
    };
    Verdict verdict = Verdict::NotConfirmed;
    // The incumbent, counted here.
    std::int64_t ones = 0;
    std::int64_t num = 0;
    std::int64_t den = 1;
    double efficacyPercent = 0.0;
    // Coverage of the leaves' paths: whether they form a complete tree, and if not, why.
    bool covered = false;
    std::string coverageFault;
    int depth = 0;  // the longest path
    // Each leaf's check, in the order given (decisions on no cell: bestReducedBound is -infinity).
    std::vector<CertificateCheck> leaves;
    int leavesConfirmed = 0;
    int worstLeaf = -1;  // the leaf with the highest gain bound
    double worstGainBound = 0.0;
    bool searchComplete = true;  // CBC proved every leaf's optimum
    long long nodes = 0;
    double seconds = 0.0;  // CBC, all leaves
};

// `limits` hold for each leaf's program. std::invalid_argument as for CheckCertificate, or when no
// leaf is given, a leaf's prices do not match the matrix, or a decision names a member the matrix
// does not have (or the same member twice).
TreeCheck CheckTreeCertificate(const BitMatrix& matrix, const Grouping& incumbent, bool residual,
                               const std::vector<TreeLeaf>& leaves, const CheckLimits& limits = {});

}  // namespace cellform::certify
