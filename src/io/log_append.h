#pragma once
// Lines added to a saved evolution log: the file keeps what it holds and gets the new lines after it.
#include <cstddef>
#include <string>
#include <vector>

namespace cellform {

// Writes the file as it is followed by lines[from..] in the log file's format (Big5, CR LF after
// every line). A file that does not exist is made with those lines. Written whole or not at all, as
// SaveLog writes: a failed save leaves the file as it was. Throws LogSaveError.
void AppendLogLines(const std::vector<std::string>& lines, std::size_t from, const std::string& path);

}  // namespace cellform
