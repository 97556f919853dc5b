#include "session/output_path.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "io/atomic_file.h"
#include "session/input_error.h"

namespace cellform::session {

namespace {

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

}  // namespace

// Files are saved through a new file in the folder of the file they replace (through a symbolic
// link, of the file the link names); a path that cannot be written is refused before the run, so that
// no run ends in a failed save.
void CheckOutputPath(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string what = option + " '" + path + "': ";
    if (path.empty()) throw InputError(what + "the path is empty");
    const fs::path target = SaveTarget(path);
    const std::string through =
        target == fs::path(path) ? "" : "the file its link names, '" + target.string() + "': ";
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        throw InputError(what + "the symbolic links loop: " + ErrnoText(ELOOP));
    if (fs::exists(fs::status(target, ec))) {
        // A FIFO or a device is refused: the save would wait on it or replace it.
        if (const std::string problem = SaveTargetProblem(target.string()); !problem.empty())
            throw InputError(what + through + problem);
        if (::access(target.c_str(), W_OK) != 0)
            throw InputError(what + through + "cannot write: " + ErrnoText(errno));
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) throw InputError(what + through + "the folder does not exist");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw InputError(what + through + "cannot write in its folder: " + ErrnoText(errno));
}

}  // namespace cellform::session
