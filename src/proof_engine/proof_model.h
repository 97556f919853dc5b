#pragma once
// The proof model of one matrix on the engine: the pair variables, the covering rows of the variant
// and the biclique inequalities found so far, which stay valid whatever the objective, so they are
// kept from one Dinkelbach step to the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/bit_matrix.h"
#include "proof_api/proof_rules.h"
#include "proof_engine/pair_space.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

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
    ProofModel(ProofModel&&) noexcept;
    ProofModel& operator=(ProofModel&&) noexcept;

    // The model, unless the limits end its building first (a model of the largest matrices takes a
    // noticeable part of a second to load into the engine).
    static std::optional<ProofModel> Build(const BitMatrix& matrix, bool residual, const WorkLimits& limits);
    // With the rules as rows: the sizes bound each machine's and part's pairs; a together pair of
    // one side makes the two members' pairs equal, an apart pair keeps them from sharing any
    // member of the other side; a machine-part pair fixes its variable. The number of cells is no
    // row: a grouping the search finds with too few or too many is excluded (Exclude) by its
    // caller. `partWeights` (empty: 1 each) weigh each part's entries, whole numbers.
    static std::optional<ProofModel> Build(const BitMatrix& matrix, bool residual,
                                           const proof::ProofRules& rules,
                                           const std::vector<double>& partWeights, const WorkLimits& limits);

    // One Dinkelbach step for the incumbent efficacy num / den: looks for a grouping whose gain
    //     den * (ones inside) - num * (ones + voids)
    // is positive (the gain is a whole number, so at least 1).
    StepOutcome Step(std::int64_t num, std::int64_t den, const StepLimits& limits);

    // Takes the integer point `pairs` out of the model: a row that every other 0/1 point keeps.
    void Exclude(const std::vector<double>& pairs);

    const PairSpace& Space() const { return space_; }
    long long CutsAdded() const { return cutsAdded_; }

  private:
    struct Engine;
    // The space and the ones only; Load builds the rest.
    ProofModel(const BitMatrix& matrix);
    // Loads the pair variables, the covering rows and the rules' rows into the engine; false when the
    // limits ended it.
    bool Load(const BitMatrix& matrix, bool residual, const proof::ProofRules& rules,
              const std::vector<double>& partWeights, const WorkLimits& limits);

    PairSpace space_;
    double ones_ = 0.0;           // weighted
    std::vector<bool> onesAt_;    // by column: the matrix has a one there
    std::vector<double> weight_;  // by column: its part's weight
    long long cutsAdded_ = 0;
    std::unique_ptr<Engine> engine_;
};

}  // namespace cellform::proof_engine
