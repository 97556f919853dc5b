// A routing sheet beyond the window's tables: the optimiser's best shown over the bits and saved, and
// what needs the tables (the Start, its threshold suggestion, cell editing, matrix files) refused with
// one message.
#include <gtest/gtest.h>

#include <filesystem>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/solution_file.h"
#include "optimize/optimize.h"
#include "test_support.h"

namespace cellform {
namespace {

namespace fs = std::filesystem;

constexpr int kShopParts = 2001;

class BeyondTables : public ::testing::Test {
  protected:
    void SetUp() override {
        // Odd parts go A>B, even parts C>D: two cells with no move between them.
        std::string text = "part,route\n";
        for (int p = 1; p <= kShopParts; ++p)
            text += "P" + std::to_string(p) + (p % 2 == 1 ? ",A>B\n" : ",C>D\n");
        sheet = dir.Write("plant.csv", text).string();
        form.logFilePath.clear();
        ASSERT_TRUE(form.OpenRoutingFile(sheet));
        ASSERT_TRUE(form.BeyondTables());
    }

    // The planted design: machines A, B with the odd parts, C, D with the even ones.
    static optimize::Solution Planted() {
        optimize::Solution planted{{{1, 2}, {3, 4}}, {{}, {}}};
        for (int p = 1; p <= kShopParts; ++p)
            planted.families[p % 2 == 1 ? 0 : 1].push_back(p);
        return planted;
    }

    testing::ScratchDir dir{"cellform_beyond"};
    std::string sheet;
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};
};

TEST_F(BeyondTables, TheOptimisersBestIsShownOverTheBitsAndSaved) {
    form.BeginOptimize(OptimizeSettings{1, {}});
    optimize::OptimizeResult result;
    result.best = Planted();
    form.FinishOptimize(result, nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form.EfficacyText, "100.00");
    EXPECT_EQ(form.Lbl_Final.caption, "Efficacy:100.00%");
    EXPECT_EQ(form.Mem_Debug.lines.back(), "進階最佳化(ILS)，Eff=100.00%");
    EXPECT_TRUE(form.GroupFinal.visible && form.N_SaveResult.enabled && form.N_Picture.enabled);
    // No table was laid out: GridFinal is shown through its grid over the bits.
    EXPECT_EQ(form.GridTemp.ColCount() * form.GridTemp.RowCount(), 1);
    EXPECT_EQ(form.GridFinal.ColCount() * form.GridFinal.RowCount(), 1);
    ASSERT_TRUE(form.FinalGrid.Shown());
    EXPECT_EQ(form.FinalGrid.ColCount(), 5);
    EXPECT_EQ(form.FinalGrid.RowCount(), kShopParts + 1);
    EXPECT_EQ(form.FinalGrid.Cells(3, 0), "3");
    EXPECT_EQ(form.FinalGrid.Cells(0, 1002), "2");  // the first even part after the 1001 odd ones
    EXPECT_EQ(form.FinalGrid.Cells(3, 1002), "1");
    EXPECT_EQ(form.FinalGrid.Cells(1, 1002), "0");
    // The list box names the first members of a large family and how many it has.
    ASSERT_EQ(form.List_FinalPart.items.size(), 2u);
    EXPECT_TRUE(form.List_FinalPart.items[0].starts_with("1 : (1,3,5,"));
    EXPECT_TRUE(form.List_FinalPart.items[0].ends_with(",399,…共 1001 個)"));
    EXPECT_EQ(form.List_FinalCell.items, (std::vector<std::string>{"1 : (1,2)", "2 : (3,4)"}));
    EXPECT_TRUE(form.Picture(PictureChoice::Best));
    EXPECT_TRUE(form.Picture(PictureChoice::Flow));

    // Saved, and opened again in another window as the same best solution.
    const std::string path = (dir.path() / "best.txt").string();
    ASSERT_TRUE(form.SaveResultFile(path));
    ScriptedDialogs otherDialogs;
    TFrm_Main other(otherDialogs);
    other.logFilePath.clear();
    ASSERT_TRUE(other.OpenRoutingFile(sheet));
    ASSERT_TRUE(other.OpenResultFile(path));
    EXPECT_TRUE(otherDialogs.messages.empty());
    EXPECT_EQ(other.EfficacyText, "100.00");
    EXPECT_EQ(GroupingOfLists(other.BestCells, other.BestFamilies),
              GroupingOfLists(form.BestCells, form.BestFamilies));
    EXPECT_EQ(other.FinalGrid.Cells(3, 1002), "1");
    // The design goes out as a spreadsheet too.
    const std::string table = (dir.path() / "design.csv").string();
    ASSERT_TRUE(form.SaveResultFile(table));
    EXPECT_TRUE(testing::ReadBytes(table).starts_with("table,row,column,value\n"));
}

TEST_F(BeyondTables, WhatNeedsTheTablesIsRefusedWithOneMessage) {
    const std::string start =
        "開始會比較每兩個零件（零件×零件相似度表），最多 2000 個零件；此矩陣有 2001 "
        "個零件：請用「進階最佳化…」分群";
    dialogs.answers = {"0.5"};
    form.Btn_add1Click();
    form.Btn_FirstSolClick();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{start});
    EXPECT_FALSE(form.BeginStart());
    EXPECT_FALSE(form.BeginThresholdSuggestion());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>(3, start));
    EXPECT_TRUE(form.Btn_FirstSol.enabled && form.N_Optimize.enabled);
    EXPECT_FALSE(form.HasBestSolution());

    dialogs.messages.clear();
    const std::string edit = "此矩陣超過 2000 台機器或 2000 個零件，視窗不能逐格編輯；請修改途程表後重新開啟";
    form.GridSourceDblClick();
    form.Assignto11Click();
    form.Clear1Click();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>(3, edit));
    EXPECT_EQ(form.sourceBits.CountOnes(), 2 * kShopParts);
    EXPECT_TRUE(form.HasRouting());

    dialogs.messages.clear();
    EXPECT_FALSE(form.SaveMatrixFile((dir.path() / "m.txt").string()));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].starts_with("無法儲存矩陣檔案：矩陣檔最多 2000 台機器與 2000 個零件"));
}

}  // namespace
}  // namespace cellform
