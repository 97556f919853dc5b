/*
 * Checks how a search gets its first solution: part families from the similarity table and the
 * thresholds, then machine cells from those families and the matrix. BuildInitialFamilies fills
 * BestFamilies, List_Part and column 0 of GridFS and returns the family of each part;
 * BuildInitialCells takes that result and fills BestCells, List_Cell, the rest of GridFS and the
 * efficacy texts. The fixture can set similarities or families directly, so either step can be
 * tested alone, and the last test runs both in order. Group lists stay in the form between calls,
 * so tests that build more than once empty them first.
 */
#include "search/initial_solution.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::Ids;
using testing::Members;
using testing::MembersOf;

// The similarity of parts k and j, as the text the table holds.
struct Similarity {
    int k, j;
    const char* text;
};

class InitialSolution : public ::testing::Test {
  protected:
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    void Create(int machines, int parts) {
        form.CreateMatrix(machines, parts);
        // Column 0 and row 0 hold the headings, hence one more column than machines and one more
        // row than parts.
        form.GridFS.Resize(machines + 1, parts + 1);
        form.GridFS.SetCells(0, 0, "P＼M");
    }
    // Writes similarity texts directly, both halves of the table.
    void SetSimilarities(const std::vector<Similarity>& values) {
        for (const Similarity& s : values) {
            // The table is symmetric, so both orders of the pair get the same text.
            form.GridFamily.SetCells(s.k, s.j, s.text);
            form.GridFamily.SetCells(s.j, s.k, s.text);
        }
    }
    // Entries (machine, part) set to 1, then the similarities recomputed.
    void SetEntries(const std::vector<std::pair<int, int>>& ones) {
        for (auto [m, p] : ones)
            form.SetSourceEntry(m, p, true);
        form.RecomputeSimilarity();
    }
    // The part numbers in the order of the layout's rows.
    std::vector<std::string> Column0() const {
        std::vector<std::string> out;
        for (int r = 1; r <= form.PartCount; ++r)
            out.push_back(form.GridFS.Cells(0, r));
        return out;
    }
    // The machine numbers in the order of the layout's columns.
    std::vector<std::string> Row0() const {
        std::vector<std::string> out;
        for (int c = 1; c <= form.MachineCount; ++c)
            out.push_back(form.GridFS.Cells(c, 0));
        return out;
    }
    // Families given directly, as BuildInitialFamilies would leave them (column 0 included).
    GroupOfArray SetFamilies(const Members& families) {
        // Indexed by part number, so element 0 is unused and stays 0. Family numbers start at 1.
        GroupOfArray familyOf(static_cast<std::size_t>(form.PartCount) + 1, 0);
        int row = 0;
        for (std::size_t g = 0; g < families.size(); ++g) {
            // The family is appended before its members, which are added by its number.
            AppendGroup(form.BestFamilies, static_cast<int>(g) + 1);
            for (int p : families[g]) {
                AddMember(form.BestFamilies, static_cast<int>(g) + 1, p);
                familyOf[static_cast<std::size_t>(p)] = static_cast<int>(g) + 1;
                // The row runs on across the families, so column 0 lists the parts family by
                // family: {{1, 3}, {2}} gives 1, 3, 2.
                form.GridFS.SetCells(0, ++row, std::to_string(p));
            }
        }
        return familyOf;
    }
};

TEST_F(InitialSolution, FourPartFamilies) {
    Create(2, 4);
    InsertThreshold(form.ProductThresholds, 0.5f);
    // The threshold makes two bands. In the upper one 0.80 founds family 1 and 0.60 brings part 3
    // into it. Part 4 is tied to them only by 0.40 and 0.30, in the lower band, where a family of
    // the upper band takes no more parts, so it ends alone.
    SetSimilarities({{1, 2, "0.80"}, {2, 3, "0.60"}, {3, 4, "0.40"}, {1, 4, "0.30"}});
    const GroupOfArray familyOf = BuildInitialFamilies(form);
    EXPECT_EQ(MembersOf(form.BestFamilies), (Members{{1, 2, 3}, {4}}));
    EXPECT_EQ(Ids(form.BestFamilies), (std::vector<int>{1, 2}));
    EXPECT_EQ(familyOf, (GroupOfArray{0, 1, 1, 1, 2}));
    EXPECT_EQ(form.List_Part.items, (std::vector<std::string>{"1 : (1, 2, 3)", "2 : (4)"}));
    EXPECT_EQ(Column0(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(InitialSolution, FivePartFamilies) {
    Create(2, 5);
    InsertThreshold(form.ProductThresholds, 0.5f);
    // Parts 3 and 4 are closer than 4 and 5, but family 1 was founded in the upper band and is
    // closed to part 4. In the lower band the pair 4, 5 therefore founds family 2.
    SetSimilarities({{1, 2, "0.80"}, {2, 3, "0.60"}, {3, 4, "0.30"}, {1, 4, "0.30"}, {4, 5, "0.20"}});
    BuildInitialFamilies(form);
    EXPECT_EQ(MembersOf(form.BestFamilies), (Members{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(form.List_Part.items, (std::vector<std::string>{"1 : (1, 2, 3)", "2 : (4, 5)"}));
}

TEST_F(InitialSolution, UniformSimilaritiesGiveOneFamily) {
    // With equal similarities the pairs all fall into one band, the lowest for 0.00 and the
    // highest for 1.00. A family can grow within its own band, so it takes in every part.
    for (const char* text : {"0.00", "1.00"}) {
        SCOPED_TRACE(text);
        Create(2, 5);
        ResetThresholds(form.ProductThresholds);
        InsertThreshold(form.ProductThresholds, 0.8f);
        InsertThreshold(form.ProductThresholds, 0.5f);
        // The form is used again in each round, so the families of the round before are dropped.
        form.BestFamilies = {};
        for (int k = 1; k < 5; ++k) {
            for (int j = k + 1; j <= 5; ++j)
                SetSimilarities({{k, j, text}});
        }
        EXPECT_EQ(BuildInitialFamilies(form), (GroupOfArray{0, 1, 1, 1, 1, 1}));
        EXPECT_EQ(MembersOf(form.BestFamilies), (Members{{1, 2, 3, 4, 5}}));
    }
}

// A pair acts in the highest band that contains its text; thresholds act through their "0.00" text.
TEST_F(InitialSolution, SimilarityAtABandBound) {
    struct Case {
        const char* similarity;
        float threshold;
        Members families;
    };
    const Case cases[] = {
        {"0.50", 0.5f, {{1, 2}, {3}}},    // equal to the threshold: acts in the upper band
        {"0.49", 0.5f, {{1, 2, 3}}},      // below: the pair founds a family in the lower band
        {"0.56", 0.555f, {{1, 2}, {3}}},  // 0.555 bounds its bands at 0.56
        {"0.55", 0.555f, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.similarity);
        Create(2, 3);
        ResetThresholds(form.ProductThresholds);
        InsertThreshold(form.ProductThresholds, c.threshold);
        form.BestFamilies = {};
        // Part 3 shows in which band the pair acted. It stays alone when the pair founded its
        // family in the upper band, and joins when the family was founded in the lower one.
        SetSimilarities({{1, 2, c.similarity}});
        BuildInitialFamilies(form);
        EXPECT_EQ(MembersOf(form.BestFamilies), c.families);
    }
}

TEST_F(InitialSolution, FamiliesListedInAscendingPartOrder) {
    Create(2, 4);
    InsertThreshold(form.ProductThresholds, 0.5f);
    SetSimilarities({{2, 4, "0.90"}, {1, 3, "0.80"}});
    // Family numbers follow the ranking, not the part numbers: the pair 2, 4 has the higher
    // similarity and founds family 1, so part 1 is in family 2.
    EXPECT_EQ(BuildInitialFamilies(form), (GroupOfArray{0, 2, 1, 2, 1}));
    EXPECT_EQ(form.List_Part.items, (std::vector<std::string>{"1 : (2, 4)", "2 : (1, 3)"}));
    EXPECT_EQ(Column0(), (std::vector<std::string>{"2", "4", "1", "3"}));
}

// The bulk ranking gives exactly the order of inserting the pairs one at a time; "0.5" and "0.50"
// are equal weights.
TEST_F(InitialSolution, PairRankingEqualsOneAtATime) {
    // Thirty parts give 435 pairs but only seven texts, so many weights are equal and the order
    // among ties is tested as well.
    const int parts = 30;
    Create(2, parts);
    const char* texts[] = {"0.00", "0.50", "0.5", "1.00", "0.25", "0.75", "0.10"};
    RankList expected;
    unsigned state = 7;
    for (int k = 1; k < parts; ++k) {
        for (int j = k + 1; j <= parts; ++j) {
            // A fixed start makes the sequence the same on every run, and unsigned overflow wraps
            // by definition. The text is chosen from the higher bits because the low bits of such
            // a generator repeat quickly.
            state = state * 1103515245u + 12345u;
            const char* text = texts[(state >> 16) % 7];
            form.GridFamily.SetCells(k, j, text);
            // The larger part number goes first, and the pairs are inserted in the order of the
            // two loops, which matters for ties.
            RankBySimilarity(expected, j, k, std::stod(text));
        }
    }
    const std::vector<RankNode> ranked = RankPairsBySimilarity(form.GridFamily, parts);
    ASSERT_EQ(ranked.size(), expected.nodes.size());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        ASSERT_EQ(ranked[i].key, expected.nodes[i].key) << i;
        ASSERT_EQ(ranked[i].index, expected.nodes[i].index) << i;
        ASSERT_EQ(ranked[i].weight, expected.nodes[i].weight) << i;
    }
}

TEST_F(InitialSolution, CellsOfTheFiveMachineExample) {
    Create(5, 4);
    // The share of a cell is 5 machines over 2 families, rounded up to 3. Cell 1 takes machines 1
    // to 3 and cell 2 the remaining two. The blocks hold all 8 ones and 3 voids, so the efficacy
    // is 8 / (8 + 3) = 72.73%.
    SetEntries({{1, 1}, {2, 1}, {1, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 4}});
    const GroupOfArray familyOf = SetFamilies({{1, 2, 3}, {4}});
    const GroupOfArray cellOf = BuildInitialCells(form, familyOf);
    EXPECT_EQ(cellOf, (GroupOfArray{0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(MembersOf(form.BestCells), (Members{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(form.List_Cell.items, (std::vector<std::string>{"1 : (1, 2, 3)", "2 : (4, 5)"}));
    EXPECT_EQ(Row0(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(form.EfficacyText, "72.73");
    EXPECT_EQ(form.Label2.caption, "Efficacy:72.73%");
    // Machines and parts keep their natural order in this solution, so the layout must equal the
    // source matrix entry by entry.
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(form.GridFS.Cells(c, r), form.GridSource.Cells(c, r)) << c << "," << r;
    }
}

TEST_F(InitialSolution, ZeroCountMachinesFillTheShare) {
    Create(4, 2);
    // Family 1 uses machine 3 only, but the share is two. Machine 1, the lowest of those with no
    // entry in the family, fills the cell; machines 2 and 4 are left for family 2. Within a cell
    // the machines are listed in ascending order.
    SetEntries({{3, 1}, {1, 2}, {2, 2}, {4, 2}});
    const GroupOfArray familyOf = SetFamilies({{1}, {2}});
    EXPECT_EQ(BuildInitialCells(form, familyOf), (GroupOfArray{0, 1, 2, 1, 2}));
    EXPECT_EQ(form.List_Cell.items, (std::vector<std::string>{"1 : (1, 3)", "2 : (2, 4)"}));
    EXPECT_EQ(Row0(), (std::vector<std::string>{"1", "3", "2", "4"}));
    // Column 2 holds machine 3, row 1 part 1.
    EXPECT_EQ(form.GridFS.Cells(2, 1), "1");
    EXPECT_EQ(form.GridFS.Cells(1, 1), "0");
}

// Shares of an all-zero matrix: each family takes the next machines in ascending order.
TEST_F(InitialSolution, Shares) {
    struct Case {
        int machines, families;
        Members cells;
    };
    // The share is machines over families, rounded up, and later families get what is left. For 7
    // and 3 it is 3, giving 3, 3 and 1; for 4 and 3 it is 2, so the third family gets no cell.
    const Case cases[] = {
        {5, 1, {{1, 2, 3, 4, 5}}},
        {6, 3, {{1, 2}, {3, 4}, {5, 6}}},
        {7, 3, {{1, 2, 3}, {4, 5, 6}, {7}}},
        {4, 3, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.machines) + " machines, " + std::to_string(c.families) + " families");
        Create(c.machines, c.families);
        form.BestFamilies = {};
        form.BestCells = {};
        Members families;
        for (int f = 1; f <= c.families; ++f)
            families.push_back({f});
        BuildInitialCells(form, SetFamilies(families));
        EXPECT_EQ(MembersOf(form.BestCells), c.cells);
    }
}

// Four machines and three families: two cells; the family without a cell counts its 1-entries as
// exceptional, and the efficacy of this layout is still shown.
TEST_F(InitialSolution, FamilyLeftWithoutACell) {
    Create(4, 3);
    // The blocks hold four of the five ones without a void. Machine 1's entry for part 3 lies
    // outside them, so the efficacy is (5 - 1) / (5 + 0) = 80.00%.
    SetEntries({{1, 1}, {2, 1}, {3, 2}, {4, 2}, {1, 3}});
    const GroupOfArray cellOf = BuildInitialCells(form, SetFamilies({{1}, {2}, {3}}));
    EXPECT_EQ(cellOf, (GroupOfArray{0, 1, 1, 2, 2}));
    EXPECT_EQ(CountGroups(form.BestCells), 2);
    EXPECT_EQ(form.EfficacyText, "80.00");
    EXPECT_EQ(form.Label2.caption, "Efficacy:80.00%");
}

// From the matrix: similarities 0.33 among parts 1..3 and 0.00 to part 4, threshold 0.30.
TEST_F(InitialSolution, WholeInitialSolutionFromTheMatrix) {
    Create(5, 4);
    SetEntries({{1, 1}, {2, 1}, {1, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 4}});
    // Each two of parts 1 to 3 share one of the three machines they use together, which gives
    // 0.33. That is above the threshold, so the three form a family in the upper band and part 4
    // is left for the lower one.
    InsertThreshold(form.ProductThresholds, 0.3f);
    const GroupOfArray familyOf = BuildInitialFamilies(form);
    EXPECT_EQ(familyOf, (GroupOfArray{0, 1, 1, 1, 2}));
    BuildInitialCells(form, familyOf);
    EXPECT_EQ(form.GridFS.Cells(0, 0), "P＼M");
    EXPECT_EQ(form.List_Part.items, (std::vector<std::string>{"1 : (1, 2, 3)", "2 : (4)"}));
    EXPECT_EQ(form.List_Cell.items, (std::vector<std::string>{"1 : (1, 2, 3)", "2 : (4, 5)"}));
    EXPECT_EQ(form.EfficacyText, "72.73");
}

}  // namespace
}  // namespace cellform
