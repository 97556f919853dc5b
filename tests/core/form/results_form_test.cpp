// Result files and pictures through the form: which menu items are enabled when, saving and opening
// the best solution, refusing a file that does not fit the matrix, and the pictures of the best and
// the initial solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/solution_file.h"
#include "model/grouping_measures.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::ReadBytes;

const std::string kKing = testing::StandardInstance("16x43_King(1980).txt");

// A form whose Start runs with a fixed seed, its log in the scratch folder.
class ResultsForm : public ::testing::Test {
  protected:
    testing::ScratchDir dir{"cellform_results"};
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs, Clocks{SystemClocks().tickCount, [] { return std::int64_t{7}; }}};

    void SetUp() override { form.logFilePath = (dir / "log.txt").string(); }

    void OpenAndStart(const std::string& matrix, const char* threshold) {
        ASSERT_TRUE(form.OpenMatrixFile(matrix));
        dialogs.answers = {threshold};
        form.Btn_add1Click();
        ASSERT_EQ(form.Start().status, RunStatus::Completed);
    }

    std::vector<bool> ResultMenus() const {
        return {form.N_OpenResult.enabled, form.N_SaveResult.enabled, form.N_Picture.enabled};
    }
};

TEST_F(ResultsForm, MenusFollowTheMatrixAndTheBestSolution) {
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(form.OpenMatrixFile(kKing));
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{true, false, false}));
    // A Start stopped by a check leaves no best solution.
    ASSERT_EQ(form.Start().status, RunStatus::NoThreshold);
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{true, false, false}));
    OpenAndStart(kKing, "0.3");
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{true, true, true}));
    // A run locks them with the rest of the menu, and gives them back.
    form.SetRunControlsEnabled(false);
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{false, false, false}));
    form.SetRunControlsEnabled(true);
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{true, true, true}));
    // A new matrix has no solution.
    form.CreateMatrix(3, 3);
    EXPECT_EQ(ResultMenus(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(form.PictureGrouping(PictureChoice::Best));
    EXPECT_FALSE(form.PictureGrouping(PictureChoice::Initial));
}

TEST_F(ResultsForm, SavedResultOpensAsTheSameBestSolution) {
    OpenAndStart(kKing, "0.3");
    const std::string path = (dir / "best.txt").string();
    ASSERT_TRUE(form.SaveResultFile(path));
    EXPECT_TRUE(ReadBytes(path).starts_with("# cellform solution: 16 machines x 43 parts, efficacy " +
                                            form.EfficacyText + "%\n"));

    ScriptedDialogs otherDialogs;
    TFrm_Main other(otherDialogs);
    ASSERT_TRUE(other.OpenMatrixFile(kKing));
    ASSERT_TRUE(other.OpenResultFile(path));
    EXPECT_TRUE(otherDialogs.messages.empty());
    EXPECT_EQ(other.EfficacyText, form.EfficacyText);
    EXPECT_EQ(other.Lbl_Final.caption, form.Lbl_Final.caption);
    EXPECT_EQ(GroupingOfLists(other.BestCells, other.BestFamilies),
              GroupingOfLists(form.BestCells, form.BestFamilies));
    EXPECT_TRUE(other.GroupFinal.visible);
    EXPECT_TRUE(other.N_Picture.enabled);
    EXPECT_EQ(other.Mem_Debug.lines.back(), "開啟結果(best.txt)，Eff=" + form.EfficacyText + "%");
    // Laid out exactly as the Start laid out its best solution (the corner label is the Start's own).
    std::vector<std::string> opened = testing::AllCells(other.GridFinal);
    std::vector<std::string> started = testing::AllCells(form.GridFinal);
    ASSERT_EQ(opened.size(), started.size());
    EXPECT_EQ(std::vector<std::string>(opened.begin() + 1, opened.end()),
              std::vector<std::string>(started.begin() + 1, started.end()));
}

TEST_F(ResultsForm, ASpreadsheetNameExportsTheDesign) {
    ASSERT_TRUE(form.OpenRoutingFile(testing::kRoutings + "/worked_example_times.csv"));
    ASSERT_TRUE(form.OpenResultFile(testing::kRoutings + "/worked_example_solution.txt"));
    const std::string workbook = (dir / "design.xlsx").string();
    ASSERT_TRUE(form.SaveResultFile(workbook));
    EXPECT_TRUE(ReadBytes(workbook).starts_with("PK"));  // a zip archive, as .xlsx files are
    EXPECT_EQ(form.StatusLine.caption, "已匯出設計：" + workbook);
    const std::string table = (dir / "design.csv").string();
    ASSERT_TRUE(form.SaveResultFile(table));
    const std::string text = ReadBytes(table);
    EXPECT_TRUE(text.starts_with("table,row,column,value\n"));
    EXPECT_NE(text.find("capacity,1,load (h),138.5\n"), std::string::npos);
    EXPECT_NE(text.find("flow,1,1,215\n"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ResultsForm, OpenedResultIsTakenWhateverItsEfficacy) {
    OpenAndStart(kKing, "0.3");
    // Everything in one cell: far below the Start's best.
    std::string machines, parts;
    for (int m = 1; m <= 16; ++m)
        machines += std::to_string(m) + " ";
    for (int p = 1; p <= 43; ++p)
        parts += std::to_string(p) + " ";
    const std::string path = dir.Write("one.txt", machines + "- " + parts + "\n").string();
    ASSERT_TRUE(form.OpenResultFile(path));
    EXPECT_EQ(form.EfficacyText,
              MeasureGrouping(form.sourceBits, ReadSolutionFile(path).grouping).efficacyText);
    EXPECT_EQ(form.BestCells.groups.size(), 1u);
}

TEST_F(ResultsForm, ResidualCellsOpen) {
    ASSERT_TRUE(form.OpenMatrixFile(testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt")));
    const std::string path = dir.Write("r.txt", "1 2 3 - 1 2 3 4\n4 5 - EMPTY\nEMPTY - 5 6 7\n").string();
    ASSERT_TRUE(form.OpenResultFile(path)) << (dialogs.messages.empty() ? "" : dialogs.messages.back());
    const Grouping grouping = ReadSolutionFile(path).grouping;
    EXPECT_EQ(form.EfficacyText, MeasureGrouping(form.sourceBits, grouping).efficacyText);
    EXPECT_EQ(form.PictureGrouping(PictureChoice::Best), grouping);
    // Saved again, it reads back the same.
    ASSERT_TRUE(form.SaveResultFile((dir / "again.txt").string()));
    EXPECT_EQ(ReadSolutionFile((dir / "again.txt").string()).grouping, grouping);
}

TEST_F(ResultsForm, ResultThatDoesNotFitIsRefusedNamingItsFirstFault) {
    OpenAndStart(kKing, "0.3");
    const std::string bad = dir.Write("bad.txt", "# c\n1 2 - 3\n4 x - 5\n").string();
    const std::string small = dir.Write("small.txt", "# 5 x 7\n1 3 5 - 1 3 6\n2 4 - 2 4 5 7\n").string();
    const std::string twice =
        dir.Write("twice.txt", "1 2 3 4 5 6 7 8 - 1\n8 9 10 11 12 13 14 15 16 - 2\n").string();
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", (dir / "none.txt").string(),
         "無法開啟結果檔案：" + (dir / "none.txt").string() + ": 無法讀取：檔案不存在"},
        {"malformed", bad, "無法開啟結果檔案：" + bad + ":3: 'x'不是整數"},
        {"another matrix's", small, "無法開啟結果檔案：" + small + ": 機器6不在任何Cell中"},
        {"a machine twice", twice, "無法開啟結果檔案：" + twice + ": 第2行：機器8已在第1行的Cell中"},
    };
    const std::string efficacy = form.EfficacyText;
    const GroupList cells = form.BestCells;
    const std::vector<std::string> log = form.Mem_Debug.lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        EXPECT_FALSE(form.OpenResultFile(c.path));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].starts_with(c.message)) << dialogs.messages[0];
        EXPECT_EQ(form.EfficacyText, efficacy);
        EXPECT_EQ(form.BestCells, cells);
        EXPECT_EQ(form.Mem_Debug.lines, log);
    }
}

TEST_F(ResultsForm, PicturesOfTheBestAndTheInitialSolution) {
    OpenAndStart(kKing, "0.3");
    const std::optional<render::BlockPicture> best = form.Picture(PictureChoice::Best);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->measures.efficacyText, form.EfficacyText);
    // Its caption and legend are in the window's words.
    std::vector<std::string> texts;
    for (const render::PictureText& t : best->texts)
        texts.push_back(t.text);
    for (const std::string& word :
         {"分群效能 " + form.EfficacyText + "%", std::string("例外元素"), std::string("空缺")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), word), texts.end()) << word;
    const std::optional<Grouping> initial = form.PictureGrouping(PictureChoice::Initial);
    ASSERT_TRUE(initial);
    EXPECT_EQ(*initial, GroupingOfLists(form.InitialCells, form.InitialFamilies));
    // The initial solution's efficacy is the one Label2 shows.
    EXPECT_EQ(EfficacyCaption(form.Picture(PictureChoice::Initial)->measures.efficacyText),
              form.Label2.caption);

    const std::string svg = (dir / "best.SVG").string();
    ASSERT_TRUE(form.SavePictureFile(svg, PictureChoice::Best, {}));
    EXPECT_TRUE(ReadBytes(svg).starts_with("<?xml"));
    const std::string png = (dir / "best.png").string();
    ASSERT_TRUE(form.SavePictureFile(png, PictureChoice::Initial, [](const render::BlockPicture& p) {
        return "PNG " + p.measures.efficacyText;
    }));
    EXPECT_EQ(ReadBytes(png), "PNG " + form.Picture(PictureChoice::Initial)->measures.efficacyText);

    const struct {
        const char* name;
        std::string path;
        bool encoder;
        std::string message;
    } refused[] = {
        {"another extension", (dir / "p.gif").string(), true, "無法儲存分群圖：檔名須以 .png 或 .svg 結尾"},
        {"PNG without an encoder", (dir / "p.png").string(), false, "無法儲存分群圖：檔名須以 .svg 結尾"},
        {"a missing folder", (dir / "no" / "p.svg").string(), true, "無法儲存分群圖："},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        const PngEncoder encoder =
            c.encoder ? PngEncoder([](const render::BlockPicture&) { return "x"; }) : nullptr;
        EXPECT_FALSE(form.SavePictureFile(c.path, PictureChoice::Best, encoder));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].starts_with(c.message)) << dialogs.messages[0];
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

// Opening another matrix forgets the results of the one before: nothing of them is shown, and a
// solution offered for the new matrix is compared with nothing of the old one.
TEST_F(ResultsForm, OpeningAMatrixForgetsTheResultsOfTheOneBefore) {
    OpenAndStart(kKing, "0.3");
    ASSERT_TRUE(form.HasBestSolution());
    const std::string other = testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt");
    ASSERT_TRUE(form.OpenMatrixFile(other));
    EXPECT_FALSE(form.HasBestSolution());
    EXPECT_EQ(form.EfficacyText, "");
    EXPECT_EQ(form.Lbl_Final.caption, "");
    EXPECT_EQ(form.Lbl_SpTime.caption, "");
    EXPECT_FALSE(form.Lbl_Proof.visible);
    EXPECT_EQ(form.Mem_Debug.lines, std::vector<std::string>{kLogStartUpText});
    EXPECT_TRUE(form.List_FinalPart.items.empty());
    // One cell with everything: a poor grouping, taken as the first of this matrix.
    std::vector<int> machines(static_cast<std::size_t>(form.MachineCount));
    std::vector<int> parts(static_cast<std::size_t>(form.PartCount));
    std::iota(machines.begin(), machines.end(), 1);
    std::iota(parts.begin(), parts.end(), 1);
    EXPECT_TRUE(form.OfferSolution(GroupListOf({machines}), GroupListOf({parts}), "test"));
    EXPECT_TRUE(form.HasBestSolution());
}

// A proof's verdict of the best solution: the gap in points, and a later proof of the same matrix
// and solution that ends with a weaker bound (one cancelled early) leaves the tighter one shown; the
// status line says whether the proof ran to its end.
TEST_F(ResultsForm, AProofKeepsTheTighterBoundOfTheSameSolution) {
    OpenAndStart(kKing, "0.3");
    const auto prove = [&](double bound, bool cancelled, proof::ProofStatus status) {
        const std::optional<ProveJob> job = form.BeginProve();
        ASSERT_TRUE(job);
        proof::ProveResult result;
        result.status = status;
        result.cancelled = cancelled;
        result.best = job->incumbent;
        result.efficacy = 50.0;
        result.upperBound = status == proof::ProofStatus::Optimal ? 50.0 : bound;
        result.gap = result.upperBound - result.efficacy;
        form.FinishProve(result, nullptr);
    };
    struct Step {
        double bound;
        bool cancelled;
        proof::ProofStatus status;
        const char* caption;
        const char* statusLine;
    };
    const auto bounded = proof::ProofStatus::Bounded;
    const Step steps[] = {
        {80.0, false, bounded, "上界 80.00%，差距 30.00 個百分點",
         "證明最佳性完成：上界 80.00%，差距 30.00 個百分點"},
        {90.0, true, bounded, "上界 80.00%，差距 30.00 個百分點",
         "已取消證明最佳性：上界 80.00%，差距 30.00 個百分點"},
        {75.0, true, bounded, "上界 75.00%，差距 25.00 個百分點",
         "已取消證明最佳性：上界 75.00%，差距 25.00 個百分點"},
        {0.0, false, proof::ProofStatus::Optimal, "最佳解已證明", "證明最佳性完成：最佳解已證明"},
        {95.0, true, bounded, "最佳解已證明", "已取消證明最佳性：最佳解已證明"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption);
        prove(step.bound, step.cancelled, step.status);
        EXPECT_EQ(form.Lbl_Proof.caption, step.caption);
        EXPECT_EQ(form.StatusLine.caption, step.statusLine);
    }
    // Another matrix: the kept verdict is gone with the old one.
    ASSERT_TRUE(form.OpenMatrixFile(kKing));
    OpenAndStart(kKing, "0.3");
    prove(95.0, true, bounded);
    EXPECT_EQ(form.Lbl_Proof.caption, "上界 95.00%，差距 45.00 個百分點");
}

}  // namespace
}  // namespace cellform
