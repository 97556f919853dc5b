#pragma once
// A file that cannot be read or is malformed. what() names the file and, where there is one, the
// line: "FILE:LINE: reason" or "FILE: reason". Every reader of src/io reports its faults this way.
#include <stdexcept>
#include <string>
#include <string_view>

namespace cellform {

class FileError : public std::runtime_error {
  public:
    FileError(const std::string& file, int line, const std::string& reason);
    std::string file;
    int line;  // 0 when the fault has no line
    std::string reason;
};

// A token as a message may quote it: in single quotes, at most 24 characters, other bytes than
// printable ASCII written as \xHH.
std::string QuotedToken(std::string_view token);

}  // namespace cellform
