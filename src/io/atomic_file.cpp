#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace cellform {

namespace {

[[noreturn]] void FailWrite(const std::string& path, int err) {
    throw std::runtime_error("Cannot create file " + path + ": " + std::generic_category().message(err));
}

// Creates a new file beside `path` that no one else has; returns its descriptor and name.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digits(0, 0xFFFFFF);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::ostringstream name;
        name << path << ".tmp" << std::hex << digits(device);
        tempPath = name.str();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view text) {
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec) && std::filesystem::exists(path, ec))
        target = std::filesystem::canonical(path, ec).string();
    if (ec) target = path;
    struct stat existing {};
    const bool hadFile = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::string tempPath;
    const int fd = CreateTemporaryBeside(target, tempPath);
    if (fd < 0) FailWrite(path, errno);
    if (hadFile) ::fchmod(fd, existing.st_mode & 07777);

    std::size_t written = 0;
    int err = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempPath.c_str());
        FailWrite(path, err);
    }
}

}  // namespace cellform
