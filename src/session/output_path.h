#pragma once
// The check of a path a result is written to, made before anything runs.
#include <string>
#include <vector>

namespace cellform::session {

// Refuses, as an InputError naming the option, a path a file cannot be written to: empty, a folder,
// a file without write permission or a folder that does not exist or cannot be written. Files that
// are written only after a run are checked so before it.
void CheckOutputPath(const std::string& option, const std::string& path);

// A file a command reads or writes, with the name its command line gives it ("MATRIX_FILE",
// "--output").
struct NamedFile {
    std::string name;
    std::string path;
};

// Refuses, as an InputError naming both, an output that is the same file as an input (the run would
// replace what it reads) or as another output (one result would replace the other). Made before
// anything runs.
void CheckDistinctFiles(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

}  // namespace cellform::session
