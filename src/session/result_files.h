#pragma once
// The files a command writes about a grouping: the solution file (--output), the block picture
// (--picture, SVG or PNG by its extension) and, for a routing, the flow between cells
// (--flow-picture). The paths are checked before anything runs; the files are written whole, through a
// temporary file, after it. Of a matrix with names, the solution file and the picture's axes name the
// machines and parts.
#include <optional>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/routing.h"
#include "session/matrix_input.h"
#include "session/output_path.h"

namespace cellform::session {

struct ResultFiles {
    std::optional<std::string> solutionPath;     // none: no solution file
    std::optional<std::string> picturePath;      // none: no picture
    std::optional<std::string> flowPicturePath;  // none: no flow picture
    // The design as a spreadsheet (.xlsx or .csv); written by the command with its measures
    // (design_export.h), not by WriteResultFiles.
    std::optional<std::string> exportPath;
    bool Any() const { return solutionPath || picturePath || flowPicturePath || exportPath; }
    // The files asked for, named by their options.
    std::vector<NamedFile> Named() const;
};

// Throws InputError for a path that cannot be written (an empty one included) or a picture that is
// neither .svg nor .png (or .png in a build without Qt), a flow picture of an input that is not a
// routing, and an export that is neither .xlsx nor .csv.
void CheckResultFiles(const ResultFiles& files, const ShopInput* input = nullptr);

// Writes the requested files; returns why one could not be written, or nothing when all were. The
// input (when given) names the members and gives the routing of the flow picture.
std::optional<std::string> WriteResultFiles(const ResultFiles& files, const BitMatrix& matrix,
                                            const Grouping& grouping, const std::string& comment,
                                            const ShopInput* input = nullptr);

// Writes the picture of a valid grouping, SVG or PNG by the file name's extension, with the names of
// `named` on its axes where it has them; throws std::runtime_error when it cannot be written.
void WritePicture(const std::string& path, const BitMatrix& matrix, const Grouping& grouping,
                  const MatrixData* named = nullptr);
// Writes the flow between the cells of a valid grouping of the routing, as WritePicture does.
void WriteFlowPicture(const std::string& path, const Routing& routing, const Grouping& grouping);

}  // namespace cellform::session
