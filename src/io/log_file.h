#pragma once
// The evolution log saved as a file: Big5 text with CR LF line ends, written whole or not at all.
#include <cstddef>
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

}  // namespace cellform
