/*
 * Searches exactly for the cell of highest reduced value that keeps a list of pair decisions,
 * branching over the smaller side of the matrix, called rows here. ExactUnderDecisions first
 * merges rows that must go together, drops groups that contradict themselves, and sums prices and
 * coefficients per group. GroupSearch then chooses or leaves out one group after another, keeping
 * running column values that it undoes on the way back, and lets the columns follow from the
 * chosen groups. The sets it records are turned back into machines and parts at the end. All joins
 * must be done before a group's root is stored, since a later join can change it.
 */
#include "proof_engine/decision_pricing.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace cellform::proof_engine {

namespace {

// Union-find over the rows of the search.
class RowGroups {
  public:
    explicit RowGroups(int size) : parent_(static_cast<std::size_t>(size)) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int Find(int x) {
        // Path halving: a row passed on the way is pointed at its grandparent, which shortens
        // later lookups without changing any root.
        while (parent_[static_cast<std::size_t>(x)] != x)
            x = parent_[static_cast<std::size_t>(x)] =
                parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(x)])];
        return x;
    }
    void Join(int a, int b) { parent_[static_cast<std::size_t>(Find(a))] = Find(b); }

  private:
    std::vector<int> parent_;
};

// The branch and bound over groups of rows (rows decided together join into one group), as the
// pricing's own search does over rows: the bounds are those of the search without decisions, which
// hold for the cells that keep them too; a set of groups is read as a cell only under the decisions.
// A column tied to a group (decided together with its rows) is in the cell exactly when the group
// is; a column apart from a chosen group is not in it; every other column is in it when it pays.
class GroupSearch {
  public:
    GroupSearch(int groups, int columns, std::vector<double> coefficients, std::vector<double> groupPrice,
                const std::vector<double>& columnPrice, std::vector<int> tiedGroup,
                std::vector<std::vector<int>> apartColumns, std::vector<std::vector<int>> apartGroups,
                double floor, const WorkLimits& limits)
        : groups_(groups),
          columns_(columns),
          c_(std::move(coefficients)),
          price_(std::move(groupPrice)),
          tiedGroup_(std::move(tiedGroup)),
          apartColumns_(std::move(apartColumns)),
          apartGroups_(std::move(apartGroups)),
          best_(floor),
          limits_(limits) {
        // The suffix tables have one row more than there are groups. That last row stays zero and
        // starts the recurrence, so row g can be filled from row g + 1 when going backwards.
        sufPositive_.assign(static_cast<std::size_t>(groups_ + 1) * columns_, 0.0);
        sufNegativePrice_.assign(static_cast<std::size_t>(groups_ + 1), 0.0);
        sufGain_.assign(static_cast<std::size_t>(groups_ + 1), 0.0);
        for (int g = groups_ - 1; g >= 0; --g) {
            double positive = 0.0;
            for (int k = 0; k < columns_; ++k) {
                const double v = std::max(0.0, C(g, k));
                positive += v;
                sufPositive_[Index(g, k)] = sufPositive_[Index(g + 1, k)] + v;
            }
            // Only a negative price can raise a cell's value when its group is chosen, so the sum
            // takes -price where that is positive and 0 otherwise.
            sufNegativePrice_[static_cast<std::size_t>(g)] =
                sufNegativePrice_[static_cast<std::size_t>(g + 1)] +
                std::max(0.0, -price_[static_cast<std::size_t>(g)]);
            // The most a group can add on its own: its positive coefficients less its price, or 0
            // when leaving it out is better.
            sufGain_[static_cast<std::size_t>(g)] =
                sufGain_[static_cast<std::size_t>(g + 1)] +
                std::max(0.0, positive - price_[static_cast<std::size_t>(g)]);
        }
        // A column's running value starts at minus its price and gains the coefficients of the
        // chosen groups, so Evaluate need not subtract column prices again.
        base_.resize(static_cast<std::size_t>(columns_));
        for (int k = 0; k < columns_; ++k)
            base_[static_cast<std::size_t>(k)] = -columnPrice[static_cast<std::size_t>(k)];
        apartCount_.assign(static_cast<std::size_t>(columns_), 0);
        chosenFlag_.assign(static_cast<std::size_t>(groups_), false);
    }

    void Run() { Visit(0); }
    bool Stopped() const { return stopped_; }
    double Best() const { return best_; }
    // Each found set: the chosen groups and the columns in the cell.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>>& Found() const { return found_; }

  private:
    std::size_t Index(int g, int k) const { return static_cast<std::size_t>(g) * columns_ + k; }
    double C(int g, int k) const { return c_[Index(g, k)]; }

    // The chosen groups read as a cell under the decisions.
    void Evaluate() {
        // Example: with chosen prices of 3 and free columns at 4, -1 and 2, the columns at 4 and 2
        // join and the value is 4 + 2 - 3 = 3.
        double value = -chosenPrice_;
        bool anyColumn = false;
        int topColumn = -1;
        for (int k = 0; k < columns_; ++k) {
            const double b = base_[static_cast<std::size_t>(k)];
            const int tied = tiedGroup_[static_cast<std::size_t>(k)];
            const bool apart = apartCount_[static_cast<std::size_t>(k)] > 0;
            if (tied >= 0) {
                // A tied column follows its group whatever its value, so it is added even when it
                // lowers the total, and is left out when its group is not chosen.
                if (!chosenFlag_[static_cast<std::size_t>(tied)]) continue;
                if (apart) return;  // the column must be in and out at once
                value += b;
                anyColumn = true;
            } else if (!apart) {
                if (b > 0.0) {
                    value += b;
                    anyColumn = true;
                } else if (topColumn < 0 || b > base_[static_cast<std::size_t>(topColumn)]) {
                    topColumn = k;
                }
            }
        }
        // A cell needs at least one column. When none is tied in or pays, the one that costs least
        // is taken; when all are barred, the set gives no cell.
        if (!anyColumn) {
            if (topColumn < 0) return;
            value += base_[static_cast<std::size_t>(topColumn)];
        }
        // Strictly above the best, so ties are not recorded and the recorded values rise: the last
        // entry of found_ is the best one.
        if (value <= best_) return;
        best_ = value;
        std::vector<int> columns;
        // The column choice is repeated only for a set that improves the best, which spares
        // building the list for the others. A tied column of a chosen group cannot be apart here,
        // as that case returned above.
        for (int k = 0; k < columns_; ++k) {
            const double b = base_[static_cast<std::size_t>(k)];
            const int tied = tiedGroup_[static_cast<std::size_t>(k)];
            const bool in = tied >= 0 ? chosenFlag_[static_cast<std::size_t>(tied)]
                                      : apartCount_[static_cast<std::size_t>(k)] == 0 &&
                                            (anyColumn ? b > 0.0 : k == topColumn);
            if (in) columns.push_back(k);
        }
        found_.emplace_back(chosen_, std::move(columns));
    }

    void Visit(int p) {
        if (stopped_) return;
        // The limits are read at the first node and then once every 4096 nodes, to keep the check
        // cheap. After a stop the calls still unwind and restore the state, and the sets found so
        // far remain.
        if ((nodes_++ & 4095) == 0 && limits_.Reached()) {
            stopped_ = true;
            return;
        }
        if (!chosen_.empty()) Evaluate();
        if (p == groups_) return;
        // Two upper bounds on any set reachable from here. The first lets every column take all
        // positive coefficients still to come and counts only negative prices; the second lets
        // every remaining group gain separately. With one column at 0, nothing chosen, and one
        // group left with coefficient 3 and price 1, they give 3 and 2, so the smaller, 2, is
        // used.
        double positive = 0.0;
        double boundA = 0.0;
        const double* suffix = sufPositive_.data() + Index(p, 0);
        for (int k = 0; k < columns_; ++k) {
            const double b = base_[static_cast<std::size_t>(k)];
            positive += std::max(0.0, b);
            boundA += std::max(0.0, b + suffix[k]);
        }
        const double bound = std::min(boundA + sufNegativePrice_[static_cast<std::size_t>(p)],
                                      positive + sufGain_[static_cast<std::size_t>(p)]) -
                             chosenPrice_;
        // Decisions can only remove cells or force worse columns, so a bound that ignores them
        // still holds and the branch can be cut.
        if (bound <= best_) return;
        bool allowed = true;
        // Only groups with a lower position are listed, and those have already been decided when p
        // is reached.
        for (int other : apartGroups_[static_cast<std::size_t>(p)])
            allowed = allowed && !chosenFlag_[static_cast<std::size_t>(other)];
        if (allowed) {
            // Choosing the group is tried before leaving it out, so that good cells come early and
            // raise the best that prunes the rest. Whatever is changed here must be undone after
            // the recursive call, or the branch without p starts from wrong values.
            chosen_.push_back(p);
            chosenFlag_[static_cast<std::size_t>(p)] = true;
            chosenPrice_ += price_[static_cast<std::size_t>(p)];
            for (int k = 0; k < columns_; ++k)
                base_[static_cast<std::size_t>(k)] += C(p, k);
            for (int k : apartColumns_[static_cast<std::size_t>(p)])
                ++apartCount_[static_cast<std::size_t>(k)];
            Visit(p + 1);
            for (int k : apartColumns_[static_cast<std::size_t>(p)])
                --apartCount_[static_cast<std::size_t>(k)];
            for (int k = 0; k < columns_; ++k)
                base_[static_cast<std::size_t>(k)] -= C(p, k);
            chosenPrice_ -= price_[static_cast<std::size_t>(p)];
            chosenFlag_[static_cast<std::size_t>(p)] = false;
            chosen_.pop_back();
        }
        Visit(p + 1);
    }

    int groups_;
    int columns_;
    std::vector<double> c_;
    std::vector<double> price_;
    std::vector<int> tiedGroup_;
    // Per group, the columns it bars. Several chosen groups may bar the same column, hence a count
    // in apartCount_ rather than a flag.
    std::vector<std::vector<int>> apartColumns_;
    std::vector<std::vector<int>> apartGroups_;
    std::vector<double> sufPositive_;
    std::vector<double> sufNegativePrice_;
    std::vector<double> sufGain_;
    std::vector<double> base_;
    std::vector<int> apartCount_;
    std::vector<bool> chosenFlag_;
    std::vector<int> chosen_;
    double chosenPrice_ = 0.0;
    // Starts at the floor, so only sets above it are recorded, and it stays there if none is
    // found.
    double best_;
    std::vector<std::pair<std::vector<int>, std::vector<int>>> found_;
    WorkLimits limits_;
    long long nodes_ = 0;
    bool stopped_ = false;
};

}  // namespace

// On a tie the machines are searched. Same-side decisions passed to ExactUnderDecisions must be on
// the side this names, as it throws on the other.
bool SearchesMachines(const CellPricing& pricing) {
    return pricing.Machines() <= pricing.Parts();
}

ExactPricing ExactUnderDecisions(const CellPricing& pricing, const CellPrices& prices,
                                 const std::vector<PairDecision>& decisions, double floor,
                                 const WorkLimits& limits) {
    const bool overMachines = SearchesMachines(pricing);
    const int rows = overMachines ? pricing.Machines() : pricing.Parts();
    const int columns = overMachines ? pricing.Parts() : pricing.Machines();
    const std::vector<double>& rowPrice = overMachines ? prices.machine : prices.part;
    const std::vector<double>& columnPrice = overMachines ? prices.part : prices.machine;
    const auto one = [&](int r, int k) { return overMachines ? pricing.One(r, k) : pricing.One(k, r); };
    const PairDecision::Kind sameSide =
        overMachines ? PairDecision::Kind::Machines : PairDecision::Kind::Parts;

    // Rows decided together, and rows tied to one column, form one group.
    RowGroups groups(rows);
    // One row stands for all those tied to a column. If column 4 is tied to row 2 and then to row
    // 5, rows 2 and 5 join and row 5 is kept; Find leads from it to the whole group.
    std::vector<int> tiedRow(static_cast<std::size_t>(columns), -1);
    for (const PairDecision& d : decisions) {
        if (d.kind == PairDecision::Kind::MachinePart) {
            if (!d.together) continue;
            const int r = overMachines ? d.first : d.second;
            const int k = overMachines ? d.second : d.first;
            int& tied = tiedRow[static_cast<std::size_t>(k)];
            if (tied >= 0) groups.Join(r, tied);
            tied = r;
        } else if (d.kind == sameSide) {
            if (d.together) groups.Join(d.first, d.second);
        } else {
            throw std::invalid_argument("a pair decision on the side the pricing does not search");
        }
    }
    // A group that holds both rows of an apart pair, or is apart from a column tied to it, is in no
    // cell that keeps the decisions.
    std::vector<bool> dead(static_cast<std::size_t>(rows), false);
    std::vector<std::pair<int, int>> apartRows;
    std::vector<std::pair<int, int>> apartRowColumn;
    // A second pass, because the roots are final only once every together decision has been
    // joined. An apart pair may precede in the list the joins that make it contradictory.
    for (const PairDecision& d : decisions) {
        if (d.together) continue;
        if (d.kind == PairDecision::Kind::MachinePart) {
            const int r = groups.Find(overMachines ? d.first : d.second);
            const int k = overMachines ? d.second : d.first;
            const int tied = tiedRow[static_cast<std::size_t>(k)];
            if (tied >= 0 && groups.Find(tied) == r) dead[static_cast<std::size_t>(r)] = true;
            apartRowColumn.emplace_back(r, k);
        } else {
            const int a = groups.Find(d.first);
            const int b = groups.Find(d.second);
            if (a == b) dead[static_cast<std::size_t>(a)] = true;
            apartRows.emplace_back(a, b);
        }
    }
    // The live groups, the most promising first, as the pricing's own search orders rows.
    std::vector<int> roots;
    std::vector<double> promise(static_cast<std::size_t>(rows), 0.0);
    for (int r = 0; r < rows; ++r) {
        const int root = groups.Find(r);
        double ones = 0.0;
        for (int k = 0; k < columns; ++k)
            ones += one(r, k) ? 1.0 : 0.0;
        // Counts ones and row prices only, leaving out zeros and column prices. It sets the order
        // of the search and so its speed, not which cells are admitted.
        promise[static_cast<std::size_t>(root)] +=
            pricing.Inside() * ones - rowPrice[static_cast<std::size_t>(r)];
        if (root == r && !dead[static_cast<std::size_t>(r)]) roots.push_back(r);
    }
    std::stable_sort(roots.begin(), roots.end(), [&](int a, int b) {
        return promise[static_cast<std::size_t>(a)] > promise[static_cast<std::size_t>(b)];
    });
    // Stays -1 for dead groups and for rows that are not a root, so a lookup must go through the
    // row's root, and a negative result means the group is not searched.
    std::vector<int> position(static_cast<std::size_t>(rows), -1);
    for (int p = 0; p < static_cast<int>(roots.size()); ++p)
        position[static_cast<std::size_t>(roots[static_cast<std::size_t>(p)])] = p;
    const int count = static_cast<int>(roots.size());
    std::vector<double> coefficients(static_cast<std::size_t>(count) * columns, 0.0);
    std::vector<double> groupPrice(static_cast<std::size_t>(count), 0.0);
    std::vector<std::vector<int>> members(static_cast<std::size_t>(count));
    for (int r = 0; r < rows; ++r) {
        const int p = position[static_cast<std::size_t>(groups.Find(r))];
        if (p < 0) continue;
        members[static_cast<std::size_t>(p)].push_back(r);
        groupPrice[static_cast<std::size_t>(p)] += rowPrice[static_cast<std::size_t>(r)];
        // Example: with Inside() 2 and Void() 1, a group of two rows that has a one and a zero in
        // column k gets 2 - 1 = 1 there.
        for (int k = 0; k < columns; ++k)
            coefficients[static_cast<std::size_t>(p) * columns + k] +=
                one(r, k) ? pricing.Inside() : -pricing.Void();
    }
    // A column tied to a dead group is in no cell: apart from every group.
    std::vector<int> tiedGroup(static_cast<std::size_t>(columns), -1);
    std::vector<std::vector<int>> apartColumns(static_cast<std::size_t>(count));
    std::vector<bool> columnDead(static_cast<std::size_t>(columns), false);
    for (int k = 0; k < columns; ++k) {
        const int tied = tiedRow[static_cast<std::size_t>(k)];
        if (tied < 0) continue;
        const int p = position[static_cast<std::size_t>(groups.Find(tied))];
        if (p >= 0) {
            tiedGroup[static_cast<std::size_t>(k)] = p;
        } else {
            // tiedGroup stays -1, so the search sees a free column that whichever group is chosen
            // first bars. As Evaluate runs only on non-empty sets, the column enters no cell.
            columnDead[static_cast<std::size_t>(k)] = true;
            for (int g = 0; g < count; ++g)
                apartColumns[static_cast<std::size_t>(g)].push_back(k);
        }
    }
    for (const auto& [root, k] : apartRowColumn) {
        const int p = position[static_cast<std::size_t>(root)];
        if (p >= 0 && !columnDead[static_cast<std::size_t>(k)])
            apartColumns[static_cast<std::size_t>(p)].push_back(k);
    }
    std::vector<std::vector<int>> apartGroups(static_cast<std::size_t>(count));
    for (const auto& [a, b] : apartRows) {
        const int pa = position[static_cast<std::size_t>(a)];
        const int pb = position[static_cast<std::size_t>(b)];
        // A pair with a dead group needs no check, since that group cannot be chosen.
        if (pa < 0 || pb < 0 || pa == pb) continue;
        // Read when the later group of the two joins.
        apartGroups[static_cast<std::size_t>(std::max(pa, pb))].push_back(std::min(pa, pb));
    }

    GroupSearch search(count, columns, std::move(coefficients), std::move(groupPrice), columnPrice,
                       std::move(tiedGroup), std::move(apartColumns), std::move(apartGroups), floor, limits);
    search.Run();
    ExactPricing result;
    // With no live group the search ends at its first node unless the limits are already reached,
    // giving a complete result with no cells and the floor as its best.
    result.complete = !search.Stopped();
    result.best = search.Best();
    for (const auto& [chosen, inColumns] : search.Found()) {
        std::vector<int> side;
        for (int p : chosen)
            side.insert(side.end(), members[static_cast<std::size_t>(p)].begin(),
                        members[static_cast<std::size_t>(p)].end());
        // Groups were chosen in order of promise and their rows interleave, so the side is sorted
        // again; the columns were already gathered in ascending order.
        std::sort(side.begin(), side.end());
        result.found.push_back(overMachines ? CellColumn{side, inColumns} : CellColumn{inColumns, side});
    }
    return result;
}

}  // namespace cellform::proof_engine
