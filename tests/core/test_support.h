#pragma once
// Small helpers shared by the core tests: group lists written as member lists, table texts, files
// in the temp folder named after the running test, the standard matrices, and a form given a matrix.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "form/frm_main.h"
#include "model/group_list.h"
#include "model/layout.h"
#include "model/table.h"

namespace cellform::testing {

using Members = std::vector<std::vector<int>>;

// A list with ids 1..k in order and the given members.
inline GroupList Groups(const Members& members) {
    return GroupListOf(members);
}

inline std::vector<int> Ids(const GroupList& list) {
    std::vector<int> ids;
    for (const Group& g : list.groups)
        ids.push_back(g.id);
    return ids;
}

inline Members MembersOf(const GroupList& list) {
    Members m;
    for (const Group& g : list.groups)
        m.push_back(g.members);
    return m;
}

// For each number 1..count, the id of the group holding it (0 for none); index 0 is unused.
inline GroupOfArray GroupOf(const GroupList& list, int count) {
    GroupOfArray a(static_cast<std::size_t>(count) + 1, 0);
    for (const Group& g : list.groups)
        for (int n : g.members)
            a[static_cast<std::size_t>(n)] = g.id;
    return a;
}

// Every cell of a table, column by column.
inline std::vector<std::string> AllCells(const Table& t) {
    std::vector<std::string> cells;
    for (int c = 0; c < t.ColCount(); ++c)
        for (int r = 0; r < t.RowCount(); ++r)
            cells.push_back(t.Cells(c, r));
    return cells;
}

// Gives the form a matrix of this many machines in which part p needs the machines uses[p - 1].
inline void CreateMatrixOfUses(TFrm_Main& form, int machines, const Members& uses) {
    form.CreateMatrix(machines, static_cast<int>(uses.size()));
    for (std::size_t p = 0; p < uses.size(); ++p)
        for (int m : uses[p])
            form.SetSourceEntry(m, static_cast<int>(p) + 1, true);
}

// A parameterised test's name made of the text: letters and digits kept, every run of other
// characters one '_', a "-" before a digit as "minus".
inline std::string TestNameOf(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            name += "minus";
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// The path of one of the standard benchmark matrices.
inline std::string StandardInstance(const std::string& file) {
    std::string path = CELLFORM_INSTANCES_DIR;
    path.append("/standard/").append(file);
    return path;
}

// The 5 x 7 standard matrix the command-line tests run on, and the same matrix in list form.
inline const std::string kStandard5x7 = StandardInstance("5x7_King_Nakornchai(1982)[Figure-1a].txt");
inline constexpr const char* kSmallList = "5 7\n1 1 3 6\n2 2 4 7\n3 1 3\n4 2 5 7\n5 3 6\n";

// The sample routing sheets, and the worked example with its solution file.
inline const std::string kRoutings = CELLFORM_ROUTINGS_DIR;
inline const std::string kExample = kRoutings + "/worked_example.csv";
inline const std::string kExampleSolution = kRoutings + "/worked_example_solution.txt";

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The running test's name, fit for a file name (a parameterised test's '/' becomes '_').
inline std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? info->name() : "no_test";
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// A file in the temp folder named after the running test; nothing is created.
inline std::filesystem::path TempPath(const std::string& stem) {
    return std::filesystem::temp_directory_path() / (stem + "_" + CurrentTestName() + ".txt");
}

// A fresh folder in the temp folder, named after the process and the running test, removed with
// everything in it when it goes out of scope.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& stem)
        : path_(std::filesystem::temp_directory_path() /
                (stem + "_" + std::to_string(::getpid()) + "_" + CurrentTestName())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes the bytes to a file of the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// While it lives, a file may grow to at most `bytes`, and a write beyond that fails (EFBIG) instead of
// raising SIGXFSZ. A file size limit binds even the superuser, so it makes any save fail part-way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        active_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = active_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (active_) setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Active() const { return active_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

}  // namespace cellform::testing
