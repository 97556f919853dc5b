// Start-up state of the window and the New matrix command.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"

namespace cellform {
namespace {

using Answers = std::vector<std::optional<std::string>>;

// The dialogs are declared before the form because members are built in declaration order and the
// form's constructor takes them.
struct NewMatrixForm {
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};

    void NewMatrix(const Answers& answers) {
        // The script is replaced, not extended, so answers left over from an earlier command
        // cannot reach this one. An empty optional stands for Cancel.
        dialogs.answers.assign(answers.begin(), answers.end());
        // The handler runs inside Dispatch, as a menu command would. A failed conversion is then
        // expected in dialogs.errors and does not reach the test as an exception.
        form.Dispatch([this] { form.N3Click(); });
    }
};

TEST(StartUp, ControlsAndProgramStateHoldTheirInitialValues) {
    NewMatrixForm f;
    const TFrm_Main& w = f.form;
    EXPECT_EQ(w.MachineCount, 0);
    EXPECT_EQ(w.PartCount, 0);
    EXPECT_EQ(w.EfficacyText, "");
    EXPECT_TRUE(ThresholdsEmpty(w.ProductThresholds));
    // The bounds 1.0 and 0.0 are present from the start but are not counted: the list counts as
    // empty and its count is 0 although it holds two values.
    EXPECT_EQ(w.ProductThresholds.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(w.MachineThresholds.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(w.ProductThresholds.count, 0);

    // Rows refer to the live controls instead of copying them, so the form has to outlive the
    // table.
    struct Row {
        const char* name;
        const Control& control;
        const char* caption;
        bool visible;
    };
    const Row rows[] = {
        {"Frm_Main", w.Frm_Main, "Frm_Main", true},
        {"Lbl_Source", w.Lbl_Source, "", true},
        {"Label2", w.Label2, "", true},
        {"Label3", w.Label3, "初始解", false},
        {"Lbl_parts", w.Lbl_parts, "PARTS", false},
        {"Lbl_cells", w.Lbl_cells, "CELLS", false},
        {"GroupBox3", w.GroupBox3, "Control Panel", true},
        {"GroupBox1", w.GroupBox1, "Products門檻值", true},
        {"GroupBox2", w.GroupBox2, "Machines門檻值", false},
        {"Btn_add1", w.Btn_add1, "ADD", true},
        {"Btn_reset1", w.Btn_reset1, "CLEAN", true},
        {"Label4", w.Label4, "候選名單容量", true},
        {"Edit_Capacity", w.Edit_Capacity, "5", true},
        {"Label5", w.Label5, "Tabu限制次數", true},
        {"Edit_TabuTimes", w.Edit_TabuTimes, "3", true},
        {"Label6", w.Label6, "Iteration參數", true},
        {"Edit_Iteration", w.Edit_Iteration, "10", true},
        {"Btn_FirstSol", w.Btn_FirstSol, "開始", false},
        {"GroupFinal", w.GroupFinal, "最終解", false},
        {"Lbl_Final", w.Lbl_Final, "", true},
        {"Label7", w.Label7, "PARTS", true},
        {"Label8", w.Label8, "CELLS", true},
        {"Label9", w.Label9, "花費時間：", true},
        {"Lbl_SpTime", w.Lbl_SpTime, "", true},
        {"Shp_Msg_OK", w.Shp_Msg_OK, "", false},
        {"Lbl_Msg_Text", w.Lbl_Msg_Text, "Lbl_Msg_Text", true},
        {"N1", w.N1, "程式", true},
        {"N3", w.N3, "新的矩陣", true},
        {"N2", w.N2, "結束", true},
        {"Assign1", w.Assign1, "Assign to 0", true},
        {"Assignto11", w.Assignto11, "Assign to 1", true},
        {"Clear1", w.Clear1, "Clear", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.control.caption, r.caption);
        EXPECT_EQ(r.control.visible, r.visible);
        EXPECT_TRUE(r.control.enabled);
    }
    for (const Table* t :
         {&w.GridSource, &w.GridFamily, &w.GridMachine, &w.GridFS, &w.GridTemp, &w.GridFinal}) {
        EXPECT_FALSE(t->visible);
        // Both counts stay at 1 or more even for an unsized table, so a product of 1 means one
        // column and one row.
        EXPECT_EQ(t->ColCount() * t->RowCount(), 1);
        EXPECT_EQ(t->Cells(0, 0), "");
    }
    EXPECT_FALSE(w.List_Part.visible);
    EXPECT_FALSE(w.List_Cell.visible);
    EXPECT_TRUE(w.List_FinalPart.items.empty());
    EXPECT_EQ(w.Mem_Debug.lines, std::vector<std::string>{"Mem_Debug"});
    EXPECT_EQ(w.Mem_Debug.scrollBars, ScrollBars::Both);
    EXPECT_EQ(w.Mem_Pth.lines, std::vector<std::string>{"{NULL}"});
    EXPECT_EQ(w.Mem_Mth.lines, std::vector<std::string>{"{NULL}"});
    EXPECT_TRUE(w.Mem_Pth.readOnly);
    EXPECT_EQ(w.Mem_Pth.scrollBars, ScrollBars::None);
    EXPECT_EQ(w.Lbl_Msg_OK.caption, "確定");
}

// Every header and body cell of both tables for a matrix of these counts.
void ExpectFreshMatrix(const TFrm_Main& w, int machines, int parts) {
    // Sizes are asserted before the cells are read. A fatal failure returns from this helper
    // alone: the loops below are skipped, but the calling test carries on.
    ASSERT_EQ(w.MachineCount, machines);
    ASSERT_EQ(w.PartCount, parts);
    ASSERT_EQ(w.GridSource.ColCount(), machines + 1);
    ASSERT_EQ(w.GridSource.RowCount(), parts + 1);
    // The family table is parts by parts and does not depend on the machine count. With 3 machines
    // and 4 parts the source table has 4 columns and 5 rows, the family table 5 and 5, headers
    // included.
    ASSERT_EQ(w.GridFamily.ColCount(), parts + 1);
    ASSERT_EQ(w.GridFamily.RowCount(), parts + 1);
    EXPECT_EQ(w.GridSource.Cells(0, 0), "");
    EXPECT_EQ(w.GridFamily.Cells(0, 0), "");
    for (int m = 1; m <= machines; ++m)
        EXPECT_EQ(w.GridSource.Cells(m, 0), "M" + std::to_string(m));
    for (int p = 1; p <= parts; ++p) {
        const std::string label = "P" + std::to_string(p);
        EXPECT_EQ(w.GridSource.Cells(0, p), label);
        EXPECT_EQ(w.GridFamily.Cells(0, p), label);
        EXPECT_EQ(w.GridFamily.Cells(p, 0), label);
        // Cells are asserted, not merely expected, so a wrong table stops at its first bad cell
        // instead of reporting up to thousands of them.
        for (int m = 1; m <= machines; ++m)
            ASSERT_EQ(w.GridSource.Cells(m, p), "0") << m << "," << p;
        // The diagonal is included: a part's similarity to itself also reads "0.00" in a fresh
        // matrix.
        for (int q = 1; q <= parts; ++q)
            ASSERT_EQ(w.GridFamily.Cells(q, p), "0.00") << q << "," << p;
    }
    EXPECT_EQ(w.Lbl_Source.caption, "Source Matrix(Machines = " + std::to_string(machines) +
                                        ",Products = " + std::to_string(parts) + ")");
}

TEST(NewMatrix, CancellingBothDialogsGivesFiveByFive) {
    NewMatrixForm f;
    // No matrix exists yet, so each Cancel counts as the initial text "5" shown in its dialog.
    f.NewMatrix({std::nullopt, std::nullopt});
    ASSERT_EQ(f.dialogs.prompts.size(), 2u);
    EXPECT_EQ(f.dialogs.prompts[0].title, "請輸入");
    EXPECT_EQ(f.dialogs.prompts[0].prompt, "機器數量");
    EXPECT_EQ(f.dialogs.prompts[0].initial, "5");
    EXPECT_EQ(f.dialogs.prompts[1].title, "請輸入");
    EXPECT_EQ(f.dialogs.prompts[1].prompt, "產品數量");
    EXPECT_EQ(f.dialogs.prompts[1].initial, "5");
    EXPECT_TRUE(f.dialogs.messages.empty());
    ExpectFreshMatrix(f.form, 5, 5);
    EXPECT_EQ(f.form.Lbl_Source.caption, "Source Matrix(Machines = 5,Products = 5)");
}

TEST(NewMatrix, ShowsTheProblemViewAndHidesTheInitialSolution) {
    NewMatrixForm f;
    TFrm_Main& w = f.form;
    // The controls of a solution view are switched on by hand, since most of them start hidden and
    // the command's hiding would otherwise go unseen.
    for (Control* c : {&w.Label3, &w.Lbl_parts, &w.Lbl_cells, &w.GroupFinal})
        c->visible = true;
    w.GridFS.visible = w.List_Part.visible = w.List_Cell.visible = w.GridFinal.visible = true;
    // The button starts enabled, so it is disabled here to show that the command makes it visible
    // without enabling it again.
    w.Btn_FirstSol.enabled = false;
    w.Label2.caption = "Efficacy:50.00%";
    f.NewMatrix({"3", "4"});
    ExpectFreshMatrix(w, 3, 4);
    EXPECT_EQ(w.Lbl_Source.caption, "Source Matrix(Machines = 3,Products = 4)");
    EXPECT_TRUE(w.GridSource.visible);
    EXPECT_TRUE(w.GridFamily.visible);
    EXPECT_TRUE(w.Btn_FirstSol.visible);
    EXPECT_FALSE(w.Btn_FirstSol.enabled);  // the parameter check alone governs it
    for (const Control* c : {&w.Label3, &w.Lbl_parts, &w.Lbl_cells, &w.GroupFinal})
        EXPECT_FALSE(c->visible);
    EXPECT_FALSE(w.GridFS.visible);
    EXPECT_FALSE(w.List_Part.visible);
    EXPECT_FALSE(w.List_Cell.visible);
    EXPECT_TRUE(w.GridFinal.visible);  // inside the hidden group, untouched
    EXPECT_EQ(w.Label2.caption, "");   // no efficacy of an earlier matrix stays on screen
    EXPECT_TRUE(w.Label2.visible);
}

TEST(NewMatrix, LeavesThresholdsParametersAndResultsAsTheyWere) {
    NewMatrixForm f;
    TFrm_Main& w = f.form;
    // The state below is set by hand to values that a return to the start-up state would wipe out,
    // such as a capacity of 7 where the form starts with 5. The command may replace the matrix and
    // its two tables but must leave these alone.
    InsertThreshold(w.ProductThresholds, 0.5f);
    w.Mem_Pth.lines = {" {0.50 }"};
    w.Edit_Capacity.caption = "7";
    w.EfficacyText = "42.00";
    w.Lbl_Final.caption = "Efficacy:42.00%";
    w.Lbl_SpTime.caption = "1.234";
    w.List_Part.AddItem("1 : (1, 2)");
    w.Mem_Debug.lines = {"log"};
    w.GridFS.Resize(3, 3);
    w.GridFS.SetCells(0, 0, "P＼M");
    AppendGroup(w.BestFamilies, 1);
    f.NewMatrix({"2", "2"});
    ExpectFreshMatrix(w, 2, 2);
    EXPECT_EQ(w.ProductThresholds.count, 1);
    EXPECT_EQ(w.Mem_Pth.lines, std::vector<std::string>{" {0.50 }"});
    EXPECT_EQ(w.Edit_Capacity.caption, "7");
    EXPECT_EQ(w.EfficacyText, "42.00");
    EXPECT_EQ(w.Lbl_Final.caption, "Efficacy:42.00%");
    EXPECT_EQ(w.Lbl_SpTime.caption, "1.234");
    EXPECT_EQ(w.List_Part.items.size(), 1u);
    EXPECT_EQ(w.Mem_Debug.lines, std::vector<std::string>{"log"});
    EXPECT_EQ(w.GridFS.Cells(0, 0), "P＼M");
    EXPECT_EQ(CountGroups(w.BestFamilies), 1);
}

TEST(NewMatrix, AcceptedCounts) {
    struct Case {
        Answers answers;
        int machines, parts;
    };
    // Leading blanks and leading zeros are accepted, and 2 and 2000 are the smallest and largest
    // counts. In the last row Cancel on the first count gives 5 while the second is still asked
    // for, which makes a 5 x 2 matrix.
    const Case cases[] = {
        {{"2", "2"}, 2, 2},       {{" 3", "  4"}, 3, 4},       {{"007", "10"}, 7, 10},
        {{"2000", "2"}, 2000, 2}, {{std::nullopt, "2"}, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.machines << "x" << c.parts);
        NewMatrixForm f;
        f.NewMatrix(c.answers);
        EXPECT_TRUE(f.dialogs.messages.empty());
        EXPECT_TRUE(f.dialogs.errors.empty());
        ExpectFreshMatrix(f.form, c.machines, c.parts);
    }
}

TEST(NewMatrix, RefusedAnswersChangeNothing) {
    const std::string notInteger = "輸入格式不符，請輸入整數！";
    const std::string belowTwo = "請輸入至少大於2的整數";
    const std::string aboveMax = "請輸入不大於2000的整數";
    struct Case {
        Answers answers;
        std::string message;  // the one message box, or empty
        std::string error;    // the one error box, or empty
        // A refused machine count ends the command at once, so the part count is asked for only
        // after a valid first answer.
        std::size_t asked;
    };
    // The text test comes first, then the conversion, then the range. "-3" fails on its minus sign
    // and is reported as not an integer, not as too small. "5 " and "2147483648" pass the text
    // test and fail in the conversion, so they end in the error box and not in a message box.
    const Case cases[] = {
        {{"abc"}, notInteger, "", 1},
        {{""}, notInteger, "", 1},
        {{"-3"}, notInteger, "", 1},
        {{"1"}, belowTwo, "", 1},
        {{"0"}, belowTwo, "", 1},
        {{"2001"}, aboveMax, "", 1},
        {{"5 "}, "", "'5 ' is not a valid integer value.", 1},
        {{"2147483648"}, "", "'2147483648' is not a valid integer value.", 1},
        {{"\t6"}, "", "'\t6' is not a valid integer value.", 1},
        {{"4", "x"}, notInteger, "", 2},
        {{"4", "1"}, belowTwo, "", 2},
        {{"4", "99999"}, aboveMax, "", 2},
        {{"4", "5 "}, "", "'5 ' is not a valid integer value.", 2},
    };
    for (const Case& c : cases) {
        // Taking the last answer is valid because each row has at least one answer and none of
        // them is Cancel.
        SCOPED_TRACE(::testing::Message() << "answers " << c.answers.size() << ": " << *c.answers.back());
        NewMatrixForm f;
        TFrm_Main& w = f.form;
        // A matrix with entries is loaded first so that a partial change would be visible. Parts 3
        // and 4 both use machine 2 and nothing else, which makes their similarity 1.00.
        f.NewMatrix({"3", "4"});
        w.GridSource.Select(2, 3);
        w.Assignto11Click();
        w.GridSource.Select(2, 4);
        w.Assignto11Click();
        // The two prompts of the set-up command are dropped so that the count below covers the
        // refused command alone.
        f.dialogs.prompts.clear();
        f.NewMatrix(c.answers);
        EXPECT_EQ(f.dialogs.prompts.size(), c.asked);
        EXPECT_EQ(f.dialogs.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(f.dialogs.errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(w.MachineCount, 3);
        EXPECT_EQ(w.PartCount, 4);
        EXPECT_EQ(w.Lbl_Source.caption, "Source Matrix(Machines = 3,Products = 4)");
        EXPECT_EQ(w.GridSource.ColCount(), 4);
        EXPECT_EQ(w.GridSource.RowCount(), 5);
        EXPECT_EQ(w.GridFamily.ColCount(), 5);
        EXPECT_EQ(w.GridSource.Cells(2, 3), "1");
        // The similarity is checked on both sides of the diagonal, as the table is symmetric.
        EXPECT_EQ(w.GridFamily.Cells(3, 4), "1.00");
        EXPECT_EQ(w.GridFamily.Cells(4, 3), "1.00");
    }
}

// Cancel answers the initial text while no matrix exists (a 5 x 5 matrix, as typing 5 gives); once
// one is loaded, Cancel on either count leaves it and its results as they are and says so.
TEST(NewMatrix, CancelKeepsALoadedMatrix) {
    // The second case cancels after a valid first answer. Each list holds as many answers as
    // dialogs are expected, so its size also serves as the expected prompt count.
    const Answers cases[] = {{std::nullopt}, {"4", std::nullopt}};
    for (const Answers& answers : cases) {
        SCOPED_TRACE(::testing::Message() << "answers " << answers.size());
        NewMatrixForm f;
        TFrm_Main& w = f.form;
        // With no matrix loaded, the same two Cancels still create a 5 x 5 one; the command after
        // it loads the matrix that has to survive.
        f.NewMatrix({std::nullopt, std::nullopt});
        ExpectFreshMatrix(w, 5, 5);
        f.NewMatrix({"3", "4"});
        w.GridSource.Select(2, 3);
        w.Assignto11Click();
        // No solution has been computed here, so a result is planted to show that Cancel leaves it
        // in place.
        w.EfficacyText = "50.00";
        f.dialogs.prompts.clear();
        f.NewMatrix(answers);
        EXPECT_EQ(f.dialogs.prompts.size(), answers.size());
        EXPECT_TRUE(f.dialogs.messages.empty());
        // In the second case 4 machines were already accepted, yet the count stays 3: nothing is
        // applied until both answers are in.
        EXPECT_EQ(w.MachineCount, 3);
        EXPECT_EQ(w.PartCount, 4);
        EXPECT_EQ(w.GridSource.Cells(2, 3), "1");
        EXPECT_EQ(w.EfficacyText, "50.00");
        EXPECT_EQ(w.StatusLine.caption, "已取消新的矩陣：目前的矩陣未變更");
    }
}

TEST(NewMatrix, AGrownMatrixShowsNoTextOfAnEarlierOne) {
    NewMatrixForm f;
    TFrm_Main& w = f.form;
    // The counts go from 6 x 6 to 2 x 3 and then up to 5 x 6. Cells such as (5, 6) held text in
    // the first matrix, lay outside the second and are inside the third, where text kept in
    // storage could come back.
    f.NewMatrix({"6", "6"});
    for (int p = 1; p <= 6; ++p)
        for (int m = 1; m <= 6; ++m)
            w.SetSourceEntry(m, p, true);
    // With each entry set, the similarities are recomputed so that the family table also holds old
    // non-zero texts.
    w.RecomputeSimilarity();
    f.NewMatrix({"2", "3"});
    ExpectFreshMatrix(w, 2, 3);
    f.NewMatrix({"5", "6"});
    ExpectFreshMatrix(w, 5, 6);
    // The bits follow the new matrix: one entry gives one part a machine and nothing else.
    w.GridSource.Select(5, 6);
    // A double click on a "0" cell turns it into "1" and updates the similarities.
    w.GridSourceDblClick();
    EXPECT_EQ(w.GridSource.Cells(5, 6), "1");
    // Part 6 now uses machine 5 and no other part uses a machine, so no pair has one in common.
    // Bits left from the full 6 x 6 matrix would give a value above zero somewhere. The diagonal
    // is checked too and stays "0.00".
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(w.GridFamily.Cells(i, j), "0.00");
}

// With equal counts the tables keep their size, so a reset that relied on a change of size would
// leave old entries behind.
TEST(NewMatrix, SameCountsAgainResetEveryEntryAndSimilarity) {
    NewMatrixForm f;
    TFrm_Main& w = f.form;
    f.NewMatrix({"3", "3"});
    // Each of the three parts gets machine 1 and nothing else, so parts 1 and 2 reach a similarity
    // of 1.00 that the second command has to clear.
    for (int p = 1; p <= 3; ++p) {
        w.GridSource.Select(1, p);
        w.Assignto11Click();
    }
    EXPECT_EQ(w.GridFamily.Cells(1, 2), "1.00");
    f.NewMatrix({"3", "3"});
    ExpectFreshMatrix(w, 3, 3);
}

}  // namespace
}  // namespace cellform
