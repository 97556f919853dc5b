#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iomanip>
#include <random>
#include <sstream>
#include <system_error>

namespace cellform {

namespace {

// ".tmp" and six hex digits.
constexpr std::size_t kTemporarySuffixLength = 10;
// Where the system does not say: the limit of the common Linux file systems.
constexpr std::size_t kFallbackNameLimit = 255;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// The folder part of a path ("" for a name alone) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The longest file name the folder takes.
std::size_t NameLimitIn(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : kFallbackNameLimit;
}

// Creates a new file beside `path` that no one else has; returns its descriptor and name. The name
// is the file's own with ".tmp" and hex digits added, or, where that would pass the folder's limit
// on a name's length, a short hidden name of its own.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digits(0, 0xFFFFFF);
    const auto [folder, name] = SplitPath(path);
    const bool fits = name.size() + kTemporarySuffixLength <= NameLimitIn(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::ostringstream temp;
        temp << std::hex << std::setfill('0');
        if (fits)
            temp << path << ".tmp" << std::setw(6) << digits(device);
        else
            temp << folder << ".cellform-" << std::setw(6) << digits(device) << ".tmp";
        tempPath = temp.str();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

AtomicWriteError::AtomicWriteError(int e, const std::string& reason) : std::runtime_error(reason), error(e) {}

std::string SaveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    // As many links as the system follows in one path before it reports a loop.
    constexpr int kMostLinks = 40;
    fs::path current = path;
    for (int links = 0; links < kMostLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
        const fs::path named = fs::read_symlink(current, ec);
        if (ec) break;
        // A relative link names a file from the link's own folder.
        current = named.is_absolute() ? named : current.parent_path() / named;
    }
    return current.string();
}

std::string SaveTargetProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : target_(SaveTarget(path)) {
    struct stat existing {};
    // Still a link after SaveTarget: the links loop. Renaming over it would replace a link by a file.
    if (::lstat(target_.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
        throw AtomicWriteError(ELOOP, ErrnoText(ELOOP));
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

void AtomicFileWriter::StartFlush() noexcept {
#ifdef __linux__
    if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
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
