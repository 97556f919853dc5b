/*
 * Searches for a way to divide the idle machines and idle parts of a grouping into cells of one
 * side so that the whole grouping keeps the rules. Each side is enumerated on its own by
 * backtracking, which keeps one split per number of groups; the two sides are then combined by
 * count, and each candidate is checked against the full rules. Both enumerations draw on one step
 * budget, so a failed search counts as proof that no split exists only when neither side ran out.
 */
#include "proof_engine/residual_split.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace cellform::proof_engine {

namespace {

// The ways to split the idle members of one side into groups that keep the sizes and pairs of that
// side, one per number of groups.
class SideSplitter {
  public:
    SideSplitter(std::vector<int> members, int fewest, int most,
                 const std::vector<proof::MemberPair>& together, const std::vector<proof::MemberPair>& apart,
                 std::int64_t& steps)
        : members_(std::move(members)), fewest_(std::max(1, fewest)), most_(most), steps_(steps) {
        // Gives a member's position among the idle ones, or -1. Pairs with a member outside them
        // are dropped here, so they are judged only by the final KeepsRules check.
        const auto index = [&](int member) {
            const auto at = std::find(members_.begin(), members_.end(), member);
            return at == members_.end() ? -1 : static_cast<int>(at - members_.begin());
        };
        for (const proof::MemberPair& p : together) {
            const int a = index(p.first), b = index(p.second);
            if (a >= 0 && b >= 0) together_.push_back({a, b});
        }
        for (const proof::MemberPair& p : apart) {
            const int a = index(p.first), b = index(p.second);
            if (a >= 0 && b >= 0) apart_.push_back({a, b});
        }
        label_.assign(members_.size(), -1);
    }

    // False when the steps ran out before every split was seen.
    bool Run() {
        if (members_.empty()) {
            // A side with nothing idle still has one split, of zero groups; without it the loop
            // over both sides would find no combination.
            found_[0] = {};
            return true;
        }
        Visit(0, 0);
        return !gaveUp_;
    }
    // By number of groups: one split (the groups of members).
    const std::map<int, std::vector<std::vector<int>>>& Found() const { return found_; }

  private:
    // Tests only the pairs that contain x, as earlier pairs were tested when their second member
    // was placed. A pair whose other member has no label yet passes for now.
    bool Fits(std::size_t x) const {
        for (const auto& [a, b] : apart_)
            if ((static_cast<std::size_t>(a) == x || static_cast<std::size_t>(b) == x) && label_[a] >= 0 &&
                label_[b] >= 0 && label_[a] == label_[b])
                return false;
        for (const auto& [a, b] : together_)
            if ((static_cast<std::size_t>(a) == x || static_cast<std::size_t>(b) == x) && label_[a] >= 0 &&
                label_[b] >= 0 && label_[a] != label_[b])
                return false;
        return true;
    }

    void Visit(std::size_t x, int groups) {
        if (gaveUp_) return;
        // Every call costs a step, complete splits included. Splits found before the budget runs
        // out stay usable.
        if (--steps_ < 0) {
            gaveUp_ = true;
            return;
        }
        if (x == members_.size()) {
            std::vector<std::vector<int>> split(static_cast<std::size_t>(groups));
            for (std::size_t k = 0; k < members_.size(); ++k)
                split[static_cast<std::size_t>(label_[k])].push_back(members_[k]);
            // The lower size limit can be tested only here, since a group may still grow until the
            // last member is placed.
            for (const std::vector<int>& group : split)
                if (static_cast<int>(group.size()) < fewest_) return;
            // emplace keeps the first split found for a count and ignores later ones.
            found_.emplace(groups, std::move(split));
            return;
        }
        // A member joins an open group or opens the next one, so each split appears under one
        // labelling: three members give 5 splits, not 27.
        for (int g = 0; g <= groups; ++g) {
            if (g < groups && most_ > 0 &&
                std::count(label_.begin(), label_.begin() + static_cast<std::ptrdiff_t>(x), g) >= most_)
                continue;
            label_[x] = g;
            if (Fits(x)) Visit(x + 1, g == groups ? groups + 1 : groups);
            label_[x] = -1;
        }
    }

    std::vector<int> members_;
    int fewest_;
    int most_;
    std::vector<std::pair<int, int>> together_, apart_;
    std::vector<int> label_;
    std::map<int, std::vector<std::vector<int>>> found_;
    // Refers to the caller's counter, which both sides share and which must outlive this object.
    std::int64_t& steps_;
    bool gaveUp_ = false;
};

}  // namespace

ResidualSplit SplitResidual(const Grouping& grouping, const proof::ProofRules& rules, std::int64_t steps) {
    Grouping both;
    std::vector<int> idleMachines, idleParts;
    for (std::size_t k = 0; k < grouping.cells.size(); ++k) {
        const std::vector<int>& cell = grouping.cells[k];
        const std::vector<int>& family =
            k < grouping.families.size() ? grouping.families[k] : std::vector<int>{};
        if (!cell.empty() && !family.empty()) {
            both.cells.push_back(cell);
            both.families.push_back(family);
        } else {
            idleMachines.insert(idleMachines.end(), cell.begin(), cell.end());
            idleParts.insert(idleParts.end(), family.begin(), family.end());
        }
    }
    ResidualSplit result;
    // A machine and a part that must share a cell cannot both be idle: they would be in cells of
    // one side each.
    for (const proof::MemberPair& p : rules.machinePartTogether)
        if (std::count(idleMachines.begin(), idleMachines.end(), p.first) > 0 &&
            std::count(idleParts.begin(), idleParts.end(), p.second) > 0) {
            result.kind = ResidualSplit::Kind::None;
            return result;
        }
    SideSplitter machines(idleMachines, rules.minMachines, rules.maxMachines, rules.machinesTogether,
                          rules.machinesApart, steps);
    SideSplitter parts(idleParts, rules.minParts, rules.maxParts, rules.partsTogether, rules.partsApart,
                       steps);
    // The single & runs both sides even if one gives up; with && the second could be skipped and
    // leave no splits to combine.
    const bool complete = machines.Run() & parts.Run();
    const int fixed = static_cast<int>(both.cells.size());
    for (const auto& [gm, machineGroups] : machines.Found())
        for (const auto& [gp, partGroups] : parts.Found()) {
            // With 2 fixed cells, 1 machine group and 2 part groups this is 5, which a maxCells of
            // 4 rejects. A limit of 0 means none.
            const int cells = fixed + gm + gp;
            if (cells == 0 || (rules.minCells > 0 && cells < rules.minCells) ||
                (rules.maxCells > 0 && cells > rules.maxCells))
                continue;
            Grouping split = both;
            for (const std::vector<int>& group : machineGroups) {
                split.cells.push_back(group);
                split.families.emplace_back();
            }
            for (const std::vector<int>& group : partGroups) {
                split.cells.emplace_back();
                split.families.push_back(group);
            }
            if (!proof::KeepsRules(rules, split)) continue;
            result.kind = ResidualSplit::Kind::Kept;
            result.grouping = std::move(split);
            return result;
        }
    // Prove excludes the point on None, so that answer needs both enumerations to be complete.
    result.kind = complete ? ResidualSplit::Kind::None : ResidualSplit::Kind::Unknown;
    return result;
}

}  // namespace cellform::proof_engine
