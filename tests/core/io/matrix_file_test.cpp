/*
 * Checks the matrix text formats in both directions and the file reading and writing around them.
 * Tables of small texts go through ParseMatrixText and are compared either with a MatrixData built
 * by Matrix() or with the file, line and reason of a MatrixFileError. Other tests send
 * FormatMatrixList output back through the parser, and the file tests do the same through
 * WriteMatrixFile and ReadMatrixFile in scratch folders. FifoWriter supplies input from a second
 * thread where the source is a pipe. kSmall is the shared expected value and is never modified;
 * tests that need a variant copy it.
 */
#include "io/matrix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "test_support.h"

namespace cellform {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;

// Builds the expected value from (machine, part) pairs, both counted from 1 and machine first.
// Their order does not matter, and a pair given twice just sets the same bit again. Cells not
// named are expected to read as 0.
MatrixData Matrix(int machines, int parts, std::initializer_list<std::pair<int, int>> ones) {
    MatrixData m{machines, parts, BitMatrix(machines, parts)};
    for (auto [machine, part] : ones)
        m.bits.Set(machine, part, true);
    return m;
}

// The matrix of the worked example: parts 1 and 2 on machine 1, part 3 on machines 2 and 3.
const MatrixData kSmall = Matrix(3, 4, {{1, 1}, {1, 2}, {2, 3}, {3, 3}});

TEST(MatrixFile, ReadsBothFormats) {
    // In a list, the first line gives machines then parts, and each further line gives a machine
    // followed by its parts. A grid is turned the other way: one row per part and one column per
    // machine. So the four rows of three entries are 3 machines and 4 parts, and the row "0 1 1"
    // puts part 3 on machines 2 and 3. Part 4 is on no machine: a grid shows it as a row of zeros,
    // while a list shows it only in the count.
    const struct {
        const char* name;
        std::string text;
        MatrixData expected;
    } cases[] = {
        {"list", "# example\n3 4\n1 1 2\n2 3\n3 3\n", kSmall},
        {"list, machines in any order, one with no part, one omitted", "5 3\n3 3\n1 2 1\n2 3\n4 # none\n",
         Matrix(5, 3, {{3, 3}, {1, 2}, {1, 1}, {2, 3}})},
        {"list, BOM, CRLF, tabs", "\xEF\xBB\xBF# c\r\n3\t4\r\n1 1 2\r\n\r\n2 3\r\n3 3\r\n", kSmall},
        {"grid, blanks", "1 0 0\n1 0 0\n0 1 1\n0 0 0\n", kSmall},
        {"grid, commas and tabs, comments, CRLF", "# grid\r\n1,0,0\r\n1\t0\t0\r\n0, 1, 1 # p3\r\n0,0,0\r\n",
         kSmall},
        {"grid, lone CR line ends", "1 0 0\r1 0 0\r0 1 1\r0 0 0\r", kSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseMatrixText(c.text, "m.txt"), c.expected);
    }
}

TEST(MatrixFile, TwoByTwoGridOfOnesIsAGridNotCounts) {
    // Exactly two integers on the first line mean counts only when one of them is 2 or more.
    EXPECT_EQ(ParseMatrixText("1 1\n0 1\n", "g.txt"), Matrix(2, 2, {{1, 1}, {2, 1}, {2, 2}}));
    // Here "2 2" is read as counts, so "1 1" puts part 1 on machine 1 and machine 2 stays empty.
    // As a grid, the same text would fail on the entry 2.
    EXPECT_EQ(ParseMatrixText("2 2\n1 1\n", "l.txt"), Matrix(2, 2, {{1, 1}}));
}

TEST(MatrixFile, EachFaultNamesFileAndLine) {
    std::string tooManyRows;
    // One row more than the limit, each a valid row of two entries, so the row count is the only
    // fault and it is reported on the last row.
    for (int i = 0; i < kMaxMatrixCount + 1; ++i)
        tooManyRows += "0 1\n";
    // Faults on an early line of a long text: found there, without reading the rest.
    std::string zeroLines;
    for (int i = 0; i < (8 << 20) / 2; ++i)
        zeroLines += "0\n";
    // The second row is a single entry of 1048576 digits. The expected reason is the row's length,
    // not the entry's value, so the number of entries has to be checked first.
    const std::string longRow = "0 1\n" + std::string(1 << 20, '1') + "\n";
    std::string manyEntries = "0 1\n";
    for (int i = 0; i < 1000000; ++i)
        manyEntries += "1 ";
    // Auto decides from the first line that holds data: "1 7" is taken as counts because 7 is at
    // least 2, and then fails on the machine count, whereas "1 0 1" is a grid row. The UTF-16 text
    // needs its explicit length of 8 because it contains zero bytes, and its literal is split so
    // that the digits 5 and 7 do not become part of the escapes before them.
    const struct {
        const char* name;
        std::string text;
        MatrixFormat format;
        int line;
        const char* reason;
    } cases[] = {
        {"empty file", "", MatrixFormat::Auto, 0, "no matrix"},
        {"comments only", "# a\n\n   # b\n", MatrixFormat::Auto, 0, "no matrix"},
        {"malformed list line", "# c\n5 7\n1 2 x\n", MatrixFormat::Auto, 3, "'x' is not a whole number"},
        {"negative part", "5 7\n1 -2\n", MatrixFormat::Auto, 2, "'-2' is not a whole number"},
        {"machine number too high", "5 7\n1 1\n6 1\n", MatrixFormat::Auto, 3,
         "machine number 6 is out of range 1..5"},
        {"machine number 0", "5 7\n0 1\n", MatrixFormat::Auto, 2, "machine number 0"},
        {"part number too high", "5 7\n1 1\n\n2 8\n", MatrixFormat::Auto, 4,
         "part number 8 is out of range 1..7"},
        {"number too long", "5 7\n1 99999999999\n", MatrixFormat::Auto, 2, "out of range"},
        {"machine listed twice", "5 7\n1 1\n2 2\n1 3\n", MatrixFormat::Auto, 4,
         "machine 1 is listed twice (first on line 2)"},
        {"machine count below 2", "# c\n1 7\n1 1\n", MatrixFormat::Auto, 2,
         "machine count 1 is out of range 2..2000"},
        {"part count above 2000", "5 2001\n", MatrixFormat::Auto, 1, "part count 2001"},
        {"rows of different lengths", "1 0 1\n0 1 1\n0 1\n", MatrixFormat::Auto, 3,
         "row has 2 entries, expected 3"},
        {"entry other than 0/1", "# g\n1 0 1\n0 2 1\n", MatrixFormat::Auto, 3, "entry '2' is not 0 or 1"},
        {"grid of one part", "1 0 1\n", MatrixFormat::Auto, 1, "part count 1"},
        {"grid of one machine", "1\n0\n", MatrixFormat::Auto, 1, "machine count 1"},
        {"grid over 2000 parts", tooManyRows, MatrixFormat::Auto, kMaxMatrixCount + 1, "part count 2001"},
        {"list forced on a grid", "1 0 1\n0 1 1\n", MatrixFormat::List, 1, "machine and part counts"},
        {"grid forced on a list", "5 7\n1 1\n", MatrixFormat::Grid, 1, "entry '5' is not 0 or 1"},
        {"CRLF keeps line numbers", "5 7\r\n1 1\r\n9 1\r\n", MatrixFormat::Auto, 3, "machine number 9"},
        {"8 MiB of lines holding 0", zeroLines, MatrixFormat::Auto, 1, "machine count 1 is out of range"},
        {"a row of a million entries", manyEntries, MatrixFormat::Auto, 2,
         "row has 1000000 entries, expected 2"},
        {"an entry of a million digits", longRow, MatrixFormat::Auto, 2, "row has 1 entries, expected 2"},
        {"UTF-16 text",
         std::string("\xFF\xFE"
                     "5\0 \0"
                     "7\0",
                     8),
         MatrixFormat::Auto, 1, "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseMatrixText(c.text, "dir/m.txt", c.format);
            // Reached only when the parser accepts the text; without it, a fault that goes
            // unnoticed would pass silently.
            ADD_FAILURE() << "accepted";
        } catch (const MatrixFileError& e) {
            EXPECT_EQ(e.file, "dir/m.txt");
            EXPECT_EQ(e.line, c.line);
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
            const std::string prefix =
                c.line > 0 ? "dir/m.txt:" + std::to_string(c.line) + ": " : "dir/m.txt: ";
            EXPECT_EQ(std::string(e.what()), prefix + e.reason);
        }
    }
}

TEST(MatrixFile, UnreadableFileHasNoLine) {
    const ScratchDir dir("cellform_mf");
    // The second path is the scratch folder itself, which exists but cannot be read as a file.
    for (const fs::path& path : {dir / "missing.txt", dir.path()}) {
        SCOPED_TRACE(path.string());
        try {
            ReadMatrixFile(path.string());
            ADD_FAILURE() << "accepted";
        } catch (const MatrixFileError& e) {
            EXPECT_EQ(e.line, 0);
            // rfind with start position 0 can match only at the beginning, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": cannot read", 0), 0u) << e.what();
        }
    }
}

// Writes copies of a pattern into a FIFO from another thread. The FIFO is opened for writing at once
// (a reader end held here lets the open return); the writer stops when all readers are gone (its
// write fails with EPIPE; SIGPIPE is ignored meanwhile).
class FifoWriter {
  public:
    // Members are initialised in the order they are declared, and this relies on it. SIGPIPE is
    // ignored before any write can happen. The reader end is opened next, without blocking,
    // because opening a FIFO for writing waits until a reader exists. The write end is opened in
    // the lambda's capture, which runs on the constructing thread, so a writer is already present
    // when the constructor returns; a reader arriving before that could see an immediate end of
    // file.
    FifoWriter(const fs::path& fifo, std::size_t bytes, std::string pattern)
        : oldPipe_(std::signal(SIGPIPE, SIG_IGN)),
          keeper_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          thread_([fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC), bytes, pattern] {
              if (fd < 0) return;
              std::string chunk;
              // Whole copies of the pattern are joined until the chunk holds at least 64 KiB,
              // which keeps the number of write calls low for the large case.
              while (chunk.size() < (1u << 16))
                  chunk += pattern;
              for (std::size_t sent = 0; sent < bytes;) {
                  // The last write is cut to the bytes still owed. With bytes equal to the size of
                  // one list, exactly one copy goes out although the chunk holds many.
                  const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), bytes - sent));
                  if (n <= 0) break;
                  sent += static_cast<std::size_t>(n);
              }
              ::close(fd);
          }) {}
    // The order matters. Closing the held reader end first lets a writer blocked on a full pipe
    // fail with EPIPE once the test's own reader has gone; joining first could wait forever. The
    // old SIGPIPE handling returns only after the thread has ended, since a late write would
    // otherwise raise the signal.
    ~FifoWriter() {
        if (keeper_ >= 0) ::close(keeper_);
        thread_.join();
        std::signal(SIGPIPE, oldPipe_);
    }

  private:
    // Keep these three in this order: the constructor's steps depend on it, and thread_ has to be
    // last because its capture needs the reader end open.
    void (*oldPipe_)(int);
    int keeper_;
    std::thread thread_;
};

TEST(MatrixFile, ReadsAtMostTheLimitFromAnyKindOfFile) {
    const ScratchDir dir("cellform_mf");
    const std::string list = FormatMatrixList(kSmall, "piped");
    const struct {
        const char* name;
        std::string path;
        std::size_t piped;   // bytes a writer sends into the FIFO, 0 for none
        const char* reason;  // "" when the matrix reads as kSmall
    } cases[] = {
        {"the zero device", "/dev/zero", 0, "cannot read: the file is too large (more than 64 MiB)"},
        {"the null device", "/dev/null", 0, "no matrix"},
        {"a FIFO without a writer", (dir / "idle").string(), 0, "no matrix"},
        {"a FIFO with a matrix", (dir / "matrix").string(), list.size(), ""},
        {"a FIFO of more than the limit", (dir / "endless").string(), kMaxMatrixFileBytes + (1 << 20),
         "cannot read: the file is too large"},
        {"a sparse file above the limit", (dir / "sparse.txt").string(), 0,
         "cannot read: the file is too large"},
        {"a folder", dir.path().string(), 0, "cannot read: it is a folder"},
    };
    // Growing an empty file by truncate gives it a size one byte above the limit without writing
    // that much data.
    ASSERT_EQ(::truncate(dir.Write("sparse.txt", "").c_str(), kMaxMatrixFileBytes + 1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the FIFOs for idle, matrix and endless. The added "/" keeps the folder case out,
        // sparse.txt already exists, and the /dev paths do not match the prefix.
        if (c.path.starts_with(dir.path().string() + "/") && !fs::exists(c.path)) {
            ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
        }
        // Lives for one pass of the loop, so the destructor joins the thread after the read has
        // finished or failed. For the idle FIFO it stays empty and no writer ever opens the pipe.
        std::optional<FifoWriter> writer;
        // An empty reason means a readable matrix, so the list itself is sent. The oversized case
        // sends valid grid rows instead.
        if (c.piped > 0) writer.emplace(c.path, c.piped, c.reason[0] == '\0' ? list : std::string("0 1\n"));
        try {
            EXPECT_EQ(ReadMatrixFile(c.path), kSmall);
            EXPECT_STREQ(c.reason, "");
        } catch (const MatrixFileError& e) {
            EXPECT_EQ(e.file, c.path);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // Searching for "" succeeds in any message, so the check above cannot notice an
            // unexpected refusal; this one does.
            EXPECT_STRNE(c.reason, "") << e.what();
        }
    }
}

TEST(MatrixFile, ListTextRoundTrips) {
    const MatrixData fromGrid = ParseMatrixText("1 0 0\n1 0 0\n0 1 1\n0 0 0\n", "g.txt");
    const std::string text = FormatMatrixList(fromGrid, "made by a test\nsecond line");
    // The line break in the comment becomes a space; otherwise "second line" would stand on a line
    // of its own and be read as data. Part 4 appears only in the count "3 4", which is enough for
    // the text to read back equal.
    EXPECT_EQ(text, "# made by a test second line\n3 4\n1 1 2\n2 3\n3 3\n");
    EXPECT_EQ(ParseMatrixText(text, "l.txt"), fromGrid);
}

// A matrix with names (a routing sheet's) keeps them in its list text, in comment lines that a reader
// of the bare format skips; one without names writes exactly what it always did.
TEST(MatrixFile, NamesRoundTripInNameLinesAndAMatrixWithoutNamesWritesNone) {
    MatrixData named = kSmall;
    // These names exercise the quoting: an inner quote is written twice, and a # or a comma inside
    // quotes is part of the name.
    named.machineNames = {"Saw", "CNC-Lathe \"2\"", "Weld # 3"};
    named.partNames = {"Bracket, left", "P-2", "\xE8\xBB\xB8", "P 4"};
    const std::string text = FormatMatrixList(named, "names");
    EXPECT_EQ(text,
              "# names\n3 4\n1 1 2\n2 3\n3 3\n"
              "#@machine 1 \"Saw\"\n#@machine 2 \"CNC-Lathe \"\"2\"\"\"\n#@machine 3 \"Weld # 3\"\n"
              "#@part 1 \"Bracket, left\"\n#@part 2 \"P-2\"\n#@part 3 \"\xE8\xBB\xB8\"\n#@part 4 \"P 4\"\n");
    EXPECT_EQ(ParseMatrixText(text, "l.txt"), named);
    // A grid may carry them too, in any order; without them a file reads as before.
    EXPECT_EQ(ParseMatrixText("#@part 2 \"P-2\"\n1 0 0\n1 0 0\n0 1 1\n0 0 0\n#@part 1 \"Bracket, left\"\n"
                              "#@part 4 \"P 4\"\n#@part 3 \"\xE8\xBB\xB8\"\n",
                              "g.txt")
                  .partNames,
              named.partNames);
    EXPECT_EQ(FormatMatrixList(kSmall, "plain"), "# plain\n3 4\n1 1 2\n2 3\n3 3\n");
    const std::string stored =
        testing::ReadBytes(testing::StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt"));
    // A stored instance must gain no names by being read, and writing it again must add no name
    // lines.
    const MatrixData fromStored = ParseMatrixText(stored, "s.txt");
    EXPECT_FALSE(fromStored.HasNames());
    EXPECT_EQ(FormatMatrixList(fromStored, "c").find("#@"), std::string::npos);
}

TEST(MatrixFile, NameLineFaultsNameTheLine) {
    const std::string list = "3 2\n1 1\n2 2\n3 1\n";
    const struct {
        const char* name;
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"unknown word", list + "#@mahcine 1 \"A\"\n", 5, "unknown name line '#@mahcine'"},
        {"no number", list + "#@machine \"A\"\n", 5, "expected the machine number after #@machine"},
        {"no quotes", list + "#@part 1 A\n", 5, "expected the part's name in double quotes after its number"},
        {"unclosed", list + "#@part 1 \"A\n", 5, "a name in double quotes is not closed on its line"},
        {"text after the name", list + "#@part 1 \"A\" x\n", 5, "text after the closing quote of a name"},
        {"empty name", list + "#@part 1 \"\"\n", 5, "part name '' is empty"},
        {"number out of range", list + "#@machine 4 \"D\"\n", 5, "machine number 4 is out of range 1..3"},
        {"number zero", "#@part 0 \"A\"\n" + list, 1, "part number '0' is out of range 1..2000"},
        {"named twice", list + "#@part 1 \"A\"\n#@part 1 \"B\"\n", 6,
         "part 1 is named twice (first on line 5)"},
        {"a name twice", list + "#@machine 1 \"A\"\n#@machine 2 \"A\"\n#@machine 3 \"C\"\n", 6,
         "machine name 'A' is given twice (first on line 5)"},
        {"some unnamed", list + "#@machine 1 \"A\"\n#@machine 3 \"C\"\n", 0,
         "machine names are given for 2 of 3 machines: machine 2 has none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseMatrixText(c.text, "m.txt");
            ADD_FAILURE() << "accepted";
        } catch (const MatrixFileError& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_TRUE(e.reason.starts_with(c.reason)) << e.reason;
        }
    }
}

TEST(MatrixFile, SavedFileReadsBackAndLeavesNoTemporary) {
    const ScratchDir dir("cellform_mf");
    const fs::path path = dir / "saved.txt";
    MatrixData big{60, 90, BitMatrix(60, 90)};
    // Visits each of the 5400 cells once, machine by machine within a part. 7919 is not a multiple
    // of 5, so a bit is set exactly when i is: i = 65 sets machine 6, part 2. The largest product,
    // 5399 * 7919, still fits an int.
    for (int i = 0; i < 60 * 90; ++i)
        big.bits.Set(i % 60 + 1, i / 60 + 1, (i * 7919) % 5 == 0);
    WriteMatrixFile(path.string(), kSmall, "first");
    // The second save goes over the first with a much larger matrix, so reading back must show
    // nothing of kSmall.
    WriteMatrixFile(path.string(), big, "cellform test: 60 machines, 90 parts");
    EXPECT_EQ(ReadMatrixFile(path.string()), big);
    EXPECT_EQ(ReadBytes(path).rfind("# cellform test: 60 machines, 90 parts\n60 90\n", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(MatrixFile, SaveThroughALinkReplacesTheFileItNamesAndKeepsItsMode) {
    const ScratchDir dir("cellform_mf");
    const fs::path file = dir / "real.txt";
    const fs::path link = dir / "link.txt";
    WriteMatrixFile(file.string(), kSmall, "first");
    // Mode 0600 is set on the real file before the link exists; the later check reads the mode of
    // that same path after the save through the link.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(file, link);
    // Differs from kSmall in size as well as content, so a save that never reached the real file
    // cannot pass.
    const MatrixData other = Matrix(2, 2, {{2, 2}});
    WriteMatrixFile(link.string(), other, "second");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadMatrixFile(file.string()), other);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(MatrixFile, FailedSaveKeepsTheOldFile) {
    const ScratchDir dir("cellform_mf");
    const fs::path path = dir / "kept.txt";
    WriteMatrixFile(path.string(), kSmall, "good");
    // The comparison at the end is on bytes, so even a rewrite with an equal matrix but another
    // comment would be noticed.
    const std::string before = ReadBytes(path);

    // A folder that does not exist: nothing can be created.
    EXPECT_THROW(WriteMatrixFile((dir / "no" / "kept.txt").string(), kSmall, "x"), std::runtime_error);

    // A write that fails part-way (a file size limit, which binds even the superuser): the old file
    // stays whole and the partial temporary file is removed.
    MatrixData full{300, 300, BitMatrix(300, 300)};
    // With every bit set, a machine's line takes about 1094 bytes: 792 digits for the parts 1 to
    // 300, 300 spaces, the machine number and the line end. Four such lines already pass the limit
    // of 4096, so the write fails well before the text is complete.
    for (int p = 1; p <= 300; ++p)
        for (int m = 1; m <= 300; ++m)
            full.bits.Set(m, p, true);
    {
        const testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        try {
            WriteMatrixFile(path.string(), full, "too big");
            ADD_FAILURE() << "the save succeeded";
        } catch (const std::runtime_error& e) {
            // The message has to name the path the caller asked for.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }

    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace cellform
