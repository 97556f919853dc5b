#pragma once
// The check of a path a result is written to, made before anything runs.
#include <string>

namespace cellform::session {

// Refuses, as an InputError naming the option, a path a file cannot be written to: empty, a folder,
// a file without write permission or a folder that does not exist or cannot be written. Files that
// are written only after a run are checked so before it.
void CheckOutputPath(const std::string& option, const std::string& path);

}  // namespace cellform::session
