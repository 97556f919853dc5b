#pragma once
// The files a command writes about a grouping: the solution file (--output) and the block picture
// (--picture, SVG or PNG by its extension). The paths are checked before anything runs; the files are
// written whole, through a temporary file, after it.
#include <optional>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform::session {

struct ResultFiles {
    std::optional<std::string> solutionPath;  // none: no solution file
    std::optional<std::string> picturePath;   // none: no picture
    bool Any() const { return solutionPath || picturePath; }
};

// Throws InputError for a path that cannot be written (an empty one included) or a picture that is
// neither .svg nor .png (or .png in a build without Qt).
void CheckResultFiles(const ResultFiles& files);

// Writes the requested files; returns why one could not be written, or nothing when all were.
std::optional<std::string> WriteResultFiles(const ResultFiles& files, const BitMatrix& matrix,
                                            const Grouping& grouping, const std::string& comment);

// Writes the picture of a valid grouping, SVG or PNG by the file name's extension; throws
// std::runtime_error when it cannot be written.
void WritePicture(const std::string& path, const BitMatrix& matrix, const Grouping& grouping);

}  // namespace cellform::session
