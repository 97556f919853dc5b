/*
 * Checks the text form of a grouping in both directions, machine numbers before the dash and part
 * numbers after it, one cell to a line. Most cases hand a string straight to ParseSolutionText,
 * where "s.txt" is just the label that messages carry; the later tests go through a scratch folder
 * with WriteSolutionFile and ReadSolutionFile. Tables of cases run in loops, with SCOPED_TRACE
 * telling which row failed. Faults must arrive as FileError, compared word for word, so rewording
 * a message means changing the tables here.
 */
#include "io/solution_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "form/file_messages.h"
#include "io/matrix_file.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

TEST(SolutionFile, ReadsCellsWithCommentsAndEmptySides) {
    const struct {
        const char* name;
        std::string text;
        // Machine lists come first, then part lists, paired by position: {{{1, 3}, {2}}, {{2, 4},
        // {1, 3}}} puts machines 1 and 3 with parts 2 and 4, and machine 2 with parts 1 and 3.
        Grouping grouping;
        std::vector<int> lines;
    } cases[] = {
        {"plain", "1 3 - 2 4\n2 - 1 3\n", {{{1, 3}, {2}}, {{2, 4}, {1, 3}}}, {1, 2}},
        {"comments, blank lines, tabs, commas",
         "# from a paper\n\n1,3\t-\t2, 4  # first cell\n  \n2 - 1 3\n",
         {{{1, 3}, {2}}, {{2, 4}, {1, 3}}},
         {3, 5}},
        {"BOM and CRLF",
         "\xEF\xBB\xBF# c\r\n1 3 - 2 4\r\n2 - 1 3\r\n",
         {{{1, 3}, {2}}, {{2, 4}, {1, 3}}},
         {2, 3}},
        {"lone CR line ends, each one line",
         "# c\r\r1 3 - 2 4\r2 - 1 3\r",
         {{{1, 3}, {2}}, {{2, 4}, {1, 3}}},
         {3, 4}},
        {"no blanks around the dash", "1 3-2 4\n", {{{1, 3}}, {{2, 4}}}, {1}},
        {"EMPTY sides", "1 2 - EMPTY\nEMPTY - 5\n", {{{1, 2}, {}}, {{}, {5}}}, {1, 2}},
        {"leading zeros", "007 - 0012\n", {{{7}}, {{12}}}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SolutionFile file = ParseSolutionText(c.text, "s.txt");
        EXPECT_EQ(file.grouping, c.grouping);
        EXPECT_EQ(file.lines, c.lines);
    }
}

TEST(SolutionFile, EachFaultNamesFileAndLine) {
    std::string tooManyCells;
    // The <= makes one line more than the limit, 105001 for a limit of 105000, so the fault falls
    // on the last line. All lines repeat machine 1 and part 1, yet the cell count is the fault
    // expected: the parser does not object to repeated numbers.
    for (int i = 0; i <= kMaxSolutionCells; ++i)
        tooManyCells += "1 - 1\n";
    // Some rows fix which fault wins. The minus of -4 counts as a second dash, so a negative
    // number never reaches the range check; twenty nines exceed even 64 bits and must still be
    // reported as out of range, with their digits unchanged.
    const struct {
        const char* name;
        // The UTF-16 literal is split after \xFE because a hex escape runs on over hex digits and
        // would take in the 1.
        std::string text;
        std::string message;  // in the command line's words (what())
        std::string window;   // in the window's
    } cases[] = {
        {"empty", "", "s.txt: the file holds no cell (empty or comments only)",
         "s.txt: 檔案中沒有任何Cell（空白或只有註解）"},
        {"comments only", "# nothing\n\n", "s.txt: the file holds no cell (empty or comments only)",
         "s.txt: 檔案中沒有任何Cell（空白或只有註解）"},
        {"no dash", "# c\n1 2 3\n", "s.txt:2: expected machine numbers, ' - ', part numbers",
         "s.txt:2: 格式應為：機器編號 - 零件編號"},
        {"two dashes", "1 - 2 - 3\n", "s.txt:1: more than one ' - ' on the line",
         "s.txt:1: 一行中有不只一個 ' - '"},
        {"negative number", "1 - 2\n3 - -4\n", "s.txt:2: more than one ' - ' on the line",
         "s.txt:2: 一行中有不只一個 ' - '"},
        {"no machines", "1 - 2\n - 3\n", "s.txt:2: no machine numbers before ' - ' (write EMPTY for none)",
         "s.txt:2: ' - ' 前面沒有機器編號（沒有機器請寫 EMPTY）"},
        {"no parts", "1 -   # c\n", "s.txt:1: no part numbers after ' - ' (write EMPTY for none)",
         "s.txt:1: ' - ' 後面沒有零件編號（沒有零件請寫 EMPTY）"},
        {"letters", "1 - 2\n1 x - 3\n", "s.txt:2: 'x' is not a whole number", "s.txt:2: 'x'不是整數"},
        {"decimal", "1.5 - 3\n", "s.txt:1: '1.5' is not a whole number", "s.txt:1: '1.5'不是整數"},
        {"zero", "0 - 3\n", "s.txt:1: machine number '0' is out of range 1..5000",
         "s.txt:1: 機器編號'0'超出範圍1..5000"},
        {"machine too large", "5001 - 3\n", "s.txt:1: machine number '5001' is out of range 1..5000",
         "s.txt:1: 機器編號'5001'超出範圍1..5000"},
        {"part too large", "1 - 100001\n", "s.txt:1: part number '100001' is out of range 1..100000",
         "s.txt:1: 零件編號'100001'超出範圍1..100000"},
        {"very long", "1 - 99999999999999999999\n",
         "s.txt:1: part number '99999999999999999999' is out of range 1..100000",
         "s.txt:1: 零件編號'99999999999999999999'超出範圍1..100000"},
        {"EMPTY beside numbers", "1 EMPTY - 3\n", "s.txt:1: EMPTY must stand alone on its side of ' - '",
         "s.txt:1: EMPTY 必須單獨寫在 ' - ' 的一邊"},
        {"lower-case empty", "1 - empty\n", "s.txt:1: 'empty' is not a whole number",
         "s.txt:1: 'empty'不是整數"},
        {"bytes", "1 - 2\xff\n", "s.txt:1: '2\\xFF' is not a whole number", "s.txt:1: '2\\xFF'不是整數"},
        {"UTF-16",
         "\xFF\xFE"
         "1\0 \0-\0",
         "s.txt:1: UTF-16 text is not supported; save the file as UTF-8 or ASCII",
         "s.txt:1: 不支援UTF-16文字，請將檔案存成UTF-8或ASCII"},
        {"too many cells", tooManyCells, "s.txt:105001: more than 105000 cells",
         "s.txt:105001: Cell超過105000個"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseSolutionText(c.text, "s.txt");
            // Reached only if the parser did not throw; it records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(FileProblem(e), c.window);
        }
    }
}

TEST(SolutionFile, SavesAndReadsBack) {
    ScratchDir dir("solution_file");
    // Machines 3, 1 are out of order on purpose, since saving must keep member order. The second
    // cell has no parts and the third no machines, so EMPTY is written on either side.
    const Grouping grouping{{{3, 1}, {2}, {}}, {{2, 4, 6}, {}, {1, 3, 5}}};
    const std::string path = (dir / "best.txt").string();
    WriteSolutionFile(path, grouping, "cellform solution\nsecond line");
    EXPECT_EQ(ReadBytes(path), "# cellform solution\n# second line\n3 1 - 2 4 6\n2 - EMPTY\nEMPTY - 1 3 5\n");
    const SolutionFile back = ReadSolutionFile(path);
    EXPECT_EQ(back.grouping, grouping);
    EXPECT_EQ(back.lines, (std::vector<int>{3, 4, 5}));
    // Nothing but the saved file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Of a matrix with names, members are written by name in double quotes and read back by name.
TEST(SolutionFile, NamesGoWithAMatrixThatHasThem) {
    MatrixData named;
    named.machines = 3;
    named.parts = 2;
    named.bits.Reset(3, 2);
    // The names contain what the syntax uses: a dash, double quotes, a # and the word EMPTY. In
    // quotes they are plain text, and an inner quote is doubled. Machine n has the name at index n
    // - 1, so cell {2, 1} starts with the lathe.
    named.machineNames = {"Saw", "CNC-Lathe \"2\"", "Mill # 1"};
    named.partNames = {"P-1", "EMPTY"};
    const Grouping g{{{2, 1}, {3}}, {{2}, {1}}};
    const std::string text = FormatSolution(g, "named", &named);
    EXPECT_EQ(text, "# named\n\"CNC-Lathe \"\"2\"\"\" \"Saw\" - \"EMPTY\"\n\"Mill # 1\" - \"P-1\"\n");
    EXPECT_EQ(ParseSolutionText(text, "s.txt", &named).grouping, g);
    EXPECT_EQ(
        ParseSolutionText("2 \"Saw\" - 2\n\"Mill # 1\",- 1 # numbers and names mixed\n", "s.txt", &named)
            .grouping,
        g);
    // In the third row the open quote swallows the dash too, and the unclosed name is reported
    // rather than a missing dash.
    const struct {
        const char* text;
        const MatrixData* matrix;
        const char* message;
    } faults[] = {
        {"\"Drill\" - 1\n", &named, "s.txt:1: no machine of the matrix is named 'Drill'"},
        {"1 - \"P-1\"\n", nullptr,
         "s.txt:1: part 'P-1' is given by name, but the matrix has no part names (names come with a routing "
         "sheet)"},
        {"\"Saw - 1\n", &named, "s.txt:1: a name in double quotes is not closed on its line"},
        {"\"Saw\"x - 1\n", &named, "s.txt:1: text after the closing quote of a name"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        try {
            ParseSolutionText(f.text, "s.txt", f.matrix);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
}

TEST(SolutionFile, UnreadableFilesAreNamed) {
    ScratchDir dir("solution_file");
    const std::string missing = (dir / "missing.txt").string();
    // The inner catch checks the message and throws again, because EXPECT_THROW itself checks only
    // the type.
    EXPECT_THROW(
        {
            try {
                ReadSolutionFile(missing);
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), missing + ": cannot read: No such file or directory");
                throw;
            }
        },
        FileError);
    const std::string big = dir.Write("big.txt", std::string(5u << 20, '#')).string();
    EXPECT_THROW(ReadSolutionFile(big), FileError);
    EXPECT_THROW(ReadSolutionFile(dir.path().string()), FileError);
}

TEST(SolutionFile, SaveIntoAMissingFolderFailsAndLeavesNothing) {
    ScratchDir dir("solution_file");
    // The folder "no" does not exist, and saving must not create it: the scratch folder has to
    // stay empty.
    EXPECT_THROW(WriteSolutionFile((dir / "no" / "best.txt").string(), {{{1}}, {{1}}}, "c"),
                 std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace cellform
