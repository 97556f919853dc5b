#include "io/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "io/atomic_file.h"

namespace cellform {

namespace {

// The absolute path a save to `path` writes, with every link in it resolved as far as it exists.
std::filesystem::path Resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path target = SaveTarget(path);
    std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec);
    return ec ? std::filesystem::absolute(target, ec).lexically_normal() : resolved;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    const bool aExists = ::stat(SaveTarget(a).c_str(), &sa) == 0;
    const bool bExists = ::stat(SaveTarget(b).c_str(), &sb) == 0;
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (aExists != bExists) return false;
    return Resolved(a) == Resolved(b);
}

}  // namespace cellform
