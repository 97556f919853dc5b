/*
 * Checks that a save replaces its target whole or leaves it as it was. Each test works in a
 * scratch folder of its own, compares bytes or file types there after a save or a refused save,
 * and counts the folder's entries, so a temporary file left behind shows up as one entry too many.
 * Refusals are recognised by AtomicWriteError, through either its message or its error number.
 */
#include "io/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "test_support.h"

namespace cellform {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;

// Counts direct entries only, without going into subfolders. A link, a FIFO or a folder counts as
// one, and so does a leftover temporary file.
std::ptrdiff_t FilesIn(const ScratchDir& dir) {
    return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    const ScratchDir dir("cellform_af");
    const fs::path path = dir / "out.txt";
    WriteFileAtomically(path.string(), "first");
    EXPECT_EQ(ReadBytes(path), "first");
    // The mode becomes 0640 between the two saves, so the second save has a deliberately chosen
    // mode to carry over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(path.string(), "second");
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesIn(dir), 1);
}

TEST(AtomicFile, AWriterThatIsNotCommittedLeavesTheTargetAsItWas) {
    const ScratchDir dir("cellform_af");
    const fs::path path = dir.Write("out.txt", "kept");
    {
        // The inner block ends the writer's life before the checks run; since nothing commits it,
        // any clean-up has to be done by the closing brace.
        AtomicFileWriter writer(path.string());
        writer.Write("partial");
    }
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(FilesIn(dir), 1);
}

TEST(AtomicFile, TargetsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
    const ScratchDir dir("cellform_af");
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(fifo, dir / "link-to-fifo");
    const struct {
        const char* name;
        std::string path;
        const char* reason;
        std::function<bool(const struct stat&)> stillThere;
    } cases[] = {
        {"FIFO", fifo.string(), "FIFO", [](const struct stat& s) { return S_ISFIFO(s.st_mode); }},
        {"link to a FIFO", (dir / "link-to-fifo").string(), "FIFO",
         [](const struct stat& s) { return S_ISFIFO(s.st_mode); }},
        {"device", "/dev/null", "device", [](const struct stat& s) { return S_ISCHR(s.st_mode); }},
        {"folder", (dir / "folder").string(), "folder",
         [](const struct stat& s) { return S_ISDIR(s.st_mode); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(SaveTargetProblem(c.path).find(c.reason), std::string::npos) << SaveTargetProblem(c.path);
        try {
            WriteFileAtomically(c.path, "x");
            ADD_FAILURE() << "written";
        } catch (const AtomicWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // stat follows links, so the link case examines the FIFO behind it; lstat would report a
        // link and S_ISFIFO would be false.
        struct stat st {};
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
        EXPECT_TRUE(c.stillThere(st));
    }
    // The three are fifo, folder and link-to-fifo; /dev/null lies outside the scratch folder.
    EXPECT_EQ(FilesIn(dir), 3);
    EXPECT_EQ(SaveTargetProblem((dir / "absent.txt").string()), "");
}

// A save through a symbolic link writes the file the link names, as editors do, also when that file
// is not there yet (relative links from the link's folder, chains of links); the links stay. A loop
// of links is refused and left alone.
TEST(AtomicFile, SavesThroughLinksEvenToFilesNotMadeYet) {
    const ScratchDir dir("cellform_af");
    fs::create_directory(dir / "real");
    fs::create_symlink("real/new.txt", dir / "dangling");
    fs::create_symlink("dangling", dir / "chain");
    fs::create_symlink(dir / "real" / "old.txt", dir / "to-old");
    dir.Write("real/old.txt", "old");
    // This link names itself, so following it never reaches a file.
    fs::create_symlink("loop", dir / "loop");
    const struct {
        const char* link;
        const char* target;
    } cases[] = {{"dangling", "real/new.txt"}, {"chain", "real/new.txt"}, {"to-old", "real/old.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(fs::path(SaveTarget((dir / c.link).string())).lexically_normal(),
                  (dir / c.target).lexically_normal());
        // The link's own name is the text written, so the cases differ: "chain" has to overwrite
        // the "dangling" that the first case left in real/new.txt.
        WriteFileAtomically((dir / c.link).string(), c.link);
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        EXPECT_EQ(ReadBytes(dir / c.target), c.link);
    }
    try {
        WriteFileAtomically((dir / "loop").string(), "x");
        ADD_FAILURE() << "written";
    } catch (const AtomicWriteError& e) {
        EXPECT_EQ(e.error, ELOOP);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "loop"));
    // The five are real, dangling, chain, to-old and loop. The files inside real are not counted.
    EXPECT_EQ(FilesIn(dir), 5);
}

TEST(AtomicFile, AWriteBeyondTheFileSizeLimitIsAnErrorNotASignal) {
    const ScratchDir dir("cellform_af");
    const fs::path path = dir.Write("out.txt", "kept");
    // This has to come before the limit is in force: by default SIGXFSZ ends the process, and the
    // write would never get to return EFBIG.
    IgnoreFileSizeSignal();
    {
        const testing::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        try {
            WriteFileAtomically(path.string(), std::string(4096, 'x'));
            ADD_FAILURE() << "written";
        } catch (const AtomicWriteError& e) {
            EXPECT_EQ(e.error, EFBIG);
        }
    }
    // Signal handling belongs to the whole process, so the default is put back for tests that run
    // later.
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(FilesIn(dir), 1);
}

}  // namespace
}  // namespace cellform
