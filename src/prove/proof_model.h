#pragma once
// The proof model of one matrix on the engine: the pair variables, the covering rows of the variant
// and the biclique inequalities found so far, which stay valid whatever the objective, so they are
// kept from one Dinkelbach step to the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/bit_matrix.h"
#include "prove/pair_space.h"
#include "prove/work_limits.h"

namespace cellform::prove {

// Where a step must stop (at the deadline, or when the cancel flag is set), and what it reports.
struct StepLimits : WorkLimits {
    // Called now and then with the engine's current bound on the step's gain (see StepOutcome).
    std::function<void(double gainBound)> onBound;
    // Stop once the cut rounds on the relaxation are done, without the branch-and-bound search.
    bool relaxationOnly = false;
};

struct StepOutcome {
    enum class Kind {
        NoBetter,  // proven: no grouping gains anything
        Better,    // pairs of a grouping with a positive gain, in `pairs`
        Stopped,   // the limits ended the step; `gainBound` bounds every gain (infinite when the
                   // step was stopped before its first bound)
    };
    Kind kind = Kind::Stopped;
    std::vector<double> pairs;
    double gainBound = 0.0;
    long long nodes = 0;
};

class ProofModel {
  public:
    ProofModel(const BitMatrix& matrix, bool residual);
    ~ProofModel();
    ProofModel(const ProofModel&) = delete;
    ProofModel& operator=(const ProofModel&) = delete;

    // One Dinkelbach step for the incumbent efficacy num / den: looks for a grouping whose gain
    //     den * (ones inside) - num * (ones + voids)
    // is positive (the gain is a whole number, so at least 1).
    StepOutcome Step(std::int64_t num, std::int64_t den, const StepLimits& limits);

    const PairSpace& Space() const { return space_; }
    long long CutsAdded() const { return cutsAdded_; }

  private:
    struct Engine;
    PairSpace space_;
    std::int64_t ones_ = 0;
    std::vector<bool> onesAt_;  // by column: the matrix has a one there
    long long cutsAdded_ = 0;
    std::unique_ptr<Engine> engine_;
};

}  // namespace cellform::prove
