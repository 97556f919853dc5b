#include "advice/duplication_advice.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "model/amounts.h"
#include "model/flow_measures.h"
#include "model/index.h"

namespace cellform::advice {

namespace {

// The design's cells as numbers, the candidates and which parts each one concerns.
struct Problem {
    const Routing* routing = nullptr;
    std::vector<int> machineCell, familyOf;
    std::vector<MachineCopy> copies;
    std::vector<double> cost;
    std::vector<int> uses;                                     // parts of the family on the machine
    std::vector<int> familySize;                               // by cell
    std::vector<std::vector<int>> parts;                       // by candidate: the parts it concerns
    std::vector<std::vector<std::pair<int, int>>> partCopies;  // by part: (machine, candidate)
    std::vector<int> allowed;                                  // by machine (0-based): copies it may have
    std::int64_t ones = 0, inside = 0, voids = 0;
    double movesBefore = 0.0;
};

double Volume(const Routing& r, std::size_t p) {
    return p < r.volumes.size() ? r.volumes[p] : 1.0;
}

// Part p's weighted moves when the candidates marked in `bought` are bought.
double PartMoves(const Problem& pr, int p, const std::vector<char>& bought) {
    const std::vector<int>& seq = pr.routing->sequences[Ix(p)];
    const int f = pr.familyOf[Ix(p)];
    auto cellOf = [&](int m) {
        for (const auto& [machine, c] : pr.partCopies[Ix(p)])
            if (machine == m && bought[Ix(c)]) return f;
        return pr.machineCell[Ix(m - 1)];
    };
    int moves = 0;
    int previous = seq.empty() ? 0 : cellOf(seq[0]);
    for (std::size_t i = 1; i < seq.size(); ++i) {
        const int cell = cellOf(seq[i]);
        if (cell != previous || cell < 0) ++moves;
        previous = cell;
    }
    return moves * Volume(*pr.routing, Ix(p));
}

Problem MakeProblem(const Routing& routing, const Grouping& design) {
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
    pr.allowed.assign(Ix(machines), INT_MAX);
    for (int m = 0; m < machines && Ix(m) < routing.maxCopies.size(); ++m)
        if (routing.maxCopies[Ix(m)] > 0) pr.allowed[Ix(m)] = routing.maxCopies[Ix(m)] - 1;
    std::map<std::pair<int, int>, int> index;
    pr.partCopies.resize(Ix(parts));
    for (int p = 0; p < parts && Ix(p) < routing.sequences.size(); ++p) {
        const int f = pr.familyOf[Ix(p)];
        std::set<int> used;
        for (int m : routing.sequences[Ix(p)])
            if (m >= 1 && m <= machines) used.insert(m);
        pr.ones += static_cast<std::int64_t>(used.size());
        for (int m : used) {
            if (f < 0) continue;
            if (pr.machineCell[Ix(m - 1)] == f) {
                ++pr.inside;
                continue;
            }
            auto [it, fresh] = index.try_emplace({m, f}, static_cast<int>(pr.copies.size()));
            if (fresh) {
                pr.copies.push_back(MachineCopy{m, f});
                pr.cost.push_back(routing.HasCosts() && Ix(m - 1) < routing.machineCosts.size()
                                      ? routing.machineCosts[Ix(m - 1)]
                                      : 1.0);
                pr.uses.push_back(0);
                pr.parts.emplace_back();
            }
            ++pr.uses[Ix(it->second)];
            pr.parts[Ix(it->second)].push_back(p);
            pr.partCopies[Ix(p)].push_back({m, it->second});
        }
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

// A set of copies as the search keeps it, changed one candidate at a time.
class Selection {
  public:
    explicit Selection(const Problem& pr)
        : pr_(pr),
          bought_(pr.copies.size(), 0),
          partMoves_(pr.partCopies.size(), 0.0),
          perMachine_(Ix(pr.routing->Machines()), 0) {
        for (std::size_t p = 0; p < pr.partCopies.size(); ++p)
            if (!pr.partCopies[p].empty()) partMoves_[p] = PartMoves(pr, static_cast<int>(p), bought_);
    }

    void Toggle(int c) {
        const bool buy = !bought_[Ix(c)];
        bought_[Ix(c)] = buy ? 1 : 0;
        const int sign = buy ? 1 : -1;
        cost_ += sign * static_cast<long double>(pr_.cost[Ix(c)]);
        count_ += sign;
        removed_ += sign * pr_.uses[Ix(c)];
        const int m = pr_.copies[Ix(c)].machine - 1;
        const bool overBefore = perMachine_[Ix(m)] > pr_.allowed[Ix(m)];
        perMachine_[Ix(m)] += sign;
        over_ += (perMachine_[Ix(m)] > pr_.allowed[Ix(m)] ? 1 : 0) - (overBefore ? 1 : 0);
        for (int p : pr_.parts[Ix(c)]) {
            const double now = PartMoves(pr_, p, bought_);
            saved_ += static_cast<long double>(partMoves_[Ix(p)]) - now;
            partMoves_[Ix(p)] = now;
        }
    }

    bool Keeps(const DuplicationOptions& o) const {
        if (over_ > 0) return false;
        if (o.maxCopies && count_ > *o.maxCopies) return false;
        return !o.budget ||
               cost_ <= *o.budget + 1e-9L * std::max(1.0L, std::fabs(static_cast<long double>(*o.budget)));
    }
    // Better than `other` under the order of the header.
    bool Beats(const Selection& other) const { return Key().Beats(other.Key()); }

    struct Value {
        double saved, cost;
        int removed, count;
        bool Beats(const Value& o) const {
            if (Differ(saved, o.saved)) return saved > o.saved;
            if (Differ(cost, o.cost)) return cost < o.cost;
            if (removed != o.removed) return removed > o.removed;
            return count < o.count;
        }
    };
    Value Key() const {
        return Value{static_cast<double>(saved_), static_cast<double>(cost_), removed_, count_};
    }
    const std::vector<char>& Bought() const { return bought_; }
    bool Has(int c) const { return bought_[Ix(c)] != 0; }

  private:
    const Problem& pr_;
    std::vector<char> bought_;
    std::vector<double> partMoves_;
    std::vector<int> perMachine_;
    long double cost_ = 0.0L, saved_ = 0.0L;
    int count_ = 0, removed_ = 0, over_ = 0;
};

// Every set of the choosable candidates (Gray code: one candidate changes per step).
std::vector<char> ChooseExact(const Problem& pr, const std::vector<int>& choosable,
                              const DuplicationOptions& o) {
    Selection s(pr);
    Selection::Value best = s.Key();
    std::vector<char> bought = s.Bought();
    const std::uint64_t sets = std::uint64_t{1} << choosable.size();
    for (std::uint64_t i = 1; i < sets; ++i) {
        s.Toggle(choosable[Ix(std::countr_zero(i))]);
        if (s.Keeps(o) && s.Key().Beats(best)) {
            best = s.Key();
            bought = s.Bought();
        }
    }
    return bought;
}

// The heuristic of the header: greedy buying of single candidates and of the groups parts need,
// then dropping copies that do not pay.
std::vector<char> ChooseHeuristic(const Problem& pr, const std::vector<int>& choosable,
                                  const DuplicationOptions& o) {
    std::vector<char> isChoosable(pr.copies.size(), 0);
    for (int c : choosable)
        isChoosable[Ix(c)] = 1;
    // The moves: each candidate alone, and each part's candidates together.
    std::set<std::vector<int>> groups;
    for (int c : choosable)
        groups.insert({c});
    for (const auto& copies : pr.partCopies) {
        std::vector<int> group;
        for (const auto& [machine, c] : copies)
            if (isChoosable[Ix(c)]) group.push_back(c);
        std::sort(group.begin(), group.end());
        group.erase(std::unique(group.begin(), group.end()), group.end());
        if (group.size() > 1 && group.size() <= 4) groups.insert(group);
    }
    Selection s(pr);
    for (;;) {
        const Selection::Value now = s.Key();
        const std::vector<int>* bestGroup = nullptr;
        double bestRate = 0.0;
        for (const std::vector<int>& group : groups) {
            std::vector<int> added;
            for (int c : group)
                if (!s.Has(c)) {
                    s.Toggle(c);
                    added.push_back(c);
                }
            if (!added.empty() && s.Keeps(o)) {
                const Selection::Value after = s.Key();
                const double gain = after.saved - now.saved;
                const double cost = after.cost - now.cost;
                if (gain > 0.0 && Differ(after.saved, now.saved)) {
                    const double rate = cost > 0.0 ? gain / cost : std::numeric_limits<double>::infinity();
                    if (bestGroup == nullptr || rate > bestRate) {
                        bestGroup = &group;
                        bestRate = rate;
                    }
                }
            }
            for (int c : added)
                s.Toggle(c);
        }
        if (bestGroup == nullptr) break;
        for (int c : *bestGroup)
            if (!s.Has(c)) s.Toggle(c);
    }
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int c : choosable) {
            if (!s.Has(c)) continue;
            const Selection::Value with = s.Key();
            s.Toggle(c);
            if (!with.Beats(s.Key()) && s.Keeps(o)) {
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
    const Problem pr = MakeProblem(routing, design);
    DuplicationAdvice advice;
    advice.costsGiven = routing.HasCosts();
    advice.movesBefore = pr.movesBefore;
    advice.exceptionalBefore = pr.ones - pr.inside;
    advice.efficacyBefore = EfficacyPercent(pr.inside, pr.ones, pr.voids);

    const int n = static_cast<int>(pr.copies.size());
    std::vector<char> none(Ix(n), 0);
    std::vector<int> choosable;
    for (int c = 0; c < n; ++c) {
        CopyValue v;
        v.copy = pr.copies[Ix(c)];
        v.cost = pr.cost[Ix(c)];
        std::vector<char> one = none;
        one[Ix(c)] = 1;
        for (int p : pr.parts[Ix(c)])
            v.movesSaved += PartMoves(pr, p, none) - PartMoves(pr, p, one);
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
        const bool affordable = !options.budget || v.cost <= *options.budget + 1e-9;
        const bool countAllowed = !options.maxCopies || *options.maxCopies >= 1;
        if (pr.allowed[Ix(v.copy.machine - 1)] > 0 && affordable && countAllowed) choosable.push_back(c);
    }

    std::vector<char> bought;
    if (static_cast<int>(choosable.size()) <= kExactCandidates) {
        advice.choice = SetChoice::Exact;
        bought = ChooseExact(pr, choosable, options);
    } else {
        advice.choice = SetChoice::Heuristic;
        bought = ChooseHeuristic(pr, choosable, options);
    }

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
    for (int c : order) {
        ranked.push_back(advice.candidates[Ix(c)]);
        if (bought[Ix(c)]) {
            advice.chosen.push_back(pr.copies[Ix(c)]);
            advice.cost += pr.cost[Ix(c)];
            advice.exceptionalAfter -= pr.uses[Ix(c)];
        }
    }
    advice.candidates = std::move(ranked);
    // The design with the copies, measured anew.
    advice.design = ApplyCopies(routing, design, advice.chosen);
    advice.movesAfter = MeasureFlow(advice.design.routing,
                                    Grouping{advice.design.solution.cells, advice.design.solution.families})
                            .intercellMoves;
    advice.exceptionalAfter += advice.exceptionalBefore;
    std::int64_t inside = pr.inside, voids = pr.voids;
    for (const MachineCopy& c : advice.chosen)
        for (int i = 0; i < n; ++i)
            if (pr.copies[Ix(i)] == c) {
                inside += pr.uses[Ix(i)];
                voids += pr.familySize[Ix(c.cell)] - pr.uses[Ix(i)];
            }
    advice.efficacyAfter = EfficacyPercent(inside, pr.ones, voids);
    return advice;
}

}  // namespace cellform::advice
