#pragma once
// The evolution log saved as a file: Big5 text with CR LF line ends, written whole or not at all.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cellform {

class AtomicFileWriter;

// A log that could not be saved: what() is the text the window shows ("Cannot create file PATH"),
// `cause` the reason the system gave ("No space left on device").
class LogSaveError : public std::runtime_error {
  public:
    LogSaveError(const std::string& path, const std::string& cause)
        : std::runtime_error("Cannot create file " + path), cause(cause) {}
    std::string cause;
};

// Writes the lines to the file, replacing it: Big5, every line ended by CR LF (the last included), no
// byte-order mark. The bytes go to a temporary file beside it that replaces the file only when
// complete, so a failed save leaves the previous file as it was; a link is followed to its file and
// the file keeps its permissions; a target that is not a regular file is refused. Throws
// LogSaveError when the file cannot be created or written.
void SaveLog(const std::vector<std::string>& lines, const std::string& path);

// Writes lines[from..] to the file as SaveLog does: Big5, each ended by CR LF, a buffer at a time.
void WriteLogLines(AtomicFileWriter& file, const std::vector<std::string>& lines, std::size_t from);

// Saves a log that grows while it is written, as SaveLog saves it at the end: the lines written so
// far are encoded into the temporary file a batch at a time, and the file replaces the old one only
// at Commit. Nothing is thrown before Commit: a fault while streaming stops the streaming, and Commit
// then saves the whole log with SaveLog, so the same error comes at the same point as without
// streaming. The log may only grow between calls (lines already written are not read again).
class LogFileStream {
  public:
    explicit LogFileStream(std::string path);
    LogFileStream(const LogFileStream&) = delete;
    LogFileStream& operator=(const LogFileStream&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~LogFileStream();

    // Writes the lines added since the last write once there are enough of them to be worth a write.
    void CatchUp(const std::vector<std::string>& lines);
    // Writes the rest and replaces the file. Throws LogSaveError.
    void Commit(const std::vector<std::string>& lines);

    // Lines gathered before a batch is written.
    static constexpr std::size_t kBatchLines = 16384;

  private:
    void Write(const std::vector<std::string>& lines);

    std::string path_;
    std::unique_ptr<AtomicFileWriter> file_;  // null once a fault stopped the streaming
    std::size_t written_ = 0;
};

}  // namespace cellform
