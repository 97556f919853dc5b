// The Start command and the relocation passes compared, line for line, with a deliberately plain
// model of the search: text tables as vectors of strings, group lists as vectors of groups with
// ids, every step done the long way (no caches, headers read back as numbers, lists copied and laid
// out again). Whatever the production code does faster must leave exactly what this model leaves:
// the log, the final list boxes, GridTemp, GridFinal, the incumbent, the tabu lists and the
// generator's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/group_text.h"
#include "model/layout.h"
#include "model/threshold_list.h"
#include "search/candidate.h"
#include "search/relocation.h"
#include "search/search_run.h"
#include "test_support.h"

namespace cellform {
namespace {

using Lines = std::vector<std::string>;
using Grid = std::vector<std::vector<std::string>>;  // [column][row]

// ---------------------------------------------------------------------------------------------
// The model.

// A group with its id, its members in arrival order and a tag that never changes, standing for the
// identity of a linked record (ids change on removal, tags do not).
struct MGroup {
    // The id is the 1-based number shown in the logs and list boxes. Remove lowers it for groups
    // behind a removed one, so it identifies a group only until the next removal.
    int id = 0;
    std::vector<int> members;
    int tag = 0;
};
using MList = std::vector<MGroup>;

// An entry forbids moving element from the group with id from to the group with id to. The count
// in remaining falls when the entry blocks a move, not with each pass, so a tenure of 3 blocks the
// same move three times.
struct MTabu {
    int element, from, to, remaining;
};

// How often the passes met the cases where a shortcut is most likely to go wrong, so that the
// tests can check that their samples reach them.
struct Coverage {
    int sourceRemoved = 0;           // a move emptied its source group
    int repairMoves = 0;             // the repair moved the other element
    int repairWithoutPartner = 0;    // the repair found no group with the target's id
    int acceptedAfterRejection = 0;  // a pass accepted a move after rejecting one
    // Counts isolations tried in a pass that had already had at least one move rejected, so the
    // working lists had been restored before the new groups were appended.
    int isolationAfterRejection = 0;
    int isolationRemoves = 0;  // the isolation step emptied the other element's group
    // Each model counts its own run or trial. The tests sum those counts here and judge the whole
    // sample, because a single run need not meet every case.
    void Add(const Coverage& c) {
        sourceRemoved += c.sourceRemoved;
        repairMoves += c.repairMoves;
        repairWithoutPartner += c.repairWithoutPartner;
        acceptedAfterRejection += c.acceptedAfterRejection;
        isolationAfterRejection += c.isolationAfterRejection;
        isolationRemoves += c.isolationRemoves;
    }
    // A count of zero means the sample no longer reaches that case, so agreement with the model
    // would say nothing about it. After changing seeds, sizes or parameters, this is the check
    // that shows the sample has become too weak.
    void ExpectAllSeen() const {
        EXPECT_GT(sourceRemoved, 0);
        EXPECT_GT(repairMoves, 0);
        EXPECT_GT(repairWithoutPartner, 0);
        EXPECT_GT(acceptedAfterRejection, 0);
        EXPECT_GT(isolationAfterRejection, 0);
        EXPECT_GT(isolationRemoves, 0);
    }
};

struct Model {
    int M = 0;
    int P = 0;
    // Column 0 and row 0 are headers, so machine m and part p meet at source[m][p] without any
    // offset.
    Grid source;  // GridSource texts
    Grid family;  // GridFamily texts
    std::vector<float> thresholds;
    // The first test starts its occasional earlier run before calling Parameters, so these three
    // defaults have to agree with the values a new form starts with.
    int capacity = 5;
    int tenure = 3;
    int iterations = 10;
    std::uint32_t state = 0;
    // Tags are handed out from this counter and not reused within a model, so a tag that is no
    // longer found means that its group was removed.
    int nextTag = 1;

    // The incumbent: the best cells and families so far. During the cycles only an accepted
    // evaluation replaces them, while passes work on copies.
    MList bestCells;
    MList bestFamilies;
    // The efficacy is kept as its two-decimal text because acceptance and the end of the run are
    // both decided on the rounded value, not on the ratio behind it.
    std::string eff;
    std::string label2;
    std::string lblFinal;
    std::string message;
    Grid fs, temp, fin;
    Lines listPart, listCell, finalPart, finalCell, log;
    std::vector<MTabu> cellTabu, partTabu;
    int cycles = 0;
    long long evaluations = 0;
    Coverage seen;
};

// Steps a linear congruential generator modulo 2^32 and returns bits 16 to 30, a value from 0 to
// 32767. From state 1 the new state is 22695478 and the result 346. The unsigned type matters,
// since the product relies on wrapping.
int Draw(Model& s) {
    s.state = s.state * 22695477u + 1u;
    return static_cast<int>((s.state >> 16) & 0x7FFF);
}

// "0.00" of a single-precision value, halves rounded up: its hundredths are exact in double.
std::string Text2(double value) {
    // Works in whole hundredths and expects a value that is not negative. 66.666 gives 6667 and
    // "66.67", while 5.05 gives 505, whose remainder 5 needs the padding zero to become "5.05".
    const long long h = static_cast<long long>(std::floor(value * 100.0 + 0.5));
    const std::string frac = std::to_string(h % 100);
    return std::to_string(h / 100) + "." + (frac.size() < 2 ? "0" : "") + frac;
}

// Returns the position in the list, not the group id, and -1 when no group holds the number. Most
// callers use the result as an index at once, so they rely on the number being present.
int Find(const MList& l, int number) {
    for (std::size_t g = 0; g < l.size(); ++g)
        for (int n : l[g].members)
            if (n == number) return static_cast<int>(g);
    return -1;
}

// Finds a group again after removals have shifted positions and ids. The result -1 is how Pass
// learns that a move emptied a group.
int IndexOfTag(const MList& l, int tag) {
    for (std::size_t g = 0; g < l.size(); ++g)
        if (l[g].tag == tag) return static_cast<int>(g);
    return -1;
}

// Lowers the ids behind the gap before erasing, so ids that ran 1, 2, 3 run 1, 2 afterwards,
// whichever group went. Positions behind g shift as well, so indexes a caller took earlier no
// longer hold.
void Remove(MList& l, int g) {
    for (std::size_t i = static_cast<std::size_t>(g) + 1; i < l.size(); ++i)
        --l[i].id;
    l.erase(l.begin() + g);
}

// The number must be a member of group from, otherwise the erase would be given the end iterator.
// It arrives as the last member of the target, and that order shows in the headers, the log and
// the list boxes. The removal of an emptied source comes last because it shifts positions, and to
// refers to the list as it was before.
void Move(MList& l, int number, int from, int to) {
    auto& src = l[static_cast<std::size_t>(from)].members;
    src.erase(std::find(src.begin(), src.end(), number));
    l[static_cast<std::size_t>(to)].members.push_back(number);
    if (src.empty()) Remove(l, from);
}

// The caller chooses the id, normally one more than the last, and the group starts empty. It must
// receive a member before the lists are rendered or logged, or an empty group would appear there.
void Append(Model& s, MList& l, int id) {
    l.push_back(MGroup{id, {}, s.nextTag++});
}

// Groups 1, 2, ... of numbers 1..n by label, stopping at the first label nobody carries.
MList ByLabel(Model& s, const std::vector<int>& label, int n) {
    // Slot 0 of label is unused, and label 0 means ungrouped: g starts at 1, so such numbers end
    // up in no group. Members come out in ascending order.
    MList l;
    for (int g = 1;; ++g) {
        bool any = false;
        for (int x = 1; x <= n; ++x) {
            if (label[static_cast<std::size_t>(x)] != g) continue;
            any = true;
            // A group is opened only when its first member turns up, so the label that ends the
            // search leaves no empty group behind.
            if (l.empty() || l.back().id != g) Append(s, l, g);
            l.back().members.push_back(x);
        }
        if (!any) return l;
    }
}

std::string GroupLine(const MGroup& g, const std::string& sep) {
    std::string line = std::to_string(g.id) + " : (";
    for (std::size_t i = 0; i < g.members.size(); ++i)
        line += (i ? sep : "") + std::to_string(g.members[i]);
    return line + ")";
}

std::string ListText(const MList& l) {
    std::string t;
    for (const MGroup& g : l) {
        t += "(";
        for (std::size_t i = 0; i < g.members.size(); ++i)
            t += (i ? ", " : "") + std::to_string(g.members[i]);
        t += ")";
    }
    return t;
}

// Computes (ones - ones outside) / (ones + zeros inside), where inside means that the cell of the
// machine and the family of the part have the same id. With 5 ones, 1 of them outside, and 1 zero
// inside, this is 4/6 and the text "66.67". Cells that hold neither "1" nor "0" do not count.
std::string Efficacy(const Grid& t, const std::vector<int>& familyOf, const std::vector<int>& cellOf) {
    int e = 0, out = 0, voids = 0;
    for (std::size_t c = 1; c < t.size(); ++c) {
        for (std::size_t r = 1; r < t[c].size(); ++r) {
            const int m = std::stoi(t[c][0]);
            const int p = std::stoi(t[0][r]);
            const bool in = cellOf[static_cast<std::size_t>(m)] == familyOf[static_cast<std::size_t>(p)];
            if (t[c][r] == "1") {
                ++e;
                if (!in) ++out;
            } else if (t[c][r] == "0" && in) {
                ++voids;
            }
        }
    }
    // A table without ones and without zeros inside a block would otherwise divide by zero.
    if (e + voids == 0) return "0.00";
    // The ratio is narrowed to single precision before it is scaled and rounded. Staying in double
    // could change the last digit of the text near a half, and with it an acceptance decision.
    const float ratio = static_cast<float>(static_cast<double>(e - out) / (e + voids));
    return Text2(static_cast<double>(ratio) * 100.0);  // exact in double
}

// Writes the headers of a layout and lists the groups.
void Headers(Grid& t, const MList& cells, const MList& families, Lines& cellLines, Lines& partLines,
             const std::string& sep) {
    // Columns are numbered through all cells and rows through all families, so groups lie side by
    // side in list order and their members in arrival order. The lists must hold each machine and
    // each part once, or some headers would keep their old text.
    cellLines.clear();
    int col = 0;
    for (const MGroup& g : cells) {
        for (int m : g.members)
            t[static_cast<std::size_t>(++col)][0] = std::to_string(m);
        cellLines.push_back(GroupLine(g, sep));
    }
    partLines.clear();
    int row = 0;
    for (const MGroup& g : families) {
        for (int p : g.members)
            t[0][static_cast<std::size_t>(++row)] = std::to_string(p);
        partLines.push_back(GroupLine(g, sep));
    }
}

// Finds each source cell through the numbers in the headers, so Headers must have run on the same
// table first.
void Body(const Model& s, Grid& t) {
    for (int c = 1; c <= s.M; ++c)
        for (int r = 1; r <= s.P; ++r)
            t[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] =
                s.source[static_cast<std::size_t>(std::stoi(t[static_cast<std::size_t>(c)][0]))]
                        [static_cast<std::size_t>(std::stoi(t[0][static_cast<std::size_t>(r)]))];
}

// Overwrites GridTemp's model and also both final list boxes with the given layout. A rejected
// candidate therefore has to be undone by rendering the incumbent again.
void Render(Model& s, const MList& cells, const MList& families) {
    Headers(s.temp, cells, families, s.finalCell, s.finalPart, ",");
    Body(s, s.temp);
}

// Logs the incumbent beside the candidate, so it has to run before Evaluate replaces the
// incumbent. For the first entry of a run, both arguments are the incumbent itself.
void Dump(Model& s, const MList& cells, const MList& families) {
    s.log.push_back("前一次的PART：{" + ListText(s.bestFamilies) + "}");
    s.log.push_back("演化後的PART：{" + ListText(families) + "}");
    s.log.push_back(std::string(15, ' ') + std::string(15, '-'));
    s.log.push_back("前一次的CELL：{" + ListText(s.bestCells) + "}");
    s.log.push_back("演化後的CELL：{" + ListText(cells) + "}");
}

// Turns a list into a lookup from number to group id. Each number from 1 to n must be in some
// group, because a -1 from Find would be used as an index.
std::vector<int> GroupIds(const MList& l, int n) {
    std::vector<int> ids(static_cast<std::size_t>(n) + 1, 0);
    for (int x = 1; x <= n; ++x)
        ids[static_cast<std::size_t>(x)] = l[static_cast<std::size_t>(Find(l, x))].id;
    return ids;
}

// Steps E1..E7.
bool Evaluate(Model& s, MList& cells, MList& families) {
    // Each candidate counts, accepted or not. The total is later compared with the form's
    // statistics, so a candidate the form skipped or judged twice would show.
    ++s.evaluations;
    const std::vector<int> cellOf = GroupIds(cells, s.M);
    const std::vector<int> familyOf = GroupIds(families, s.P);
    Render(s, cells, families);
    Dump(s, cells, families);
    const std::string candidate = Efficacy(s.temp, familyOf, cellOf);
    // Both sides are rounded texts and the comparison is strict: 66.671 and 66.674 both read
    // "66.67", so the second does not replace the first. A candidate that merely equals the
    // incumbent counts as a failure.
    const bool accepted = std::strtold(candidate.c_str(), nullptr) > std::strtold(s.eff.c_str(), nullptr);
    if (accepted) {
        s.eff = candidate;
        s.lblFinal = "Efficacy:" + s.eff + "%";
        s.fin = s.temp;
        s.bestCells = cells;
        s.bestFamilies = families;
        s.log.push_back("演化成功，Eff=" + s.eff + "%");
    } else {
        // The working lists belong to the calling pass and are set back here, so its next move
        // starts from the incumbent again. The copies carry their tags along, and the new
        // rendering brings GridTemp and the final list boxes back in line.
        cells = s.bestCells;
        families = s.bestFamilies;
        Render(s, s.bestCells, s.bestFamilies);
        s.log.push_back("演化失敗，Eff=" + s.eff + "%");
    }
    s.log.push_back(std::string(135, '='));
    return accepted;
}

// A machine relocation pass (machines = true) or a part relocation pass.
void Pass(Model& s, bool machines) {
    // The pass changes copies, and the incumbent stays intact for the log and for restoring after
    // a rejection.
    MList cells = s.bestCells;
    MList families = s.bestFamilies;
    // Both numbers are drawn in each pass, column first, whichever kind it is; another order or a
    // skipped draw would put the generator out of step. They are positions in the current layout,
    // so the machine and part are read from GridTemp's headers.
    const int c = Draw(s) % s.M + 1;
    const int r = Draw(s) % s.P + 1;
    const int part = std::stoi(s.temp[0][static_cast<std::size_t>(r)]);
    const int machine = std::stoi(s.temp[static_cast<std::size_t>(c)][0]);
    // own is the list the pass relocates in and other the one that follows. They are references to
    // cells and families, so Evaluate can still be called with the two in their fixed order.
    MList& own = machines ? cells : families;
    MList& other = machines ? families : cells;
    const int element = machines ? machine : part;
    const int follower = machines ? part : machine;
    std::vector<MTabu>& tabu = machines ? s.cellTabu : s.partTabu;
    bool improved = false;
    bool rejected = false;

    // Odd steps try the group after the element's current one, even steps the group before it. The
    // position is looked up anew each time because an accepted move has changed it. A step that
    // points past either end of the list is used up without a move.
    for (int j = 1; j <= s.capacity; ++j) {
        const int src = Find(own, element);
        const int tgt = j % 2 == 1 ? src + 1 : src - 1;
        if (tgt < 0 || tgt >= static_cast<int>(own.size())) continue;
        const MGroup& source = own[static_cast<std::size_t>(src)];
        const MGroup& target = own[static_cast<std::size_t>(tgt)];
        // Ids and tags are copied now because Move may erase a group, after which source and
        // target no longer refer to the same records.
        const int srcId = source.id, srcTag = source.tag, tgtId = target.id, tgtTag = target.tag;
        auto hit = std::find_if(tabu.begin(), tabu.end(), [&](const MTabu& t) {
            return t.element == element && t.from == srcId && t.to == tgtId;
        });
        // A blocked step writes no log line and evaluates nothing. With tenure 3, a move rejected
        // at j = 1 is blocked at j = 3, 5 and 7, where the count reaches 0 and the entry goes; it
        // can be tried again at j = 9.
        if (hit != tabu.end()) {
            if (--hit->remaining == 0) tabu.erase(hit);
            continue;
        }
        // The entry is made before the evaluation, so the move becomes tabu whether it is accepted
        // or rejected. It holds the ids from before the move, the same ones the log line shows.
        tabu.push_back(MTabu{element, srcId, tgtId, s.tenure});
        s.log.push_back((machines ? "嘗試將M" : "嘗試將P") + std::to_string(element) +
                        (machines ? "從Cell" : "從Part") + std::to_string(srcId) + "to " +
                        std::to_string(tgtId));
        Move(own, element, src, tgt);
        // The tag is looked up instead of the id, since after a removal the next group carries the
        // old id and the source would seem to be still there.
        if (IndexOfTag(own, srcTag) < 0) {
            ++s.seen.sourceRemoved;
            // Repair: the follower joins the group of the other list with the target's id now; when
            // there is no such group it stays where it is.
            const int partnerId = own[static_cast<std::size_t>(IndexOfTag(own, tgtTag))].id;
            // The target's id was read after the move. If the element was alone in group 1 and
            // went to group 2, that group is now number 1, so the follower is sent to group 1 of
            // the other list.
            int partner = -1;
            for (std::size_t g = 0; g < other.size() && partner < 0; ++g)
                if (other[g].id == partnerId) partner = static_cast<int>(g);
            const int home = Find(other, follower);
            if (partner < 0) ++s.seen.repairWithoutPartner;
            // A follower already in the partner group must not be moved, as that would put it last
            // among the members and change the layout. A real move can empty the follower's old
            // group, and then the other list loses a group too.
            if (partner >= 0 && other[static_cast<std::size_t>(home)].id != partnerId) {
                Move(other, follower, home, partner);
                ++s.seen.repairMoves;
            }
        }
        const bool accepted = Evaluate(s, cells, families);
        if (accepted && rejected) ++s.seen.acceptedAfterRejection;
        // One accepted move is enough to rule out the isolation step below, even if later moves of
        // the same pass fail.
        improved = improved || accepted;
        rejected = rejected || !accepted;
    }

    // Isolation is tried only when nothing improved and the element shares its group; an element
    // already alone would only get the same kind of group again. Without an acceptance the working
    // lists still equal the incumbent here.
    if (improved || own[static_cast<std::size_t>(Find(own, element))].members.size() < 2) return;
    // The tag marks the follower's old group, so that the check after the moves can tell whether
    // the group vanished.
    const int noted = other[static_cast<std::size_t>(Find(other, follower))].tag;
    // Both lists get a new last group, and both moves below must follow, or an empty group would
    // reach the evaluation.
    Append(s, cells, cells.back().id + 1);
    Append(s, families, families.back().id + 1);
    // The element's group has at least two members, so this list ends up one group longer. The
    // other list does so only if the follower had company; otherwise its old group disappears and
    // the new one moves down a number.
    Move(own, element, Find(own, element), static_cast<int>(own.size()) - 1);
    Move(other, follower, IndexOfTag(other, noted), static_cast<int>(other.size()) - 1);
    if (IndexOfTag(other, noted) < 0) ++s.seen.isolationRemoves;
    if (rejected) ++s.seen.isolationAfterRejection;
    s.log.push_back("嘗試將M" + std::to_string(machine) + "及P" + std::to_string(part) + "獨立出來");
    Evaluate(s, cells, families);
}

// Initial families and cells into the incumbent, GridFS, the two list boxes and Label2.
void ReferenceInitialSolution(Model& s) {
    struct Pair {
        int k, j;
        double w;
    };
    // Pairs are built with k ascending and then j ascending. The stable sort keeps that order
    // among equal similarities, which matters because the first pair to reach a free part decides
    // its label.
    std::vector<Pair> pairs;
    for (int k = 1; k < s.P; ++k)
        for (int j = k + 1; j <= s.P; ++j)
            pairs.push_back(Pair{k, j, std::strtod(s.family[k][j].c_str(), nullptr)});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.w > b.w; });

    // Label 0 means that a part has no family yet. The band records in which threshold interval a
    // part got its label.
    std::vector<int> label(static_cast<std::size_t>(s.P) + 1, 0), band(label.size(), 0);
    int next = 1;
    int bandNo = 0;
    // Each two neighbouring thresholds form one band, so n values give n - 1 bands.
    for (std::size_t v = 0; v + 1 < s.thresholds.size(); ++v) {
        ++bandNo;
        const std::string upper = Text2(s.thresholds[v]);
        const std::string lower = Text2(s.thresholds[v + 1]);
        for (const Pair& pr : pairs) {
            const std::string& text =
                s.family[static_cast<std::size_t>(pr.k)][static_cast<std::size_t>(pr.j)];
            // The limits are compared as text, character by character, and both ends are included.
            // A pair reading "0.50" at a shared limit of 0.50 falls into two bands, but the second
            // visit changes nothing because both parts have labels by then.
            if (!(text <= upper && text >= lower)) continue;
            int& a = label[static_cast<std::size_t>(pr.k)];
            int& b = label[static_cast<std::size_t>(pr.j)];
            int& ba = band[static_cast<std::size_t>(pr.k)];
            int& bb = band[static_cast<std::size_t>(pr.j)];
            // Two free parts found a family together. When both already have labels nothing
            // happens, so families are never merged.
            if (a == 0 && b == 0) {
                a = b = next++;
                ba = bb = bandNo;
            } else if (a != 0 && b != 0) {
            } else {
                // One part is free. It joins the other's family only if that part was labelled in
                // this band, and otherwise starts a family of its own. If parts 1 and 2 were
                // joined in band 1, the pair (2, 3) in band 2 gives part 3 a new label; a later
                // pair (3, 4) in band 2 then puts part 4 with part 3.
                const bool aHas = a != 0;
                int& freeLabel = aHas ? b : a;
                freeLabel = (aHas ? ba : bb) == bandNo ? (aHas ? a : b) : next++;
                (aHas ? bb : ba) = bandNo;
            }
        }
    }
    s.bestFamilies = ByLabel(s, label, s.P);

    std::vector<int> cellOf(static_cast<std::size_t>(s.M) + 1, 0);
    const int f = static_cast<int>(s.bestFamilies.size());
    // Machines per cell, rounded up, which needs at least one family. With 5 machines and 4
    // families the share is 2, so the cells get 2, 2 and 1 machines and the fourth none. That is
    // how the two lists can come to differ in length.
    const int share = s.M / f + (s.M % f != 0 ? 1 : 0);
    // Families choose in id order, and machines already taken are passed over, so earlier families
    // have the wider choice.
    for (int m = 1; m <= f; ++m) {
        const MGroup& fam = *std::find_if(s.bestFamilies.begin(), s.bestFamilies.end(),
                                          [m](const MGroup& g) { return g.id == m; });
        std::vector<std::pair<int, int>> ranked;  // (machine, count), ascending machines
        for (int x = 1; x <= s.M; ++x) {
            if (cellOf[static_cast<std::size_t>(x)] != 0) continue;
            int count = 0;
            for (int p : fam.members)
                count += s.source[static_cast<std::size_t>(x)][static_cast<std::size_t>(p)] == "1";
            ranked.emplace_back(x, count);
        }
        // Machines that process the most parts of the family come first. The stable sort gives
        // ties to the lower machine number.
        std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.second > b.second; });
        for (int i = 0; i < share && i < static_cast<int>(ranked.size()); ++i)
            cellOf[static_cast<std::size_t>(ranked[static_cast<std::size_t>(i)].first)] = m;
    }
    s.bestCells = ByLabel(s, cellOf, s.M);

    Headers(s.fs, s.bestCells, s.bestFamilies, s.listCell, s.listPart, ", ");
    Body(s, s.fs);
    // ByLabel uses the labels as group ids, so the label vectors serve directly as the lookups
    // that Efficacy expects.
    s.eff = Efficacy(s.fs, label, cellOf);
    s.label2 = "Efficacy:" + s.eff + "%";
}

void Run(Model& s, std::uint32_t seed) {
    s.state = seed;
    s.bestCells.clear();
    s.bestFamilies.clear();
    // Two entries alone count as no threshold set. The run stops before fs gets its size, and
    // Start later uses the empty fs to recognise this case.
    if (s.thresholds.size() == 2) {
        s.message = "未設定Product門檻值!!!";
        return;
    }
    s.fs.assign(static_cast<std::size_t>(s.M) + 1, Lines(static_cast<std::size_t>(s.P) + 1));
    s.fs[0][0] = "P＼M";
    ReferenceInitialSolution(s);
    // The initial solution has been written by now, so an aborted run still leaves its groups,
    // GridFS and efficacy to be compared.
    if (s.bestFamilies.size() != s.bestCells.size()) {
        s.message = "實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定";
        return;
    }
    s.fin = s.fs;
    s.temp = s.fin;
    s.finalPart = s.listPart;
    s.finalCell = s.listCell;
    s.log = {std::string(16, ' ') + "初始資料", std::string(15, ' ') + std::string(15, '-')};
    Dump(s, s.bestCells, s.bestFamilies);
    s.log.push_back(std::string(16, ' ') + "演化開始");
    s.lblFinal = "Efficacy:" + s.eff + "%";
    // The first cycle is compared with this text, so a run whose efficacy is above zero goes
    // through at least two cycles.
    std::string previous = "0.00";
    for (;;) {
        ++s.cycles;
        for (int i = 0; i < s.iterations; ++i)
            Pass(s, true);
        // Each tabu list lasts through the passes of its own kind within one cycle and is empty
        // again when the next cycle begins.
        s.cellTabu.clear();
        for (int i = 0; i < s.iterations; ++i)
            Pass(s, false);
        s.partTabu.clear();
        // Stops after a cycle that leaves the rounded efficacy unchanged. An acceptance needs a
        // strictly higher text, so each further cycle has gained at least one hundredth and the
        // loop must end.
        if (s.eff == previous) break;
        previous = s.eff;
    }
}

// ---------------------------------------------------------------------------------------------
// Comparison with the form.

MList ToModel(Model& s, const GroupList& l) {
    // Takes over ids and member order and gives each group a fresh tag, which the form's groups
    // are not asked for.
    MList m;
    for (const Group& g : l.groups)
        m.push_back(MGroup{g.id, g.members, s.nextTag++});
    return m;
}

Grid FromTable(const Table& t) {
    Grid g(static_cast<std::size_t>(t.ColCount()), Lines(static_cast<std::size_t>(t.RowCount())));
    for (int c = 0; c < t.ColCount(); ++c)
        for (int r = 0; r < t.RowCount(); ++r)
            g[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = t.Cells(c, r);
    return g;
}

// Writes ids and members in order but leaves out the tags, so the text can be compared with that
// of the form's groups.
std::string Show(const MList& l) {
    std::string t;
    for (const MGroup& g : l)
        t += std::to_string(g.id) + ListText(MList{g});
    return t;
}
std::string Show(const GroupList& l) {
    std::string t;
    for (const Group& g : l.groups)
        t += std::to_string(g.id) + ListText(MList{MGroup{g.id, g.members, 0}});
    return t;
}
std::string Show(const std::vector<MTabu>& l) {
    std::string t;
    for (const MTabu& e : l)
        t += "(" + std::to_string(e.element) + "," + std::to_string(e.from) + "," + std::to_string(e.to) +
             "," + std::to_string(e.remaining) + ")";
    return t;
}
std::string Show(const TabuList& l) {
    std::string t;
    for (const TabuEntry& e : l.entries)
        t += "(" + std::to_string(e.element) + "," + std::to_string(e.fromGroup) + "," +
             std::to_string(e.toGroup) + "," + std::to_string(e.remaining) + ")";
    return t;
}

// The first line where two logs differ, with a little context.
::testing::AssertionResult SameLog(const Lines& expected, const Lines& actual) {
    const std::size_t n = std::min(expected.size(), actual.size());
    std::size_t i = 0;
    while (i < n && expected[i] == actual[i])
        ++i;
    // Reaching the end of the shorter log is not enough: if one log is a prefix of the other, the
    // lengths differ and the comparison fails.
    if (i == n && expected.size() == actual.size()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure()
                  << "logs differ at line " << i << " (model " << expected.size() << " lines, form "
                  << actual.size() << ")\n";
    // Up to nine lines before the difference are shown. They are equal in both logs, so the
    // model's copy is enough.
    for (std::size_t k = i >= 9 ? i - 9 : 0; k < i; ++k)
        result << "   " << expected[k] << "\n";
    result << "model: " << (i < expected.size() ? expected[i] : "<end>") << "\n";
    result << "form:  " << (i < actual.size() ? actual[i] : "<end>");
    return result;
}

// Everything a pass or a run leaves behind, compared.
::testing::AssertionResult SameState(const Model& s, const FormState& f) {
    // The log is compared first because it shows the earliest step at which the two went apart,
    // while the other fields show only the end state.
    if (auto log = SameLog(s.log, f.Mem_Debug.lines); !log) return log;
    auto diff = [](const char* what) { return ::testing::AssertionFailure() << what << " differs"; };
    if (Show(s.bestCells) != Show(f.BestCells))
        return diff("BestCells") << ": " << Show(s.bestCells) << " vs " << Show(f.BestCells);
    if (Show(s.bestFamilies) != Show(f.BestFamilies))
        return diff("BestFamilies") << ": " << Show(s.bestFamilies) << " vs " << Show(f.BestFamilies);
    if (s.eff != f.EfficacyText) return diff("EfficacyText") << ": " << s.eff << " vs " << f.EfficacyText;
    if (s.lblFinal != f.Lbl_Final.caption) return diff("Lbl_Final");
    if (s.temp != FromTable(f.GridTemp)) return diff("GridTemp");
    if (s.fin != FromTable(f.GridFinal)) return diff("GridFinal");
    if (s.finalCell != f.List_FinalCell.items) return diff("List_FinalCell");
    if (s.finalPart != f.List_FinalPart.items) return diff("List_FinalPart");
    if (Show(s.cellTabu) != Show(f.CellTabuList)) return diff("CellTabuList");
    if (Show(s.partTabu) != Show(f.PartTabuList)) return diff("PartTabuList");
    // Catches a draw too many or too few even when the groups still happen to agree.
    if (s.state != f.random.State()) return diff("generator state");
    return ::testing::AssertionSuccess();
}

// A form and a model given the same matrix and thresholds.
struct Twin {
    // Declared before form because members are initialised in this order and form is constructed
    // from it.
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs, Clocks{[] { return 7u; }, [] { return std::int64_t{0}; }}};
    Model model;

    void Load(int machines, const testing::Members& uses, const std::vector<float>& thresholds) {
        testing::CreateMatrixOfUses(form, machines, uses);
        form.RecomputeSimilarity();
        for (float t : thresholds)
            InsertThreshold(form.ProductThresholds, t);
        // The model takes its matrix, similarities and thresholds from the form's own tables, so
        // these tests compare the search and not the steps that prepare its input. The tables can
        // be read only after the similarity has been recomputed.
        model.M = form.MachineCount;
        model.P = form.PartCount;
        model.source = FromTable(form.GridSource);
        model.family = FromTable(form.GridFamily);
        model.thresholds = form.ProductThresholds.values;
    }

    void Parameters(int capacity, int tenure, int iterations) {
        form.Edit_Capacity.caption = std::to_string(capacity);
        form.Edit_TabuTimes.caption = std::to_string(tenure);
        form.Edit_Iteration.caption = std::to_string(iterations);
        model.capacity = capacity;
        model.tenure = tenure;
        model.iterations = iterations;
    }

    // One Start on both; true when the run went through its cycles.
    bool Start(std::uint32_t seed, const std::string& logPath) {
        form.logFilePath = logPath;
        // The form gets the seed through its calendar clock, while Run receives the same number
        // directly. The seed is captured by value because the clock stays in the form after this
        // call returns.
        form.clocks.calendarSeconds = [seed] { return static_cast<std::int64_t>(seed); };
        // Messages of an earlier run on the same form would otherwise be compared with this run's.
        dialogs.messages.clear();
        const RunStats stats = form.Start().stats;
        Model fresh;  // the problem and the parameters, nothing of an earlier run
        fresh.M = model.M;
        fresh.P = model.P;
        fresh.source = model.source;
        fresh.family = model.family;
        fresh.thresholds = model.thresholds;
        fresh.capacity = model.capacity;
        fresh.tenure = model.tenure;
        fresh.iterations = model.iterations;
        model = std::move(fresh);
        Run(model, seed);
        EXPECT_EQ(dialogs.messages, model.message.empty() ? Lines{} : Lines{model.message});
        if (model.message.empty()) {
            EXPECT_TRUE(SameState(model, form));
            EXPECT_EQ(model.fs, FromTable(form.GridFS));
            EXPECT_EQ(model.listPart, form.List_Part.items);
            EXPECT_EQ(model.listCell, form.List_Cell.items);
            EXPECT_EQ(model.label2, form.Label2.caption);
            EXPECT_EQ(model.cycles, stats.cycles);
            EXPECT_EQ(model.evaluations, stats.evaluations);
        } else if (!model.fs.empty()) {
            // fs is filled only after the threshold check, so this branch is a run stopped by
            // unequal numbers of families and cells. Only the initial solution is compared, since
            // the model never got as far as the final grids and lists.
            EXPECT_EQ(Show(model.bestFamilies), Show(form.BestFamilies));
            EXPECT_EQ(Show(model.bestCells), Show(form.BestCells));
            EXPECT_EQ(model.eff, form.EfficacyText);
            EXPECT_EQ(model.fs, FromTable(form.GridFS));
        }
        return model.message.empty();
    }
};

// A random matrix: plain noise, or blocks with noise, of a random density.
testing::Members RandomUses(std::mt19937& rng, int machines, int parts) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int blocks = std::uniform_int_distribution<int>(1, 4)(rng);
    const double inside = 0.3 + 0.6 * unit(rng);
    const double outside = 0.4 * unit(rng);
    const bool blocky = unit(rng) < 0.6;
    testing::Members uses(static_cast<std::size_t>(parts));
    for (int p = 1; p <= parts; ++p)
        for (int m = 1; m <= machines; ++m) {
            // Scales both numbers to a block index from 0 to blocks - 1. With 5 machines and 2
            // blocks, machines 1 and 2 fall into block 0 and machines 3 to 5 into block 1.
            const bool same = (m * blocks / (machines + 1)) == (p * blocks / (parts + 1));
            if (unit(rng) < (blocky ? (same ? inside : outside) : inside * 0.7))
                uses[static_cast<std::size_t>(p) - 1].push_back(m);
        }
    return uses;
}

std::vector<float> RandomThresholds(std::mt19937& rng) {
    static const float kChoices[] = {0.1f, 0.2f,  0.25f, 0.3f,  0.33f, 0.4f, 0.5f,   0.555f,
                                     0.6f, 0.67f, 0.7f,  0.75f, 0.8f,  0.9f, 0.125f, 0.05f};
    std::vector<float> t;
    const int n = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int i = 0; i < n; ++i)
        t.push_back(kChoices[std::uniform_int_distribution<std::size_t>(0, std::size(kChoices) - 1)(rng)]);
    // The second draw happens only when the first gave no threshold. One in four draws is empty
    // and one in eight of those stays empty, so about one list in 32 leads to the
    // missing-threshold message.
    if (t.empty() && rng() % 8 != 0) t.push_back(0.5f);  // a few runs without any threshold
    return t;
}

TEST(SearchReference, RandomRunsMatchThePlainModel) {
    testing::ScratchDir dir("cellform_reference");
    const std::string logPath = (dir / "Debug.txt").string();
    // A fixed seed makes the sample repeatable with one standard library. The distributions are
    // not specified bit for bit, so another library may draw other problems, and the minimum
    // counts at the end need room for that.
    std::mt19937 rng(20240611);
    int completed = 0;
    int withImprovement = 0;
    Coverage seen;
    for (int run = 0; run < 1500; ++run) {
        const int machines = std::uniform_int_distribution<int>(2, 12)(rng);
        const int parts = std::uniform_int_distribution<int>(2, 18)(rng);
        Twin pair;
        if (rng() % 8 == 0) {  // an earlier run on another matrix, often a larger one
            const int m = std::uniform_int_distribution<int>(2, 16)(rng);
            const int p = std::uniform_int_distribution<int>(2, 24)(rng);
            pair.Load(m, RandomUses(rng, m, p), {0.5f});
            pair.Start(static_cast<std::uint32_t>(rng()), logPath);
        }
        pair.Load(machines, RandomUses(rng, machines, parts), RandomThresholds(rng));
        pair.Parameters(std::uniform_int_distribution<int>(1, 8)(rng),
                        std::uniform_int_distribution<int>(1, 4)(rng),
                        std::uniform_int_distribution<int>(1, 5)(rng));
        const auto seed = static_cast<std::uint32_t>(rng());
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
        // Uses a different seed, so groups, grids, logs or tabu entries left over from the earlier
        // run would show up as differences in the next one.
        if (rng() % 5 == 0) pair.Start(seed ^ 0x5A5Au, logPath);  // an earlier run on this matrix
        if (pair.Start(seed, logPath)) {
            ++completed;
            // The first cycle only replaces the starting "0.00" and the last one changes nothing,
            // so more than two cycles mean that the second cycle still improved the solution.
            if (pair.model.cycles > 2) ++withImprovement;
            seen.Add(pair.model.seen);
        }
        // Stops at the first run that differs, so its run number and seed are not buried under
        // later failures.
        if (::testing::Test::HasFailure()) return;
    }
    // The sample must exercise the cycles, not only the checks.
    EXPECT_GT(completed, 800);
    EXPECT_GT(withImprovement, 100);
    seen.ExpectAllSeen();
}

// Passes of both kinds in any order from incumbents with different numbers of cells and families
// (the repair may find no partner group), compared after every pass, tabu lists included.
TEST(SearchReference, PassesFromAnyIncumbentMatchThePlainModel) {
    std::mt19937 rng(777);
    Coverage seen;
    for (int trial = 0; trial < 1500; ++trial) {
        const int machines = std::uniform_int_distribution<int>(2, 10)(rng);
        const int parts = std::uniform_int_distribution<int>(2, 14)(rng);
        Twin pair;
        // The passes start from an incumbent dealt below and are called directly, so neither
        // thresholds nor the iteration count play a part.
        pair.Load(machines, RandomUses(rng, machines, parts), {});
        pair.Parameters(std::uniform_int_distribution<int>(1, 8)(rng),
                        std::uniform_int_distribution<int>(1, 4)(rng), 1);
        // A random incumbent: numbers dealt to k groups in a random order, no group left empty.
        auto deal = [&](int count) {
            std::vector<int> order(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                order[static_cast<std::size_t>(i)] = i + 1;
            std::shuffle(order.begin(), order.end(), rng);
            const int k = std::uniform_int_distribution<int>(1, std::min(count, 4))(rng);
            GroupList list;
            for (int g = 1; g <= k; ++g)
                AppendGroup(list, g);
            // The first k numbers go to one group each, which k <= count makes possible, and the
            // rest fall at random. Because the order was shuffled, members are not ascending as
            // they are in an initial solution.
            for (int i = 0; i < count; ++i)
                list.groups[static_cast<std::size_t>(
                                i < k ? i : static_cast<int>(rng() % static_cast<unsigned>(k)))]
                    .members.push_back(order[static_cast<std::size_t>(i)]);
            return list;
        };
        FormState& f = pair.form;
        Model& s = pair.model;
        f.BestCells = deal(machines);
        f.BestFamilies = deal(parts);
        f.GridTemp.Resize(machines + 1, parts + 1);
        f.GridFinal.Resize(machines + 1, parts + 1);
        f.GridTemp.SetCells(0, 0, "P＼M");
        // Start is not called here, so the state it would leave is built by hand. The layout must
        // be rendered before it is copied to GridFinal and before the efficacy is computed from
        // it.
        RenderCandidate(f, f.BestCells, f.BestFamilies);
        CopyGrid(f.GridTemp, f.GridFinal, machines, parts);
        f.EfficacyText = ComputeEfficacy(f.GridTemp, testing::GroupOf(f.BestFamilies, parts),
                                         testing::GroupOf(f.BestCells, machines));
        f.Lbl_Final.caption = "Efficacy:" + f.EfficacyText + "%";
        f.Mem_Debug.lines.clear();
        s.bestCells = ToModel(s, f.BestCells);
        s.bestFamilies = ToModel(s, f.BestFamilies);
        s.temp.assign(static_cast<std::size_t>(machines) + 1, Lines(static_cast<std::size_t>(parts) + 1));
        s.temp[0][0] = "P＼M";
        Render(s, s.bestCells, s.bestFamilies);
        s.fin = s.temp;
        s.eff = Efficacy(s.temp, GroupIds(s.bestFamilies, parts), GroupIds(s.bestCells, machines));
        s.lblFinal = "Efficacy:" + s.eff + "%";
        const auto seed = static_cast<std::uint32_t>(rng());
        f.random.Seed(seed);
        s.state = seed;
        SCOPED_TRACE("trial " + std::to_string(trial) + ", seed " + std::to_string(seed));
        // Checked before the first pass, so that a later failure can be blamed on a pass and not
        // on the setup.
        ASSERT_TRUE(SameState(s, f));
        for (int pass = 0; pass < 12; ++pass) {
            // Unlike in a run, the tabu lists are not cleared between passes, so entries of both
            // kinds build up over all twelve.
            const bool machinePass = rng() % 2 == 0;
            if (machinePass)
                MachineRelocationPass(f);
            else
                PartRelocationPass(f);
            Pass(s, machinePass);
            ASSERT_TRUE(SameState(s, f))
                << "after pass " << pass << (machinePass ? " (machines)" : " (parts)");
        }
        seen.Add(s.seen);
    }
    seen.ExpectAllSeen();
}

struct ReferenceCase {
    const char* file;
    std::vector<float> thresholds;
    int capacity, tenure, iterations;
    std::uint32_t seed;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// in failure messages.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.file << ", seed " << c.seed;
}

class SearchReferenceInstance : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(SearchReferenceInstance, StartMatchesThePlainModel) {
    const ReferenceCase& c = GetParam();
    std::ifstream in(testing::StandardInstance(c.file));
    ASSERT_TRUE(in) << c.file;
    std::string line;
    int machines = 0;
    testing::Members uses;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped. The first line left gives the numbers
        // of machines and parts, and each later one a machine followed by the parts it processes.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (machines == 0) {
            int parts = 0;
            fields >> machines >> parts;
            uses.assign(static_cast<std::size_t>(parts), {});
            continue;
        }
        int m = 0, p = 0;
        fields >> m;
        // The file lists parts by machine, but uses holds machines by part, so each entry is filed
        // under its part, counted from 0.
        while (fields >> p)
            uses[static_cast<std::size_t>(p) - 1].push_back(m);
    }
    testing::ScratchDir dir("cellform_reference");
    Twin pair;
    pair.Load(machines, uses, c.thresholds);
    pair.Parameters(c.capacity, c.tenure, c.iterations);
    EXPECT_TRUE(pair.Start(c.seed, (dir / "Debug.txt").string()));
    // A single cycle would mean that the efficacy was still "0.00" at its end, so this also checks
    // that the instance was really read and grouped.
    EXPECT_GT(pair.model.cycles, 1);
}

// Thresholds under which each run completes (equal numbers of initial families and cells).
INSTANTIATE_TEST_SUITE_P(
    Standard, SearchReferenceInstance,
    ::testing::Values(ReferenceCase{"5x7_King_Nakornchai(1982)[Figure-1a].txt", {0.5f}, 5, 3, 10, 1},
                      ReferenceCase{"10x10_Mosier_Taube(1985a).txt", {0.3f}, 4, 2, 5, 99},
                      ReferenceCase{"8x20_Chandrasekharan_Rajagopalan(1986a).txt", {0.5f}, 8, 1, 3, 12345},
                      ReferenceCase{"7x11_Boctor(1991)[Example-1].txt", {0.3f}, 2, 4, 1, 31},
                      ReferenceCase{"16x43_King(1980).txt", {0.5f}, 5, 3, 10, 7},
                      ReferenceCase{"20x35_Boe_Cheng(1991).txt", {0.3f}, 6, 2, 4, 555},
                      ReferenceCase{"40x100_Chandrasekharan_Rajagopalan(1987).txt", {0.81f}, 3, 4, 4, 2024}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, and the file
        // names contain brackets and dots, so the text goes through TestNameOf.
        return testing::TestNameOf(std::string(info.param.file) + " seed " + std::to_string(info.param.seed));
    });

}  // namespace
}  // namespace cellform
