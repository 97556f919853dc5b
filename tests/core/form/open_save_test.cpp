// Opening and saving matrix files through the form.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "form/frm_main.h"
#include "form/scripted_dialogs.h"
#include "io/matrix_file.h"
#include "test_support.h"

namespace cellform {
namespace {

namespace fs = std::filesystem;
using testing::AllCells;
using testing::ReadBytes;

// Everything of the form that opening a file may change.
struct Snapshot {
    // Equality is defaulted and compares the fields below one by one, so a form property that is
    // not copied here can change without any test noticing.
    int machines, parts;
    std::string title, label2;
    int sourceCols, sourceRows, familyCols, familyRows;
    std::vector<std::string> source, family;
    // Holds seven visible flags followed by the enabled state of N_Save. The values carry no
    // names, so both snapshots depend on the same fixed order.
    std::vector<bool> visible;
    bool operator==(const Snapshot&) const = default;

    // Copies values and texts instead of keeping a reference to the form, so a snapshot taken
    // before an action still shows the old state afterwards.
    explicit Snapshot(const TFrm_Main& f)
        : machines(f.MachineCount),
          parts(f.PartCount),
          title(f.Lbl_Source.caption),
          label2(f.Label2.caption),
          sourceCols(f.GridSource.ColCount()),
          sourceRows(f.GridSource.RowCount()),
          familyCols(f.GridFamily.ColCount()),
          familyRows(f.GridFamily.RowCount()),
          source(AllCells(f.GridSource)),
          family(AllCells(f.GridFamily)),
          visible{f.GridSource.visible, f.GridFamily.visible, f.Btn_FirstSol.visible, f.GridFS.visible,
                  f.GroupFinal.visible, f.Label3.visible,     f.List_Part.visible,    f.N_Save.enabled} {}
};

class OpenSave : public ::testing::Test {
  protected:
    // Declared first and therefore destroyed last, after the form and its dialogs. Each test gets
    // a new directory and a form without a matrix.
    testing::ScratchDir dir{"cellform_os"};
    ScriptedDialogs dialogs;
    TFrm_Main form{dialogs};
};

TEST_F(OpenSave, OpenGivesWhatNewMatrixAndEditingGive) {
    // Part 1 on machines 1 and 2, part 2 on machines 2 and 3, part 3 on none.
    const fs::path file = dir.Write("m.txt", "# t\n3 3\n1 1\n2 1 2\n3 2\n");
    ASSERT_TRUE(form.OpenMatrixFile(file.string()));
    EXPECT_TRUE(dialogs.messages.empty());

    ScriptedDialogs handDialogs;
    TFrm_Main byHand(handDialogs);
    // The first answer is the number of machines, the second the number of parts.
    handDialogs.answers = {"3", "3"};
    byHand.N3Click();
    // The pairs are (machine, part), the same entries as in the file, where a line starts with the
    // machine and goes on with its parts: "2 1 2" puts machine 2 on parts 1 and 2.
    for (auto [m, p] : {std::pair{1, 1}, {2, 1}, {2, 2}, {3, 2}}) {
        byHand.GridSource.Select(m, p);
        byHand.Assignto11Click();
    }
    EXPECT_EQ(Snapshot(form), Snapshot(byHand));
    // Parts 1 and 2 share machine 2 out of three machines, so the table was computed from the
    // file's entries.
    EXPECT_EQ(form.GridFamily.Cells(1, 2), "0.33");
    EXPECT_EQ(form.Lbl_Source.caption, "Source Matrix(Machines = 3,Products = 3)");
}

TEST_F(OpenSave, BadFileLeavesTheFormAsItWas) {
    const fs::path good = dir.Write("good.txt", "4 5\n1 1 2\n2 3\n3 4 5\n4 5\n");
    ASSERT_TRUE(form.OpenMatrixFile(good.string()));
    // Taken with a valid matrix loaded, so a reader that clears or half fills the form before it
    // finds the fault is caught.
    const Snapshot before(form);
    const struct {
        const char* name;
        std::string text;
        int line;  // 0: the fault has no line
    } cases[] = {
        {"empty", "", 0},
        {"malformed line", "3 3\n1 a\n", 2},
        {"machine out of range", "3 3\n4 1\n", 2},
        {"part out of range", "3 3\n\n1 9\n", 3},
        {"machine listed twice", "3 3\n1 1\n1 2\n", 3},
        {"rows of different lengths", "1 0\n0 1 1\n", 2},
        {"entry other than 0/1", "1 0\n0 x\n", 2},
        {"count above 2000", "2001 3\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count below must cover this case alone, so earlier messages are dropped.
        dialogs.messages.clear();
        const fs::path bad = dir.Write("bad.txt", c.text);
        EXPECT_FALSE(form.OpenMatrixFile(bad.string()));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // With a line the message goes on with "path:2: ", without one with "path: ".
        const std::string where =
            c.line > 0 ? bad.string() + ":" + std::to_string(c.line) + ": " : bad.string() + ": ";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the wording free.
        EXPECT_EQ(dialogs.messages[0].rfind("無法開啟矩陣檔案：" + where, 0), 0u) << dialogs.messages[0];
        EXPECT_TRUE(Snapshot(form) == before);
    }
    dialogs.messages.clear();
    EXPECT_FALSE(form.OpenMatrixFile((dir / "missing.txt").string()));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Snapshot(form) == before);
    // A file that cannot be read is reported through a message and not through the error box for
    // escaped exceptions.
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(OpenSave, OpenSaveOpenKeepsTheStandardMatrix) {
    const std::string instance = testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt");
    ASSERT_TRUE(form.OpenMatrixFile(instance));
    const MatrixData opened = form.CurrentMatrix();
    // Comparing with a direct read of the file separates a fault in opening from one in saving,
    // which the round trip below covers.
    EXPECT_EQ(opened, ReadMatrixFile(instance));

    const fs::path saved = dir / "saved.txt";
    ASSERT_TRUE(form.SaveMatrixFile(saved.string()));
    // The saved file begins with a comment line and then the size, machines before parts.
    EXPECT_EQ(ReadBytes(saved).rfind("# cellform matrix: 5 machines, 7 parts\n5 7\n", 0), 0u)
        << ReadBytes(saved);

    ScriptedDialogs otherDialogs;
    TFrm_Main other(otherDialogs);
    ASSERT_TRUE(other.OpenMatrixFile(saved.string()));
    EXPECT_EQ(other.CurrentMatrix(), opened);
    EXPECT_TRUE(Snapshot(other) == Snapshot(form));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A sheet beyond the window's tables opens without them: no text cell per entry and no similarity
// table; GridSource is shown through the grid over the bits, with the sheet's names in its headers.
TEST_F(OpenSave, RoutingSheetBeyondTheWindowsTablesOpensOverItsBits) {
    // A small sheet is opened first, so the large one has to take down tables that are already
    // filled.
    ASSERT_TRUE(form.OpenRoutingFile(testing::kExample));
    std::string text = "part,route\n";
    // 2001 parts is one more than the largest count a matrix file may give. Odd parts visit A and
    // B, even parts B and C, so there are only 3 machines.
    for (int p = 1; p <= 2001; ++p)
        text += "P" + std::to_string(p) + (p % 2 == 1 ? ",A>B\n" : ",B>C\n");
    const fs::path sheet = dir.Write("plant.csv", text);
    ASSERT_TRUE(form.OpenRoutingFile(sheet.string()));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form.MachineCount, 3);
    EXPECT_EQ(form.PartCount, 2001);
    EXPECT_TRUE(form.BeyondTables() && form.HasRouting());
    EXPECT_EQ(form.Lbl_Source.caption, "Source Matrix(Machines = 3,Products = 2001)");
    EXPECT_TRUE(form.StatusLine.caption.starts_with("已開啟途程表：" + sheet.string() +
                                                    "（3 台機器，2001 個零件）；"));
    // One row by one column is a table without contents, so no texts of the first sheet may
    // remain.
    for (const Table* table :
         {&form.GridSource, &form.GridFamily, &form.GridFS, &form.GridFinal, &form.GridTemp})
        EXPECT_EQ(table->ColCount() * table->RowCount(), 1);
    EXPECT_TRUE(form.GridSource.visible);
    EXPECT_FALSE(form.GridFamily.visible);
    EXPECT_TRUE(form.Btn_FirstSol.visible && form.N_Optimize.enabled && form.N_OpenResult.enabled);
    // Each of the 2001 parts uses two machines, which makes 4002 ones.
    EXPECT_EQ(form.sourceBits.CountOnes(), 4002);
    ASSERT_TRUE(form.SourceGrid.Shown());
    EXPECT_EQ(form.SourceGrid.ColCount(), 4);
    EXPECT_EQ(form.SourceGrid.RowCount(), 2002);
    EXPECT_EQ(form.SourceGrid.Cells(2, 0), "B");
    EXPECT_EQ(form.SourceGrid.Cells(0, 2001), "P2001");
    // Column 3 is machine C. Part 2000 is even and uses it, while part 2001 is odd and does not.
    EXPECT_EQ(form.SourceGrid.Cells(3, 2000), "1");
    EXPECT_EQ(form.SourceGrid.Cells(3, 2001), "0");
    EXPECT_EQ(form.CurrentMatrix().bits, form.sourceBits);

    // Opening a sheet within the tables gives them back.
    ASSERT_TRUE(form.OpenRoutingFile(testing::kExample));
    // The grid over the bits must be given up again, otherwise two sources would describe the same
    // matrix.
    EXPECT_FALSE(form.BeyondTables() || form.SourceGrid.Shown());
    EXPECT_TRUE(form.GridFamily.visible);
    EXPECT_EQ(form.GridSource.ColCount(), form.MachineCount + 1);
}

// A routing sheet's matrix saved from the window keeps its machine and part names.
TEST_F(OpenSave, SavedRoutingMatrixKeepsItsNames) {
    ASSERT_TRUE(form.OpenRoutingFile(testing::kExample));
    const MatrixData opened = form.CurrentMatrix();
    // Without these size checks the comparison below would also pass if the names were missing on
    // both sides.
    ASSERT_EQ(opened.machineNames.size(), static_cast<std::size_t>(form.MachineCount));
    ASSERT_EQ(opened.partNames.size(), static_cast<std::size_t>(form.PartCount));

    const fs::path saved = dir / "named.txt";
    ASSERT_TRUE(form.SaveMatrixFile(saved.string()));
    ScriptedDialogs otherDialogs;
    TFrm_Main other(otherDialogs);
    ASSERT_TRUE(other.OpenMatrixFile(saved.string()));
    EXPECT_EQ(other.CurrentMatrix(), opened);
    EXPECT_EQ(other.machineNames, opened.machineNames);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OpenSave, FailedSaveSaysSoAndKeepsTheOldFile) {
    const fs::path file = dir.Write("m.txt", "# old\n2 2\n1 1\n2 2\n");
    const std::string old = ReadBytes(file);
    // A matrix whose list text is far larger than the limit set below.
    MatrixData full{300, 300, BitMatrix(300, 300)};
    for (int p = 1; p <= 300; ++p)
        for (int m = 1; m <= 300; ++m)
            full.bits.Set(m, p, true);
    // All 90000 entries are 1, and each needs at least one character in the list, far beyond the
    // 4096 bytes allowed below.
    form.LoadMatrix(full);

    // Writing stops part-way at a file size limit.
    bool saved = true;
    {
        // The block keeps the limit to the save alone, so the checks after it run without it.
        const testing::FileSizeLimit limit(4096);
        // If the limit were not in force the save would succeed and the test would say nothing
        // about failed writes.
        ASSERT_TRUE(limit.Active());
        saved = form.SaveMatrixFile(file.string());
    }

    EXPECT_FALSE(saved);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("無法儲存矩陣檔案：", 0), 0u) << dialogs.messages[0];
    EXPECT_EQ(ReadBytes(file), old);
    // Only m.txt may be in the directory, so a failed save leaves no partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(OpenSave, SaveWithoutAMatrixIsRefused) {
    // No matrix was created, so the call must return false with one message and must not create an
    // empty file.
    EXPECT_FALSE(form.SaveMatrixFile((dir / "none.txt").string()));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
}

}  // namespace
}  // namespace cellform
