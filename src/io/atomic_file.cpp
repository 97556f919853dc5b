#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

namespace cellform {

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// The file a save replaces: through a symbolic link the file it names, not the link.
std::string ResolveTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec) && std::filesystem::exists(path, ec)) {
        std::string target = std::filesystem::canonical(path, ec).string();
        if (!ec) return target;
    }
    return path;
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

AtomicWriteError::AtomicWriteError(int e, const std::string& reason) : std::runtime_error(reason), error(e) {}

std::string SaveTargetProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : target_(ResolveTarget(path)) {
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) throw AtomicWriteError(EINVAL, SaveTargetProblem(target_));
    fd_ = CreateTemporaryBeside(target_, tempPath_);
    if (fd_ < 0) throw AtomicWriteError(errno, ErrnoText(errno));
    if (exists) ::fchmod(fd_, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void AtomicFileWriter::Fail(int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    throw AtomicWriteError(error, ErrnoText(error));
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) throw AtomicWriteError(EBADF, ErrnoText(EBADF));
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFileWriter::Commit() {
    if (fd_ < 0) throw AtomicWriteError(EBADF, ErrnoText(EBADF));
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) Fail(errno);
    tempPath_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    try {
        AtomicFileWriter writer(path);
        writer.Write(bytes);
        writer.Commit();
    } catch (const AtomicWriteError& e) {
        throw AtomicWriteError(e.error, "Cannot create file " + path + ": " + e.what());
    }
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace cellform
