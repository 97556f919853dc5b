#pragma once
// Saving a file whole or not at all: the bytes go to a new temporary file in the target's folder,
// which is flushed and then renamed over the target, so a failed save never leaves a partial file in
// place of a good one. Through a symbolic link the file it names is replaced, not the link; an
// existing file keeps its permissions.
#include <string>
#include <string_view>

namespace cellform {

// Throws std::runtime_error "Cannot create file PATH: reason" on failure; the temporary file is
// removed then.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace cellform
