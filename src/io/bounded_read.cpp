#include "io/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "io/file_error.h"

namespace cellform {

namespace {

// An open descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

  private:
    int fd_;
};

std::string TooLargeReason(std::size_t maxBytes) {
    return maxBytes >= (std::size_t{1} << 20)
               ? "the file is too large (more than " + std::to_string(maxBytes >> 20) + " MiB)"
               : "the file is too large (more than " + std::to_string(maxBytes >> 10) + " KiB)";
}

std::string ReadReason(ReadError::Kind kind, std::size_t maxBytes, int systemError) {
    switch (kind) {
        case ReadError::Kind::Folder:
            return "it is a folder";
        case ReadError::Kind::NotAFile:
            return "it is not a regular file, pipe or character device";
        case ReadError::Kind::TooLarge:
            return TooLargeReason(maxBytes);
        case ReadError::Kind::System:
            break;
    }
    return std::generic_category().message(systemError);
}

[[noreturn]] void FailRead(const std::string& path, ReadError::Kind kind, std::size_t maxBytes = 0,
                           int systemError = 0) {
    throw ReadError(path, kind, maxBytes, systemError);
}

[[noreturn]] void FailSystem(const std::string& path) {
    FailRead(path, ReadError::Kind::System, 0, errno);
}

}  // namespace

ReadError::ReadError(const std::string& path, Kind k, std::size_t most, int error)
    : FileError(path, 0, "cannot read: " + ReadReason(k, most, error)),
      kind(k),
      maxBytes(most),
      systemError(error) {}

// The file is opened without waiting, so a FIFO that no program writes to reads as empty instead of
// blocking the open.
std::string ReadBoundedFile(const std::string& path, std::size_t maxBytes) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == EISDIR) FailRead(path, ReadError::Kind::Folder);
        FailSystem(path);
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) FailSystem(path);
    if (S_ISDIR(st.st_mode)) FailRead(path, ReadError::Kind::Folder);
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
        FailRead(path, ReadError::Kind::NotAFile);
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        FailRead(path, ReadError::Kind::TooLarge, maxBytes);
    // From here on reads wait for data: a pipe with a writer is read to its end, one without reads as
    // empty.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) FailSystem(path);

    // Room for the whole file (a regular file's size, else the limit) is reserved once: memory is
    // taken only as bytes arrive, and nothing is copied on the way.
    std::string content;
    content.reserve(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : maxBytes + 1);
    std::array<char, std::size_t{1} << 16> chunk;
    for (;;) {
        // One byte beyond the limit tells a file at the limit from one above it.
        const std::size_t want = std::min(chunk.size(), maxBytes + 1 - content.size());
        const ssize_t n = ::read(file.Get(), chunk.data(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            FailSystem(path);
        }
        if (n == 0) break;
        content.append(chunk.data(), static_cast<std::size_t>(n));
        if (content.size() > maxBytes) FailRead(path, ReadError::Kind::TooLarge, maxBytes);
    }
    return content;
}

}  // namespace cellform
