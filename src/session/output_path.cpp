#include "session/output_path.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "io/atomic_file.h"
#include "io/same_file.h"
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
    // A name the folder cannot hold would fail only when the result is saved, after the run.
    const long nameLimit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameBytes = target.filename().string().size();
    if (nameLimit > 0 && nameBytes > static_cast<std::size_t>(nameLimit))
        throw InputError(what + through + "the file name is too long: " + std::to_string(nameBytes) +
                         " bytes, at most " + std::to_string(nameLimit));
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw InputError(what + through + "cannot write in its folder: " + ErrnoText(errno));
}

void CheckDistinctFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
    const auto refuse = [](const NamedFile& output, const NamedFile& other, const char* why) {
        throw InputError(output.name + " '" + output.path + "': the same file as " + other.name + " '" +
                         other.path + "'; " + why);
    };
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        for (const NamedFile& input : inputs)
            if (SameFile(outputs[k].path, input.path))
                refuse(outputs[k], input, "it would replace its own input");
        for (std::size_t e = 0; e < k; ++e)
            if (SameFile(outputs[k].path, outputs[e].path))
                refuse(outputs[k], outputs[e], "one result would replace the other");
    }
}

}  // namespace cellform::session
