// Editing the incidence matrix and the similarity table that follows every edit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "model/format.h"
#include "model/similarity.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::AllCells;

struct EditedForm {
    // Declared before the form because members are built in this order and the form's initialiser
    // uses the dialogs.
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    explicit EditedForm(int machines, int parts) { form.CreateMatrix(machines, parts); }
    // Sets entry (machine, part) to 1 the way the user does: select the cell, then "Assign to 1".
    void One(int machine, int part) {
        // Columns are machines and rows are parts, so the machine comes first. A failed ASSERT
        // returns from One only, not from the test that called it, and it needs One to return
        // void.
        ASSERT_TRUE(form.GridSource.Select(machine, part));
        form.Assignto11Click();
    }
    const std::string& Sim(int i, int j) const { return form.GridFamily.Cells(i, j); }
};

// The similarity of two parts computed from the texts of the source table, step by step.
std::string LiteralSimilarity(const TFrm_Main& w, int i, int j) {
    int both = 0, either = 0;
    // Each machine used by at least one of the two parts counts in either, and each used by both
    // counts in both. Reading the texts instead of the bits keeps this check independent of the
    // form's own computation.
    for (int m = 1; m <= w.MachineCount; ++m) {
        const bool a = w.GridSource.Cells(m, i) == "1";
        const bool b = w.GridSource.Cells(m, j) == "1";
        if (a || b) ++either;
        if (a && b) ++both;
    }
    // The division is done in double and then narrowed to float, because the narrowing decides
    // ties in the second decimal. Two parts without machines would divide by zero and count as 0.
    const float s = either == 0 ? 0.0f : static_cast<float>(static_cast<double>(both) / either);
    return FormatFloat2(s);
}

TEST(Similarity, TextsOfSharedOverUsedMachines) {
    struct Case {
        int both, either;
        const char* text;
    };
    // 1/8 and 5/8 are exact in binary, so 0.125 and 0.625 round up to 0.13 and 0.63. As floats
    // 13/40 and 7/40 lie just below 0.325 and 0.175, so they give 0.32 and 0.17.
    const Case cases[] = {{0, 0, "0.00"},   {1, 3, "0.33"},  {2, 3, "0.67"}, {1, 8, "0.13"}, {5, 8, "0.63"},
                          {13, 40, "0.32"}, {7, 40, "0.17"}, {2, 2, "1.00"}, {0, 5, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.both << "/" << c.either);
        EXPECT_EQ(HundredthsText(SimilarityHundredths(c.both, c.either)), c.text);
        // Part 1 uses machines 1..either, part 2 machines 1..both.
        EditedForm f(std::max(c.either, 2), 2);
        // Because both never exceeds either, part 2's machines are a subset of part 1's. The union
        // then has exactly either machines and the intersection exactly both.
        for (int m = 1; m <= c.either; ++m)
            f.One(m, 1);
        for (int m = 1; m <= c.both; ++m)
            f.One(m, 2);
        EXPECT_EQ(f.Sim(1, 2), c.text);
        EXPECT_EQ(f.Sim(2, 1), c.text);
    }
}

TEST(Similarity, HundredthsAreTheFormattedSinglePrecisionRatio) {
    std::string firstMismatch;
    // The sweep covers every ratio with a denominator up to 2000, about two million pairs. The
    // break leaves only the inner loop, so the outer condition also stops at the first mismatch,
    // and a failure prints one ratio.
    for (int either = 1; either <= 2000 && firstMismatch.empty(); ++either)
        for (int both = 0; both <= either; ++both) {
            const float s = static_cast<float>(static_cast<double>(both) / either);
            if (SimilarityHundredths(both, either) != RoundHundredths(s)) {
                firstMismatch = std::to_string(both) + "/" + std::to_string(either);
                break;
            }
        }
    EXPECT_EQ(firstMismatch, "");
}

TEST(Similarity, OverlapExampleAndExtremes) {
    EditedForm f(4, 5);
    f.One(1, 1), f.One(2, 1);  // part 1: machines 1, 2
    f.One(2, 2), f.One(3, 2);  // part 2: machines 2, 3
    f.One(1, 3), f.One(2, 3);  // part 3: same set as part 1
    f.One(4, 4);               // part 4: shares nothing; part 5: no machine
    // Parts 1 and 2 share machine 2 out of machines 1, 2 and 3, which gives 1/3.
    EXPECT_EQ(f.Sim(1, 2), "0.33");
    EXPECT_EQ(f.Sim(2, 1), "0.33");
    EXPECT_EQ(f.Sim(1, 3), "1.00");
    EXPECT_EQ(f.Sim(1, 4), "0.00");
    EXPECT_EQ(f.Sim(4, 5), "0.00");
    EXPECT_EQ(f.Sim(5, 5), "0.00");
}

TEST(Similarity, DiagonalStaysZeroWhateverTheMatrix) {
    EditedForm f(3, 3);
    for (int p = 1; p <= 3; ++p)
        for (int m = 1; m <= 3; ++m)
            f.One(m, p);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(f.Sim(p, p), "0.00");
    // All parts use all machines, so pairs off the diagonal reach 1.00 and the zeros above are not
    // just an empty table.
    EXPECT_EQ(f.Sim(1, 3), "1.00");
}

TEST(Editing, ToggleTwiceRestoresMatrixAndSimilarities) {
    EditedForm f(3, 3);
    f.One(1, 1), f.One(2, 2), f.One(1, 3);
    const auto source = AllCells(f.form.GridSource);
    const auto family = AllCells(f.form.GridFamily);
    ASSERT_TRUE(f.form.GridSource.Select(2, 1));
    f.form.GridSourceDblClick();
    EXPECT_EQ(f.form.GridSource.Cells(2, 1), "1");
    // Part 1 now has machines 1 and 2 and part 2 has machine 2, so they share one of two.
    EXPECT_EQ(f.Sim(1, 2), "0.50");
    f.form.GridSourceDblClick();
    EXPECT_EQ(AllCells(f.form.GridSource), source);
    EXPECT_EQ(AllCells(f.form.GridFamily), family);
}

TEST(Editing, AssignWritesWhateverTheCellHeld) {
    EditedForm f(2, 2);
    f.One(1, 1), f.One(1, 2);
    f.One(1, 2);  // already 1
    EXPECT_EQ(f.form.GridSource.Cells(1, 2), "1");
    EXPECT_EQ(f.Sim(1, 2), "1.00");
    // The last call of One left machine 1, part 2 selected, and this command writes 0 there. The
    // second call below finds a 0 and must leave it, which a toggle would not.
    f.form.Assign1Click();
    EXPECT_EQ(f.form.GridSource.Cells(1, 2), "0");
    EXPECT_EQ(f.Sim(1, 2), "0.00");
    f.form.Assign1Click();
    EXPECT_EQ(f.form.GridSource.Cells(1, 2), "0");
}

TEST(Editing, ClearZeroesTheMatrixAndRecomputesTheSimilarities) {
    EditedForm f(3, 3);
    f.One(1, 1), f.One(1, 2), f.One(2, 3), f.One(3, 3);
    ASSERT_EQ(f.Sim(1, 2), "1.00");
    f.form.Clear1Click();
    for (int p = 1; p <= 3; ++p) {
        for (int m = 1; m <= 3; ++m)
            EXPECT_EQ(f.form.GridSource.Cells(m, p), "0");
        for (int q = 1; q <= 3; ++q)
            EXPECT_EQ(f.Sim(q, p), "0.00");
    }
    EXPECT_EQ(f.form.GridSource.Cells(1, 0), "M1");
    EXPECT_EQ(f.form.GridSource.Cells(0, 1), "P1");
    f.One(3, 1), f.One(3, 2);  // the bits were cleared with the texts
    EXPECT_EQ(f.Sim(1, 2), "1.00");
    // Bits left over from before the clear would give part 1 machines 1 and 3 and part 3 machines
    // 2 and 3, so this would read 0.33.
    EXPECT_EQ(f.Sim(1, 3), "0.00");
}

TEST(Editing, DoubleClickAfterAHeaderClickTogglesTheCellSelectedBefore) {
    EditedForm f(3, 3);
    ASSERT_TRUE(f.form.GridSource.Select(2, 3));
    // Select refuses header cells and keeps the earlier selection, so the double-click still acts
    // on machine 2, part 3.
    EXPECT_FALSE(f.form.GridSource.Select(0, 1));
    EXPECT_FALSE(f.form.GridSource.Select(1, 0));
    f.form.GridSourceDblClick();
    EXPECT_EQ(f.form.GridSource.Cells(2, 3), "1");
    EXPECT_EQ(f.form.GridSource.Cells(0, 1), "P1");
    EXPECT_EQ(f.form.GridSource.Cells(1, 0), "M1");
}

TEST(Editing, CommandsBeforeTheFirstMatrixDoNothing) {
    ScriptedDialogs d;
    TFrm_Main w(d);
    w.GridSourceDblClick();
    w.Assign1Click();
    w.Assignto11Click();
    w.Clear1Click();
    // A grid without a matrix is one blank cell, and none of the four commands may resize or fill
    // it.
    EXPECT_EQ(w.GridSource.ColCount() * w.GridSource.RowCount(), 1);
    EXPECT_EQ(w.GridSource.Cells(0, 0), "");
}

TEST(Similarity, MatchesTheTextReadingComputationOnRandomMatrices) {
    struct Case {
        int machines, parts;
        double density;
    };
    // The machine counts include 63, 64, 65, 128 and 129, the sizes around multiples of 64, and
    // the densities run from sparse to nearly full.
    const Case cases[] = {{2, 2, 0.5},    {5, 7, 0.4},    {63, 20, 0.2},   {64, 20, 0.5},  {65, 30, 0.3},
                          {128, 25, 0.1}, {129, 40, 0.6}, {300, 30, 0.05}, {200, 12, 0.95}};
    // The fixed seed makes a failing matrix come back on the next run with the same standard
    // library.
    std::mt19937 rng(20240601);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.machines << " machines, " << c.parts << " parts");
        EditedForm f(c.machines, c.parts);
        std::bernoulli_distribution one(c.density);
        for (int p = 1; p <= c.parts; ++p)
            for (int m = 1; m <= c.machines; ++m)
                if (one(rng)) f.form.SetSourceEntry(m, p, true);
        // Finish with a double-click somewhere, which recomputes the whole table.
        std::uniform_int_distribution<int> machine(1, c.machines), part(1, c.parts);
        ASSERT_TRUE(f.form.GridSource.Select(machine(rng), part(rng)));
        f.form.GridSourceDblClick();
        // The diagonal is expected separately, because LiteralSimilarity would give 1.00 for a
        // part compared with itself whenever it uses a machine.
        for (int i = 1; i <= c.parts; ++i)
            for (int j = 1; j <= c.parts; ++j)
                ASSERT_EQ(f.Sim(i, j), i == j ? "0.00" : LiteralSimilarity(f.form, i, j)) << i << "," << j;
    }
}

}  // namespace
}  // namespace cellform
