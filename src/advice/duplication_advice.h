#pragma once
// Which machines to buy twice for a design: every machine that parts of another cell use is a
// candidate copy in that cell (see machine_copies.h). A candidate alone is valued by the
// volume-weighted intercell moves it saves, the exceptional elements it removes (the ones of the
// parts of that family on the machine) and the efficacy after it, at its cost from the machine
// sheet (1 each without one), and the candidates are ranked by saving per cost. Where the routing has
// operation times, a copy is as many machines as the load it takes over needs at the target
// utilisation (see model/capacity.h), at least one, and costs that many.
//
// Savings interact along a route (a part that leaves its cell for two machines saves nothing until
// both are copied, and a copy can even add a move where a part's route stayed in another cell), so
// the copies to buy are chosen as a set: the one that saves the most moves within the budget, the
// most copies in all and the copies each machine allows (machine sheet), then the cheapest, then
// the one that removes the most exceptional elements, then the one with fewest copies.
//  - Exact, by enumerating every set, when there are at most kExactCandidates candidates.
//  - Beyond, a heuristic: starting from no copy, repeatedly buy the candidate, or the group of
//    candidates one part needs to stay in its cell, that saves the most moves per cost and keeps
//    the limits, while some saves any; then drop every copy whose removal does not lower the
//    saving, until none does. The result says which was used.
// A machine's copy cap counts the machine and every copy of it the design holds already (a design
// the advice wrote, read back with its copies), so that advice on advice keeps the cap.
//
// Each candidate's saving is kept per operation: buying or selling a copy re-values only the moves
// next to the operations it takes over, so the whole advice takes time in proportion to the routing's
// operations (times the sets enumerated, or the copies bought). The choice reads a cancel flag and a
// time limit; stopped early, it gives the best set found so far and says why it stopped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "advice/machine_copies.h"
#include "model/capacity.h"
#include "model/grouping.h"
#include "model/routing.h"

namespace cellform::advice {

// The most candidates whose sets are enumerated (2^24 sets, well under a second).
inline constexpr int kExactCandidates = 24;

struct CopyValue {
    MachineCopy copy;
    double cost = 0.0;           // its machines at their cost from the machine sheet (1 each without one)
    long long machines = 1;      // with times: the machines the load it takes over needs (at least 1)
    double movesSaved = 0.0;     // volume-weighted, with this copy alone (negative: it adds moves)
    int exceptionalRemoved = 0;  // ones of family `cell` on the machine
    double efficacyAfter = 0.0;  // percent, with this copy alone
    double savingPerCost = 0.0;  // movesSaved / cost; infinite for a free copy that saves moves
};

enum class SetChoice { Exact, Heuristic };

// How the choice of the set ended: every set it meant to weigh weighed, or stopped at the time
// limit or by the cancel flag with the best set found so far.
enum class ChoiceEnd { Complete, TimeLimit, Cancelled };

// Where the advice is: valuing the candidates one by one, then choosing the set (sets enumerated of
// 2^n, or copies bought so far of the candidates, for the heuristic).
struct DuplicationProgress {
    enum class Stage { Valuing, Choosing } stage = Stage::Valuing;
    std::uint64_t done = 0, total = 0;  // total 0: not known (copies bought by the heuristic)
};

struct DuplicationOptions {
    std::optional<double> budget{};                              // none: no bound on the cost
    std::optional<int> maxCopies{};                              // none: no bound on the number of copies
    double timeLimitSeconds = 0.0;                               // 0 or less: no limit
    double targetUtilisation = kDefaultTargetUtilisation;        // with times: a copy's machines
    const std::atomic<bool>* cancel = nullptr;                   // read as often as the time
    std::function<void(const DuplicationProgress&)> progress{};  // called now and then, when set
};

struct DuplicationAdvice {
    bool costsGiven = false;            // from the machine sheet; else every copy costs 1
    std::vector<CopyValue> candidates;  // by saving per cost, then moves saved, machine, cell
    SetChoice choice = SetChoice::Exact;
    ChoiceEnd end = ChoiceEnd::Complete;
    std::vector<MachineCopy> chosen;  // in the order of the candidates
    double cost = 0.0;
    double movesBefore = 0.0, movesAfter = 0.0;
    std::int64_t exceptionalBefore = 0, exceptionalAfter = 0;
    double efficacyBefore = 0.0, efficacyAfter = 0.0;  // percent
    DesignWithCopies design;                           // the routing and the design with the chosen copies
};

// `design` must be a partition of the routing's machines and parts into cells (cell i serving
// family i); a negative budget or copy count allows nothing.
DuplicationAdvice AdviseDuplication(const Routing& routing, const Grouping& design,
                                    const DuplicationOptions& options);

}  // namespace cellform::advice
