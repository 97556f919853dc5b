#include "proof_engine/proof_model.h"

// CbcModel.hpp first: the other engine headers lean on its declarations.
#include <CbcModel.hpp>
// clang-format off
#include <CbcCutGenerator.hpp>
#include <CbcEventHandler.hpp>
// clang-format on
#include <CoinError.hpp>
#include <OsiClpSolverInterface.hpp>
#include <OsiCuts.hpp>
#include <OsiRowCut.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "proof_api/engine_error.h"
#include "proof_engine/biclique_cuts.h"
#include "proof_engine/grouping_from_pairs.h"
#include "proof_engine/lp_limits.h"
#include "proof_engine/step_gain.h"

namespace cellform::proof_engine {

namespace {

using Clock = std::chrono::steady_clock;

// A violation smaller than this is the engine's rounding, not a cut worth adding.
constexpr double kMinViolation = 1e-6;
// Reports of the bound at most this often.
constexpr auto kReportInterval = std::chrono::milliseconds(250);

// Few cuts at a time keep the relaxation small: most inequalities found in a large batch are never
// binding, and every one of them slows each of the many node solves that follow (on the standard
// matrices a batch of 20 proved faster than one of 2000 with a third of the cuts or fewer).
int CutsPerRound(const PairSpace& space) {
    return std::max(20, (space.machines + space.parts) / 2);
}

OsiRowCut RowCutOf(const PairSpace& space, const BicliqueCut& cut) {
    const int columns[4] = {space.Column(cut.machine, cut.part), space.Column(cut.otherMachine, cut.part),
                            space.Column(cut.otherMachine, cut.otherPart),
                            space.Column(cut.machine, cut.otherPart)};
    const double coefficients[4] = {1.0, 1.0, 1.0, -1.0};
    OsiRowCut row;
    row.setRow(4, columns, coefficients);
    row.setLb(-std::numeric_limits<double>::max());
    row.setUb(2.0);
    row.setGloballyValid(true);
    return row;
}

// Adds the inequalities to the relaxation as rows; returns how many.
long long AddRows(OsiClpSolverInterface& lp, const PairSpace& space, const std::vector<BicliqueCut>& cuts) {
    OsiCuts batch;
    for (const BicliqueCut& cut : cuts)
        batch.insert(RowCutOf(space, cut));
    lp.applyCuts(batch);
    return static_cast<long long>(cuts.size());
}

// Adds the violated biclique inequalities wherever the engine asks for cuts: at the nodes of the
// search, and at every integer solution it finds, which it then rejects if any is violated.
class BicliqueGenerator : public CglCutGenerator {
  public:
    BicliqueGenerator(const PairSpace& space, long long& added) : space_(space), added_(&added) {}

    void generateCuts(const OsiSolverInterface& solver, OsiCuts& cuts, const CglTreeInfo) override {
        const double* y = solver.getColSolution();
        for (const BicliqueCut& cut :
             FindViolatedBicliqueCuts(space_, y, kMinViolation, CutsPerRound(space_))) {
            cuts.insert(RowCutOf(space_, cut));
            ++*added_;
        }
    }
    // The engine's interface hands over ownership of a raw copy.
    CglCutGenerator* clone() const override { return new BicliqueGenerator(*this); }
    bool needsOptimalBasis() const override { return false; }

  private:
    PairSpace space_;
    long long* added_;  // counts every inequality handed to the engine
};

// Stops the search at the deadline or on cancel, and reports the bound as it moves.
class LimitsHandler : public CbcEventHandler {
  public:
    LimitsHandler(const StepLimits& limits, double gainOffset) : limits_(&limits), gainOffset_(gainOffset) {}

    CbcAction event(CbcEvent which) override {
        if (which != node && which != treeStatus && which != solution && which != heuristicSolution)
            return noAction;
        if (limits_->Reached()) return stop;
        if (limits_->onBound && Clock::now() >= nextReport_) {
            nextReport_ = Clock::now() + kReportInterval;
            limits_->onBound(-model_->getBestPossibleObjValue() - gainOffset_);
        }
        return noAction;
    }
    // The engine's interface hands over ownership of a raw copy.
    CbcEventHandler* clone() const override { return new LimitsHandler(*this); }

  private:
    const StepLimits* limits_;
    double gainOffset_;
    Clock::time_point nextReport_ = Clock::now() + kReportInterval;
};

// Keeps the relaxation's simplex stopping at the step's limits for as long as it lives, and never
// after: the limits belong to the step.
class SimplexLimits {
  public:
    SimplexLimits(ClpSimplex& lp, const WorkLimits& limits) : lp_(lp) { StopSimplexAt(lp_, &limits); }
    ~SimplexLimits() { StopSimplexAt(lp_, nullptr); }
    SimplexLimits(const SimplexLimits&) = delete;
    SimplexLimits& operator=(const SimplexLimits&) = delete;

  private:
    ClpSimplex& lp_;
};

double SecondsLeft(const StepLimits& limits) {
    if (limits.deadline == Clock::time_point::max()) return 1e12;
    return std::max(0.0, std::chrono::duration<double>(limits.deadline - Clock::now()).count());
}

}  // namespace

struct ProofModel::Engine {
    OsiClpSolverInterface lp;
    bool solvedOnce = false;
};

ProofModel::ProofModel(const BitMatrix& matrix)
    : space_{matrix.Machines(), matrix.Parts()}, engine_(std::make_unique<Engine>()) {}

ProofModel::ProofModel(const BitMatrix& matrix, bool residual) : ProofModel(matrix) {
    Load(matrix, residual, {}, {}, {});
}

std::optional<ProofModel> ProofModel::Build(const BitMatrix& matrix, bool residual,
                                            const WorkLimits& limits) {
    return Build(matrix, residual, {}, {}, limits);
}

std::optional<ProofModel> ProofModel::Build(const BitMatrix& matrix, bool residual,
                                            const proof::ProofRules& rules,
                                            const std::vector<double>& partWeights,
                                            const WorkLimits& limits) {
    std::optional<ProofModel> model(ProofModel{matrix});
    if (!model->Load(matrix, residual, rules, partWeights, limits)) return std::nullopt;
    return model;
}

bool ProofModel::Load(const BitMatrix& matrix, bool residual, const proof::ProofRules& rules,
                      const std::vector<double>& partWeights, const WorkLimits& limits) {
    if (limits.Reached()) return false;
    const int m = space_.machines;
    const int n = space_.parts;
    const auto count = static_cast<std::size_t>(space_.Count());
    OsiClpSolverInterface& lp = engine_->lp;
    lp.messageHandler()->setLogLevel(0);
    lp.setHintParam(OsiDoReducePrint, true, OsiHintTry);
    constexpr double kInfinity = std::numeric_limits<double>::max();

    // The columns in the engine's own order, filled in one pass: every pair column has a one in its
    // machine's row (row i) and one in its part's row (row m + j). The pairs of a machine count the
    // parts of its family, and those of a part the machines of its cell: without residual cells at
    // least one (and the least size the rules ask), with them none is needed; the most the rules
    // allow in either variant. (Appending the rows one at a time copied the whole matrix at each
    // row: seconds at 500 x 500.)
    const bool sizeRows = !residual || rules.maxParts > 0 || rules.maxMachines > 0;
    const int perColumn = sizeRows ? 2 : 0;
    std::vector<CoinBigIndex> starts(count + 1);
    std::vector<int> rowsOf(count * static_cast<std::size_t>(perColumn));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const auto c = static_cast<std::size_t>(space_.Column(i, j));
            starts[c] = static_cast<CoinBigIndex>(c) * perColumn;
            if (!sizeRows) continue;
            rowsOf[2 * c] = i;
            rowsOf[2 * c + 1] = m + j;
        }
    starts[count] = static_cast<CoinBigIndex>(count) * perColumn;
    const std::vector<double> elements(rowsOf.size(), 1.0);
    const int rows = sizeRows ? m + n : 0;
    std::vector<double> rowLower(static_cast<std::size_t>(rows));
    std::vector<double> rowUpper(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const bool machineRow = r < m;
        const int fewest = machineRow ? rules.minParts : rules.minMachines;
        const int most = machineRow ? rules.maxParts : rules.maxMachines;
        rowLower[static_cast<std::size_t>(r)] = residual ? -kInfinity : std::max(1, fewest);
        rowUpper[static_cast<std::size_t>(r)] = most > 0 ? most : kInfinity;
    }
    std::vector<double> lower(count, 0.0);
    std::vector<double> upper(count, 1.0);
    for (const proof::MemberPair& p : rules.machinePartTogether)
        lower[static_cast<std::size_t>(space_.Column(p.first - 1, p.second - 1))] = 1.0;
    for (const proof::MemberPair& p : rules.machinePartApart)
        upper[static_cast<std::size_t>(space_.Column(p.first - 1, p.second - 1))] = 0.0;
    const std::vector<double> objective(count, 0.0);
    if (limits.Reached()) return false;
    lp.loadProblem(space_.Count(), rows, starts.data(), rowsOf.data(), elements.data(), lower.data(),
                   upper.data(), objective.data(), rowLower.data(), rowUpper.data());
    if (limits.Reached()) return false;
    std::vector<int> columns(count);
    std::iota(columns.begin(), columns.end(), 0);
    lp.setInteger(columns.data(), space_.Count());

    // Pairs of one side: equal pairs (together) or no member of the other side shared (apart).
    OsiCuts pairRows;
    const auto addPairRows = [&](const std::vector<proof::MemberPair>& pairs, bool together, int others,
                                 const auto& column) {
        for (const proof::MemberPair& p : pairs)
            for (int k = 0; k < others; ++k) {
                const int index[2] = {column(p.first - 1, k), column(p.second - 1, k)};
                const double value[2] = {1.0, together ? -1.0 : 1.0};
                OsiRowCut row;
                row.setRow(2, index, value);
                row.setLb(together ? 0.0 : -kInfinity);
                row.setUb(together ? 0.0 : 1.0);
                pairRows.insert(row);
            }
    };
    const auto machineColumn = [&](int machine, int part) { return space_.Column(machine, part); };
    const auto partColumn = [&](int part, int machine) { return space_.Column(machine, part); };
    addPairRows(rules.machinesTogether, true, n, machineColumn);
    addPairRows(rules.machinesApart, false, n, machineColumn);
    addPairRows(rules.partsTogether, true, m, partColumn);
    addPairRows(rules.partsApart, false, m, partColumn);
    if (pairRows.sizeRowCuts() > 0) lp.applyCuts(pairRows);

    // The gain's coefficients: +den for a one inside a block, -num for a void, each times its part's
    // weight; kept as the sign and the weight.
    onesAt_.resize(count);
    weight_.resize(count);
    ones_ = 0.0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const auto c = static_cast<std::size_t>(space_.Column(i, j));
            onesAt_[c] = matrix.Get(i + 1, j + 1);
            weight_[c] = partWeights.empty() ? 1.0 : partWeights[static_cast<std::size_t>(j)];
            if (onesAt_[c]) ones_ += weight_[c];
        }
    return !limits.Reached();
}

void ProofModel::Exclude(const std::vector<double>& pairs) {
    std::vector<int> columns;
    std::vector<double> coefficients;
    double ones = 0.0;
    for (int c = 0; c < space_.Count(); ++c) {
        const bool one = pairs[static_cast<std::size_t>(c)] > 0.5;
        columns.push_back(c);
        coefficients.push_back(one ? 1.0 : -1.0);
        ones += one ? 1.0 : 0.0;
    }
    engine_->lp.addRow(static_cast<int>(columns.size()), columns.data(), coefficients.data(),
                       -std::numeric_limits<double>::max(), ones - 1.0);
}

ProofModel::~ProofModel() = default;
ProofModel::ProofModel(ProofModel&&) noexcept = default;
ProofModel& ProofModel::operator=(ProofModel&&) noexcept = default;

StepOutcome ProofModel::Step(std::int64_t num, std::int64_t den, const StepLimits& limits) try {
    OsiClpSolverInterface& lp = engine_->lp;
    // The engine minimises, so it is given the gain with the opposite sign and without its constant
    // -num * ones: a grouping gains when the engine's objective is at most -(num * ones) - 1.
    const double offset = static_cast<double>(num) * ones_;
    std::vector<double> objective(onesAt_.size());
    for (std::size_t c = 0; c < objective.size(); ++c)
        objective[c] = weight_[c] * (onesAt_[c] ? -static_cast<double>(den) : static_cast<double>(num));
    lp.setObjective(objective.data());
    StepOutcome outcome;
    const auto gainOf = [offset](double objective) { return -objective - offset; };
    // The last bound of this step's relaxation; the inequalities added since only lower it.
    double relaxationBound = std::numeric_limits<double>::infinity();
    for (;;) {
        // Cut rounds on the linear relaxation until no biclique inequality is violated. A solve
        // stopped by the limits is not optimal: the step ends with the bound it had.
        std::optional<SimplexLimits> stopAtLimits(std::in_place, *lp.getModelPtr(), limits);
        if (!engine_->solvedOnce) {
            lp.initialSolve();
            engine_->solvedOnce = true;
        } else {
            lp.resolve();
        }
        for (;;) {
            if (!lp.isProvenOptimal() && !lp.isProvenPrimalInfeasible() && limits.Reached()) {
                outcome.gainBound = relaxationBound;
                return outcome;
            }
            if (lp.isAbandoned()) throw proof::EngineError("the linear relaxation could not be solved");
            if (lp.isProvenPrimalInfeasible()) {
                outcome.kind = StepOutcome::Kind::NoBetter;
                return outcome;
            }
            // Only an optimal relaxation bounds the gain.
            if (!lp.isProvenOptimal()) throw proof::EngineError("the linear relaxation could not be solved");
            const double gainBound = gainOf(lp.getObjValue());
            relaxationBound = std::min(relaxationBound, gainBound);
            if (gainBound < kNoGain) {
                outcome.kind = StepOutcome::Kind::NoBetter;
                return outcome;
            }
            if (limits.onBound) limits.onBound(gainBound);
            if (limits.Reached()) {
                outcome.gainBound = gainBound;
                return outcome;
            }
            const std::vector<BicliqueCut> cuts = FindViolatedBicliqueCuts(
                space_, lp.getColSolution(), kMinViolation, CutsPerRound(space_), limits);
            // The search for violated inequalities reads the limits too (it takes a moment on large
            // matrices); the relaxation's bound stands whatever it found.
            if (limits.Reached()) {
                outcome.gainBound = gainBound;
                return outcome;
            }
            if (cuts.empty()) {
                if (!limits.relaxationOnly) break;
                outcome.gainBound = gainBound;
                return outcome;
            }
            cutsAdded_ += AddRows(lp, space_, cuts);
            lp.resolve();
        }

        // Branch and cut from the strengthened relaxation, only for groupings that gain. The search
        // reads the limits at its nodes; its own relaxations are never stopped midway, as it would
        // take a stopped one for an infeasible node.
        stopAtLimits.reset();
        CbcModel model(lp);
        model.setLogLevel(0);
        model.messageHandler()->setLogLevel(0);
        model.solver()->messageHandler()->setLogLevel(0);
        BicliqueGenerator biclique(space_, cutsAdded_);
        model.addCutGenerator(&biclique, 1, "biclique", true, true);
        model.cutGenerator(model.numberCutGenerators() - 1)->setGlobalCuts(true);
        model.setCutoff(-offset - kNoGain);
        // Strong branching costs more than it saves here: every trial resolves a large, highly
        // degenerate relaxation (measured on the standard matrices: 3 to 10 times slower with it).
        model.setNumberStrong(0);
        model.setMaximumSeconds(SecondsLeft(limits));
        model.setUseElapsedTime(true);
        LimitsHandler handler(limits, offset);
        model.passInEventHandler(&handler);
        model.branchAndBound();
        outcome.nodes += model.getNodeCount();

        const double* best = model.bestSolution();
        if (best && model.getObjValue() < -offset - kNoGain) {
            outcome.pairs.assign(best, best + space_.Count());
            // The engine checks its solutions with the inequalities it is given; should one still
            // break them, they join the relaxation and the step starts again.
            const std::vector<BicliqueCut> broken =
                FindViolatedBicliqueCuts(space_, outcome.pairs.data(), kMinViolation, CutsPerRound(space_));
            if (broken.empty()) {
                outcome.kind = StepOutcome::Kind::Better;
                return outcome;
            }
            cutsAdded_ += AddRows(lp, space_, broken);
            continue;
        }
        if (model.status() == 2) throw proof::EngineError("the branch-and-bound search was abandoned");
        if (model.status() == 0) {
            outcome.kind = StepOutcome::Kind::NoBetter;
            return outcome;
        }
        outcome.gainBound = gainOf(model.getBestPossibleObjValue());
        if (outcome.gainBound < kNoGain) outcome.kind = StepOutcome::Kind::NoBetter;
        return outcome;
    }
} catch (const CoinError& e) {
    throw proof::EngineError(e.message());
}

}  // namespace cellform::proof_engine
