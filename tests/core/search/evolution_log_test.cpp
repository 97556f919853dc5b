/*
 * Checks the text of a search run's log and the way it reaches a file. The line builders are
 * compared with exact strings, a form's Mem_Debug is filled through AppendLog and
 * DumpGroupChanges, and SaveLog writes to real paths in temporary places. A line passes from
 * builder to memo to file: it is counted against the form's byte bound when appended and converted
 * to Big5 only on saving. A fresh form already has one line in its memo, so tests that append
 * start with ClearLog.
 */
#include "search/evolution_log.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/atomic_file.h"
#include "model/group_text.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::Groups;
using testing::ReadBytes;
using testing::TempPath;

TEST(EvolutionLog, FixedLines) {
    EXPECT_EQ(kInitialDataHeader, std::string(16, ' ') + "初始資料");
    EXPECT_EQ(kSeparatorLine, std::string(15, ' ') + std::string(15, '-'));
    EXPECT_EQ(kEvolutionHeader, std::string(16, ' ') + "演化開始");
    EXPECT_EQ(kRuleLine, std::string(135, '='));
}

TEST(EvolutionLog, PassLines) {
    // The arguments are the item, the group it leaves and the group it enters. There is no space
    // before "to" and one after it.
    EXPECT_EQ(MachineTryLine(3, 1, 2), "嘗試將M3從Cell1to 2");
    EXPECT_EQ(PartTryLine(12, 10, 9), "嘗試將P12從Part10to 9");
    EXPECT_EQ(IsolationLine(40, 100), "嘗試將M40及P100獨立出來");
    EXPECT_EQ(AcceptedLine("66.67"), "演化成功，Eff=66.67%");
    EXPECT_EQ(RejectedLine("100.00"), "演化失敗，Eff=100.00%");
}

TEST(EvolutionLog, DumpShowsTheIncumbentThenWhatIsPassed) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    form.BestFamilies = Groups({{1, 2}, {3, 4, 5}});
    form.BestCells = Groups({{1, 3}, {2, 4}});
    ClearLog(form);
    AppendLog(form, "x");
    // The cells are passed first and the families second, but the dump prints the PART lines
    // before the CELL lines. Members keep their given order, so the cell {2, 4, 3} is not sorted.
    DumpGroupChanges(form, Groups({{1}, {2, 4, 3}}), Groups({{1, 3}, {2, 4, 5}}));
    EXPECT_EQ(form.Mem_Debug.lines, (std::vector<std::string>{
                                        "x",
                                        "前一次的PART：{(1, 2)(3, 4, 5)}",
                                        "演化後的PART：{(1, 3)(2, 4, 5)}",
                                        "               ---------------",
                                        "前一次的CELL：{(1, 3)(2, 4)}",
                                        "演化後的CELL：{(1)(2, 4, 3)}",
                                    }));
    // An empty list adds nothing, not even brackets, and what the text already held stays.
    std::string text = "<";
    AppendGroupListText(text, GroupList{});
    EXPECT_EQ(text, "<");
}

TEST(EvolutionLog, TheLogStartsAsTheViewsName) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    EXPECT_EQ(form.Mem_Debug.lines, std::vector<std::string>{"Mem_Debug"});
}

TEST(EvolutionLog, SaveWritesBig5WithCrLfAfterEveryLineAndReplacesTheFile) {
    const auto path = TempPath("cellform_log");
    {
        // The old content is much longer than the new log, so any part of it that survived the
        // save would show in the byte comparison.
        std::ofstream old(path, std::ios::binary);
        old << std::string(1000, 'z');
    }
    // The last line is empty and still gets its own line end, so the expected bytes finish with
    // two CR LF pairs.
    SaveLog({std::string(kInitialDataHeader), "演化失敗，Eff=62.50%", ""}, path.string());
    const std::string expected = std::string(16, ' ') + "\xAA\xEC\xA9\x6C\xB8\xEA\xAE\xC6" + "\r\n" +
                                 "\xBA\x74\xA4\xC6\xA5\xA2\xB1\xD1\xA1\x41" + "Eff=62.50%" + "\r\n" + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    SaveLog({}, path.string());
    EXPECT_EQ(ReadBytes(path), "");
    std::filesystem::remove(path);
}

TEST(EvolutionLog, TextWithoutABig5CodeBecomesQuestionMarks) {
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the b would become part of \x80. The four bytes of the one character give a single
    // question mark.
    EXPECT_EQ(ToBig5("a\xF0\x9F\x98\x80"
                     "b"),
              "a?b");  // an emoji
    // 0xFF cannot start a character and 0xE4 lacks the bytes that must follow it. Each gives one
    // question mark, and the b between them is kept.
    EXPECT_EQ(ToBig5("a\xFF"
                     "b\xE4"),
              "a?b?");  // invalid and truncated UTF-8
    EXPECT_EQ(ToBig5("：，"), "\xA1\x47\xA1\x41");
}

TEST(EvolutionLog, ASaveThatCannotCreateTheFileThrowsNamingThePathAndTheCause) {
    // The directory in the middle of the path does not exist, so creating the file fails with the
    // system's "No such file or directory".
    const std::string path =
        (std::filesystem::temp_directory_path() / "cellform_no_such_dir" / "Debug.txt").string();
    try {
        SaveLog({"x"}, path);
        FAIL() << "no error";
    } catch (const LogSaveError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
        EXPECT_EQ(e.cause, "No such file or directory");
    }
}

TEST(EvolutionLog, AppendingBeyondTheBoundThrowsAndClearingStartsAgain) {
    ScriptedDialogs dialogs;
    TFrm_Main form(dialogs);
    ClearLog(form);
    // A line counts as the size of a std::string plus the length of its text. Three lines of ten
    // characters fill this bound exactly and are accepted; even one more character does not fit.
    form.logLimitBytes = 3 * (sizeof(std::string) + 10);
    AppendLog(form, std::string(10, 'a'));
    AppendLog(form, std::string(10, 'b'));
    AppendLog(form, std::string(10, 'c'));  // exactly at the bound
    EXPECT_THROW(AppendLog(form, "d"), LogLimitError);
    EXPECT_THROW(DumpGroupChanges(form, Groups({{1}}), Groups({{1}})), LogLimitError);
    // Neither the refused line nor the refused dump left anything in the memo.
    EXPECT_EQ(form.Mem_Debug.lines.size(), 3u);
    ClearLog(form);
    EXPECT_EQ(form.logBytes, 0u);
    AppendLog(form, "d");
    EXPECT_EQ(form.Mem_Debug.lines, std::vector<std::string>{"d"});
    // The lowered bound belongs to the one form; a new form starts with kMaxLogBytes.
    EXPECT_EQ(TFrm_Main(dialogs).logLimitBytes, kMaxLogBytes);
}

// A log of many lines and its Big5 bytes.
std::vector<std::string> LongLog(int lines) {
    std::vector<std::string> log;
    for (int i = 0; i < lines; ++i)
        log.push_back(MachineTryLine(i, 1, 2));
    return log;
}

// Renaming a new file onto the link's own path would turn the link into a plain file, so the save
// has to replace the file the link points to.
TEST(EvolutionLog, SaveReplacesTheFileWholeThroughALinkKeepingItsMode) {
    const testing::ScratchDir dir("cellform_log");
    const std::filesystem::path file = dir / "real.txt";
    const std::filesystem::path link = dir / "Debug.txt";
    dir.Write("real.txt", "old");
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(file, link);
    SaveLog({"嘗試", "b"}, link.string());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(file), "\xB9\xC1\xB8\xD5\r\nb\r\n");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The two entries are the real file and the link, so no temporary file is left.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        2);
}

TEST(EvolutionLog, AFailedSaveKeepsThePreviousLogAndLeavesNoTemporaryFile) {
    const testing::ScratchDir dir("cellform_log");
    const std::string path = (dir / "Debug.txt").string();
    SaveLog({"good"}, path);
    // A file size limit makes the write fail part-way.
    {
        // The limit lasts for this block only. Each log line takes at least 21 bytes in Big5 with
        // its line end, so 10000 lines go far beyond 4096 bytes.
        const testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        try {
            SaveLog(LongLog(10000), path);
            ADD_FAILURE() << "the save succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
        }
    }
    EXPECT_EQ(ReadBytes(path), "good\r\n");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(EvolutionLog, ASaveToAFifoOrDeviceIsRefusedWithoutWaiting) {
    const testing::ScratchDir dir("cellform_log");
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing normally blocks until a reader comes, and there is none here. A
    // save that simply opened the path would hang the test.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        try {
            SaveLog({"x"}, path);
            ADD_FAILURE() << "the save succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    // The FIFO is still there: the refused save did not put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace cellform
