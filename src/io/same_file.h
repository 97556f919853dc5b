#pragma once
// Whether two paths name one file, so that a run never writes a result over its own input or over
// another of its results.
#include <string>

namespace cellform {

// True when `a` and `b` are the same file: the same device and inode where both exist (links of
// either kind followed), or, where one does not exist yet, the same path once symbolic links and
// "." and ".." are resolved (a save through a link writes the file the link names).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace cellform
