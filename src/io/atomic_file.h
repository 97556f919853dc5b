#pragma once
// Saving a file whole or not at all: the bytes go to a new temporary file in the target's folder,
// which is renamed over the target only once everything is written and flushed. A symbolic link is
// followed to the file it names (the link stays), as editors save through links: also a link that
// names a file not made yet, which the save then makes. An existing file keeps its permissions.
#include <stdexcept>
#include <string>
#include <string_view>

namespace cellform {

// A save that failed; `error` is the errno value, what() its text (or a reason of its own).
class AtomicWriteError : public std::runtime_error {
  public:
    AtomicWriteError(int error, const std::string& reason);
    int error;
};

class AtomicFileWriter {
  public:
    // Creates the temporary file. Refuses a target that exists and is not a regular file (a folder, a
    // FIFO, a device): it is never opened, written or replaced. Throws AtomicWriteError.
    explicit AtomicFileWriter(const std::string& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Removes the temporary file unless Commit succeeded; the target is then untouched.
    ~AtomicFileWriter();

    // Appends bytes to the temporary file. Throws AtomicWriteError.
    void Write(std::string_view bytes);
    // Starts writing what was written so far to disk without waiting for it, so that Commit has little
    // left to wait for. Never throws; does nothing where the system offers no such call.
    void StartFlush() noexcept;
    // Flushes the temporary file to disk and renames it over the target. Throws AtomicWriteError.
    void Commit();

  private:
    void Fail(int error);

    std::string target_;
    std::string tempPath_;
    int fd_ = -1;
};

// Writes the bytes to `path` through an AtomicFileWriter. On failure throws AtomicWriteError whose
// what() reads "Cannot create file PATH: reason".
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The file a save to `path` writes: `path` itself, or through a symbolic link (or a chain of them)
// the file the last link names, whether that exists or not. A loop of links gives a path that is
// still a link, which a save refuses (ELOOP).
std::string SaveTarget(const std::string& path);

// Why `path` cannot be the target of a save, or "" when it can be: it exists and is not a regular
// file (folder, FIFO, device, socket). Symbolic links are followed.
std::string SaveTargetProblem(const std::string& path);

// Makes a write beyond the process's file size limit fail with an error (EFBIG) instead of ending
// the process by signal. Called once at program start.
void IgnoreFileSizeSignal();

}  // namespace cellform
