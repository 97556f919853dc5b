#include "advice/duplication_advice.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <set>

#include "model/amounts.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/index.h"

namespace cellform::advice {

namespace {

using Clock = std::chrono::steady_clock;

// The moves next to one operation taken over by a candidate: the part, and the places in its
// sequence of the steps into and out of such operations (step t goes from operation t - 1 to t).
struct Steps {
    int part = 0;
    std::vector<int> steps;
};

// The design's cells as numbers, the candidates and what each one concerns.
struct Problem {
    const Routing* routing = nullptr;
    std::vector<int> machineCell, familyOf;
    std::vector<MachineCopy> copies;
    std::vector<double> cost;     // by candidate: the machines it needs at their unit cost
    std::vector<double> load;     // by candidate: the hours of the operations it takes over (with times)
    std::vector<long long> machinesOf;  // by candidate: the machines of the copy
    std::vector<int> uses;        // parts of the family on the machine
    std::vector<int> familySize;  // by cell
    std::vector<int> kind;        // by candidate: the original (0-based) whose copy cap it counts against
    std::vector<int> allowed;     // by original (0-based): copies the design may still add
    std::vector<std::vector<Steps>> steps;      // by candidate, part by part
    std::vector<std::vector<int>> opCandidate;  // by part and operation: the candidate that takes it, or -1
    std::vector<std::vector<int>> partCandidates;  // by part: its candidates, each once, in order
    std::vector<std::vector<int>> parts;           // by candidate: the parts it concerns
    std::int64_t ones = 0, inside = 0, voids = 0;
    double movesBefore = 0.0;
    // Whole volumes and whole costs add up exactly (the routing's moves stay below 2^53), so that
    // savings and costs are compared exactly; fractions are compared with a relative tolerance.
    bool exact = true;
};

double Volume(const Routing& r, std::size_t p) {
    return p < r.volumes.size() ? r.volumes[p] : 1.0;
}

bool Whole(double value) {
    return std::isfinite(value) && std::floor(value) == value;
}

Problem MakeProblem(const Routing& routing, const Grouping& design, double targetUtilisation) {
    const bool timed = routing.HasTimes();
    Problem pr;
    pr.routing = &routing;
    const int machines = routing.Machines(), parts = routing.Parts();
    pr.machineCell.assign(Ix(machines), -1);
    pr.familyOf.assign(Ix(parts), -1);
    const int cells = static_cast<int>(design.cells.size());
    pr.familySize.assign(Ix(cells), 0);
    std::vector<int> cellSize(Ix(cells), 0);
    for (int k = 0; k < cells; ++k) {
        for (int m : design.cells[Ix(k)])
            if (m >= 1 && m <= machines) pr.machineCell[Ix(m - 1)] = k, ++cellSize[Ix(k)];
        if (Ix(k) < design.families.size())
            for (int p : design.families[Ix(k)])
                if (p >= 1 && p <= parts) pr.familyOf[Ix(p - 1)] = k, ++pr.familySize[Ix(k)];
    }
    // The cap of each original counts the machines of its kind the design holds already.
    std::vector<int> held(Ix(machines), 0);
    for (int m = 1; m <= machines; ++m)
        ++held[Ix(routing.OriginalOf(m) - 1)];
    pr.allowed.assign(Ix(machines), INT_MAX);
    for (int m = 0; m < machines && Ix(m) < routing.maxCopies.size(); ++m)
        if (routing.maxCopies[Ix(m)] > 0)
            pr.allowed[Ix(m)] = std::max(0, routing.maxCopies[Ix(m)] - held[Ix(m)]);

    std::map<std::pair<int, int>, int> index;
    pr.opCandidate.resize(Ix(parts));
    pr.partCandidates.resize(Ix(parts));
    std::vector<int> seenFor(Ix(machines), -1);
    for (int p = 0; p < parts && Ix(p) < routing.sequences.size(); ++p) {
        const int f = pr.familyOf[Ix(p)];
        const std::vector<int>& seq = routing.sequences[Ix(p)];
        if (!Whole(Volume(routing, Ix(p)))) pr.exact = false;
        pr.opCandidate[Ix(p)].assign(seq.size(), -1);
        for (std::size_t i = 0; i < seq.size(); ++i) {
            const int m = seq[i];
            if (m < 1 || m > machines) continue;
            const bool first = seenFor[Ix(m - 1)] != p;
            seenFor[Ix(m - 1)] = p;
            if (first) ++pr.ones;
            if (f < 0) continue;
            if (pr.machineCell[Ix(m - 1)] == f) {
                if (first) ++pr.inside;
                continue;
            }
            auto [it, fresh] = index.try_emplace({m, f}, static_cast<int>(pr.copies.size()));
            const int c = it->second;
            if (fresh) {
                const int original = routing.OriginalOf(m);
                pr.copies.push_back(MachineCopy{m, f});
                pr.cost.push_back(routing.HasCosts() && Ix(original - 1) < routing.machineCosts.size()
                                      ? routing.machineCosts[Ix(original - 1)]
                                      : 1.0);
                pr.load.push_back(0.0);
                pr.machinesOf.push_back(1);
                pr.kind.push_back(original - 1);
                pr.uses.push_back(0);
                pr.parts.emplace_back();
                pr.steps.emplace_back();
            }
            pr.opCandidate[Ix(p)][i] = c;
            if (timed && i < routing.times[Ix(p)].size())
                pr.load[Ix(c)] += Volume(routing, Ix(p)) * routing.times[Ix(p)][i] + routing.setups[Ix(p)][i];
            if (first) {
                ++pr.uses[Ix(c)];
                pr.parts[Ix(c)].push_back(p);
                pr.partCandidates[Ix(p)].push_back(c);
                pr.steps[Ix(c)].push_back(Steps{p, {}});
            }
            // The steps into and out of this operation, each once.
            std::vector<int>& steps = pr.steps[Ix(c)].back().steps;
            const int into = static_cast<int>(i), outOf = static_cast<int>(i) + 1;
            if (into >= 1 && (steps.empty() || steps.back() < into)) steps.push_back(into);
            if (Ix(outOf) < seq.size()) steps.push_back(outOf);
        }
    }
    // With times, a copy is as many machines as the load it takes over needs (at least one); it
    // costs that many machines of its kind.
    for (std::size_t c = 0; c < pr.copies.size(); ++c) {
        if (timed) {
            const auto original = Ix(pr.kind[c]);
            const double hours = original < routing.machineHours.size() ? routing.machineHours[original] : 0.0;
            pr.machinesOf[c] = std::max(1LL, MachinesNeeded(pr.load[c], hours, targetUtilisation));
            pr.cost[c] *= static_cast<double>(pr.machinesOf[c]);
        }
        if (!Whole(pr.cost[c])) pr.exact = false;
    }
    for (int k = 0; k < cells; ++k)
        pr.voids += static_cast<std::int64_t>(cellSize[Ix(k)]) * pr.familySize[Ix(k)];
    pr.voids -= pr.inside;
    pr.movesBefore = MeasureFlow(routing, Grouping{design.cells, design.families}).intercellMoves;
    return pr;
}

double EfficacyPercent(std::int64_t inside, std::int64_t ones, std::int64_t voids) {
    const std::int64_t den = ones + voids;
    return den > 0 ? 100.0 * static_cast<double>(inside) / static_cast<double>(den) : 0.0;
}

// Whether two savings or costs differ, exactly for whole amounts.
bool Unequal(const Problem& pr, long double a, long double b) {
    return pr.exact ? a != b : Differ(static_cast<double>(a), static_cast<double>(b));
}

// A set of copies as the search keeps it, changed one candidate at a time.
class Selection {
  public:
    explicit Selection(const Problem& pr)
        : pr_(pr), bought_(pr.copies.size(), 0), perKind_(Ix(pr.routing->Machines()), 0) {}

    // Buys or sells candidate c; only the moves next to the operations it takes over change.
    void Toggle(int c) {
        const long double before = StepMoves(c);
        const bool buy = !bought_[Ix(c)];
        bought_[Ix(c)] = buy ? 1 : 0;
        saved_ += before - StepMoves(c);
        const int sign = buy ? 1 : -1;
        cost_ += sign * static_cast<long double>(pr_.cost[Ix(c)]);
        count_ += sign;
        removed_ += sign * pr_.uses[Ix(c)];
        const int k = pr_.kind[Ix(c)];
        const bool overBefore = perKind_[Ix(k)] > pr_.allowed[Ix(k)];
        perKind_[Ix(k)] += sign;
        over_ += (perKind_[Ix(k)] > pr_.allowed[Ix(k)] ? 1 : 0) - (overBefore ? 1 : 0);
    }

    bool Keeps(const DuplicationOptions& o) const {
        if (over_ > 0) return false;
        if (o.maxCopies && count_ > *o.maxCopies) return false;
        if (!o.budget) return true;
        const auto budget = static_cast<long double>(*o.budget);
        return pr_.exact ? cost_ <= budget : cost_ <= budget + 1e-9L * std::max(1.0L, std::fabs(budget));
    }

    struct Value {
        long double saved, cost;
        int removed, count;
    };
    Value Key() const { return Value{saved_, cost_, removed_, count_}; }
    // Better than `other` under the order of the header.
    bool Beats(const Value& a, const Value& b) const {
        if (Unequal(pr_, a.saved, b.saved)) return a.saved > b.saved;
        if (Unequal(pr_, a.cost, b.cost)) return a.cost < b.cost;
        if (a.removed != b.removed) return a.removed > b.removed;
        return a.count < b.count;
    }
    const std::vector<char>& Bought() const { return bought_; }
    bool Has(int c) const { return bought_[Ix(c)] != 0; }

  private:
    int CellAt(int p, std::size_t i) const {
        const int c = pr_.opCandidate[Ix(p)][i];
        if (c >= 0 && bought_[Ix(c)]) return pr_.familyOf[Ix(p)];
        const int m = pr_.routing->sequences[Ix(p)][i];
        return pr_.machineCell[Ix(m - 1)];
    }
    // The weighted intercell moves of the steps next to candidate c's operations.
    long double StepMoves(int c) const {
        long double moves = 0.0L;
        for (const Steps& s : pr_.steps[Ix(c)]) {
            const std::vector<int>& seq = pr_.routing->sequences[Ix(s.part)];
            int count = 0;
            for (int t : s.steps) {
                if (seq[Ix(t)] == seq[Ix(t - 1)]) continue;  // the same machine: no move
                const int from = CellAt(s.part, Ix(t - 1)), to = CellAt(s.part, Ix(t));
                if (from != to || to < 0) ++count;
            }
            moves += count * static_cast<long double>(Volume(*pr_.routing, Ix(s.part)));
        }
        return moves;
    }

    const Problem& pr_;
    std::vector<char> bought_;
    std::vector<int> perKind_;
    long double cost_ = 0.0L, saved_ = 0.0L;
    int count_ = 0, removed_ = 0, over_ = 0;
};

// The time limit and the cancel flag, read every so many steps, and the progress reports.
class Watch {
  public:
    explicit Watch(const DuplicationOptions& o) : options_(o) {
        if (o.timeLimitSeconds > 0)
            deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(o.timeLimitSeconds));
    }
    // True once the choice must stop (and from then on); `end` says why.
    bool Stop() {
        if (end_ != ChoiceEnd::Complete) return true;
        if (options_.cancel && options_.cancel->load(std::memory_order_relaxed))
            end_ = ChoiceEnd::Cancelled;
        else if (deadline_ && Clock::now() >= *deadline_)
            end_ = ChoiceEnd::TimeLimit;
        return end_ != ChoiceEnd::Complete;
    }
    void Report(DuplicationProgress::Stage stage, std::uint64_t done, std::uint64_t total) const {
        if (options_.progress) options_.progress(DuplicationProgress{stage, done, total});
    }
    ChoiceEnd End() const { return end_; }

  private:
    const DuplicationOptions& options_;
    std::optional<Clock::time_point> deadline_;
    ChoiceEnd end_ = ChoiceEnd::Complete;
};

// Every set of the choosable candidates (Gray code: one candidate changes per step).
std::vector<char> ChooseExact(const Problem& pr, const std::vector<int>& choosable,
                              const DuplicationOptions& o, Watch& watch) {
    constexpr std::uint64_t kStride = 4096;  // sets between two looks at the clock
    Selection s(pr);
    Selection::Value best = s.Key();
    std::vector<char> bought = s.Bought();
    const std::uint64_t sets = std::uint64_t{1} << choosable.size();
    for (std::uint64_t i = 1; i < sets; ++i) {
        if (i % kStride == 0) {
            if (watch.Stop()) break;
            watch.Report(DuplicationProgress::Stage::Choosing, i, sets);
        }
        s.Toggle(choosable[Ix(std::countr_zero(i))]);
        if (s.Keeps(o) && s.Beats(s.Key(), best)) {
            best = s.Key();
            bought = s.Bought();
        }
    }
    return bought;
}

// The heuristic of the header: greedy buying of single candidates and of the groups parts need,
// then dropping copies that do not pay. Each group's gain is kept and valued anew only when a
// purchase touched one of its parts; the best rate is taken from a queue, the first group (in the
// order of their candidate lists) among equal rates.
std::vector<char> ChooseHeuristic(const Problem& pr, const std::vector<int>& choosable,
                                  const DuplicationOptions& o, Watch& watch) {
    std::vector<char> isChoosable(pr.copies.size(), 0);
    for (int c : choosable)
        isChoosable[Ix(c)] = 1;
    // The moves: each candidate alone, and each part's candidates together.
    std::set<std::vector<int>> groupSet;
    for (int c : choosable)
        groupSet.insert({c});
    for (const std::vector<int>& candidates : pr.partCandidates) {
        std::vector<int> group;
        for (int c : candidates)
            if (isChoosable[Ix(c)]) group.push_back(c);
        std::sort(group.begin(), group.end());
        if (group.size() > 1 && group.size() <= 4) groupSet.insert(group);
    }
    const std::vector<std::vector<int>> groups(groupSet.begin(), groupSet.end());
    std::vector<std::vector<int>> groupsOf(pr.copies.size());  // by candidate
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (int c : groups[g])
            groupsOf[Ix(c)].push_back(static_cast<int>(g));

    Selection s(pr);
    struct Entry {
        double rate;
        int group;
        std::uint64_t version;
        bool operator<(const Entry& e) const { return rate != e.rate ? rate < e.rate : group > e.group; }
    };
    std::priority_queue<Entry> queue;
    std::vector<std::uint64_t> version(groups.size(), 0);
    // Values group g against the selection now and queues it when buying it saves moves.
    auto value = [&](int g) {
        const std::uint64_t v = ++version[Ix(g)];
        const Selection::Value now = s.Key();
        std::vector<int> added;
        for (int c : groups[Ix(g)])
            if (!s.Has(c)) {
                s.Toggle(c);
                added.push_back(c);
            }
        if (!added.empty() && s.Keeps(o)) {
            const Selection::Value after = s.Key();
            const auto gain = static_cast<double>(after.saved - now.saved);
            const auto cost = static_cast<double>(after.cost - now.cost);
            if (gain > 0.0 && Unequal(pr, after.saved, now.saved))
                queue.push(Entry{cost > 0.0 ? gain / cost : std::numeric_limits<double>::infinity(), g, v});
        }
        for (int c : added)
            s.Toggle(c);
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g % 1024 == 0 && watch.Stop()) break;
        value(static_cast<int>(g));
    }
    std::vector<char> touched(groups.size(), 0);
    std::uint64_t bought = 0;
    while (!queue.empty() && !watch.Stop()) {
        const Entry top = queue.top();
        queue.pop();
        if (top.version != version[Ix(top.group)]) continue;
        // The budget, the copy count and the caps only tighten as copies are bought, so a group
        // that no longer keeps them is valued again (and dropped) rather than bought.
        std::vector<int> added;
        for (int c : groups[Ix(top.group)])
            if (!s.Has(c)) {
                s.Toggle(c);
                added.push_back(c);
            }
        if (!s.Keeps(o)) {
            for (int c : added)
                s.Toggle(c);
            ++version[Ix(top.group)];
            continue;
        }
        watch.Report(DuplicationProgress::Stage::Choosing, ++bought, 0);
        // Every group with an operation next to one the copies bought took over is valued anew (its
        // gain counts the steps between them; no other step changed).
        std::vector<int> again;
        for (int c : added)
            for (const Steps& steps : pr.steps[Ix(c)])
                for (int t : steps.steps)
                    for (int at : {t - 1, t}) {
                        const int other = pr.opCandidate[Ix(steps.part)][Ix(at)];
                        if (other < 0) continue;
                        for (int g : groupsOf[Ix(other)])
                            if (!touched[Ix(g)]) {
                                touched[Ix(g)] = 1;
                                again.push_back(g);
                            }
                    }
        for (int g : again) {
            touched[Ix(g)] = 0;
            value(g);
        }
    }
    for (bool dropped = true; dropped && !watch.Stop();) {
        dropped = false;
        for (int c : choosable) {
            if (!s.Has(c)) continue;
            const Selection::Value with = s.Key();
            s.Toggle(c);
            if (!s.Beats(with, s.Key()) && s.Keeps(o)) {
                dropped = true;
                continue;
            }
            s.Toggle(c);
        }
    }
    return s.Bought();
}

}  // namespace

DuplicationAdvice AdviseDuplication(const Routing& routing, const Grouping& design,
                                    const DuplicationOptions& options) {
    Watch watch(options);
    const Problem pr = MakeProblem(routing, design, options.targetUtilisation);
    DuplicationAdvice advice;
    advice.costsGiven = routing.HasCosts();
    advice.movesBefore = pr.movesBefore;
    advice.exceptionalBefore = pr.ones - pr.inside;
    advice.efficacyBefore = EfficacyPercent(pr.inside, pr.ones, pr.voids);

    const int n = static_cast<int>(pr.copies.size());
    std::vector<int> choosable;
    Selection alone(pr);
    for (int c = 0; c < n; ++c) {
        if (c % 4096 == 0) watch.Report(DuplicationProgress::Stage::Valuing, Ix(c), Ix(n));
        CopyValue v;
        v.copy = pr.copies[Ix(c)];
        v.cost = pr.cost[Ix(c)];
        v.machines = pr.machinesOf[Ix(c)];
        const long double before = alone.Key().saved;
        alone.Toggle(c);
        v.movesSaved = static_cast<double>(alone.Key().saved - before);
        alone.Toggle(c);
        v.exceptionalRemoved = pr.uses[Ix(c)];
        const int family = pr.familySize[Ix(v.copy.cell)];
        v.efficacyAfter = EfficacyPercent(pr.inside + v.exceptionalRemoved, pr.ones,
                                          pr.voids + family - v.exceptionalRemoved);
        if (v.cost > 0.0)
            v.savingPerCost = v.movesSaved / v.cost;
        else
            v.savingPerCost = v.movesSaved > 0.0   ? std::numeric_limits<double>::infinity()
                              : v.movesSaved < 0.0 ? -std::numeric_limits<double>::infinity()
                                                   : 0.0;
        advice.candidates.push_back(v);
        const bool affordable = !options.budget || v.cost <= *options.budget + (pr.exact ? 0.0 : 1e-9);
        const bool countAllowed = !options.maxCopies || *options.maxCopies >= 1;
        if (pr.allowed[Ix(pr.kind[Ix(c)])] > 0 && affordable && countAllowed) choosable.push_back(c);
    }

    std::vector<char> bought;
    if (static_cast<int>(choosable.size()) <= kExactCandidates) {
        advice.choice = SetChoice::Exact;
        bought = ChooseExact(pr, choosable, options, watch);
    } else {
        advice.choice = SetChoice::Heuristic;
        bought = ChooseHeuristic(pr, choosable, options, watch);
    }
    advice.end = watch.End();

    std::vector<int> order(Ix(n));
    for (int c = 0; c < n; ++c)
        order[Ix(c)] = c;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const CopyValue& x = advice.candidates[Ix(a)];
        const CopyValue& y = advice.candidates[Ix(b)];
        if (x.savingPerCost != y.savingPerCost) return x.savingPerCost > y.savingPerCost;
        if (x.movesSaved != y.movesSaved) return x.movesSaved > y.movesSaved;
        if (x.copy.machine != y.copy.machine) return x.copy.machine < y.copy.machine;
        return x.copy.cell < y.copy.cell;
    });
    std::vector<CopyValue> ranked;
    long double cost = 0.0L;
    std::int64_t inside = pr.inside, voids = pr.voids;
    for (int c : order) {
        ranked.push_back(advice.candidates[Ix(c)]);
        if (bought[Ix(c)]) {
            advice.chosen.push_back(pr.copies[Ix(c)]);
            cost += pr.cost[Ix(c)];
            advice.exceptionalAfter -= pr.uses[Ix(c)];
            inside += pr.uses[Ix(c)];
            voids += pr.familySize[Ix(pr.copies[Ix(c)].cell)] - pr.uses[Ix(c)];
        }
    }
    advice.cost = static_cast<double>(cost);
    advice.candidates = std::move(ranked);
    // The design with the copies, measured anew.
    advice.design = ApplyCopies(routing, design, advice.chosen);
    advice.movesAfter = MeasureFlow(advice.design.routing,
                                    Grouping{advice.design.solution.cells, advice.design.solution.families})
                            .intercellMoves;
    advice.exceptionalAfter += advice.exceptionalBefore;
    advice.efficacyAfter = EfficacyPercent(inside, pr.ones, voids);
    return advice;
}

}  // namespace cellform::advice
