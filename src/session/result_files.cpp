/*
 * Works in two passes over the same optional paths, and a path that is not set is passed over in
 * both. The check throws InputError at the first path it refuses, while WriteResultFiles turns a
 * failure into a returned text. Both kinds of picture meet in WritePictureFile, which picks the
 * encoder from the file name and so relies on the earlier check of the extension.
 */
#include "session/result_files.h"

#include <exception>
#include <optional>

#include "io/atomic_file.h"
#include "io/solution_file.h"
#include "io/spreadsheet_export.h"
#include "render/block_picture.h"
#include "render/flow_picture.h"
#include "render/picture_format.h"
#include "render/png_module.h"
#include "render/svg_writer.h"
#include "session/input_error.h"
#include "session/output_path.h"

namespace cellform::session {

namespace {

void CheckPicturePath(const char* option, const std::string& path) {
    CheckOutputPath(option, path);
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path);
    if (!format) throw InputError(std::string(option) + " '" + path + "': the name must end in .svg or .png");
    // Without this test a .png path in a build without PNG support would reach WritePictureFile,
    // which would put SVG text under that name.
    if (*format == render::PictureFormat::Png && !render::PngPicturesBuilt())
        throw InputError(std::string(option) + " '" + path + "': this build writes SVG pictures only");
}

// Whatever is not recognised as PNG is written as SVG, so the name has to have passed
// CheckPicturePath first.
void WritePictureFile(const std::string& path, const render::BlockPicture& picture) {
    if (render::PngPicturesBuilt() && render::PictureFormatOf(path) == render::PictureFormat::Png) {
        WriteFileAtomically(path, render::EncodePngPicture(picture));
        return;
    }
    WriteFileAtomically(path, render::WriteSvg(picture));
}

}  // namespace

// Options that were not given leave no entry, so the result is empty when no file was asked for.
std::vector<NamedFile> ResultFiles::Named() const {
    std::vector<NamedFile> named;
    if (solutionPath) named.push_back({"--output", *solutionPath});
    if (picturePath) named.push_back({"--picture", *picturePath});
    if (flowPicturePath) named.push_back({"--flow-picture", *flowPicturePath});
    if (exportPath) named.push_back({"--export", *exportPath});
    return named;
}

void CheckResultFiles(const ResultFiles& files, const ShopInput* input) {
    if (files.solutionPath) CheckOutputPath("--output", *files.solutionPath);
    if (files.picturePath) CheckPicturePath("--picture", *files.picturePath);
    if (files.flowPicturePath) {
        // The routing is tested before the path, so an input without one is refused whatever the
        // path is. A null input, the default, counts as having no routing.
        if (input == nullptr || !input->routing)
            throw InputError("--flow-picture needs a routing sheet (a .csv file, or --format routing)");
        CheckPicturePath("--flow-picture", *files.flowPicturePath);
    }
    if (files.exportPath) {
        CheckOutputPath("--export", *files.exportPath);
        if (!ExportFormatOf(*files.exportPath))
            throw InputError("--export '" + *files.exportPath + "': the name must end in .xlsx or .csv");
    }
}

void WritePicture(const std::string& path, const BitMatrix& matrix, const Grouping& grouping,
                  const MatrixData* named) {
    render::AxisNames names;
    if (named != nullptr) names = render::AxisNames{named->machineNames, named->partNames};
    WritePictureFile(path, render::LayOutBlockPicture(matrix, grouping, names));
}

void WriteFlowPicture(const std::string& path, const Routing& routing, const Grouping& grouping) {
    WritePictureFile(path, render::LayOutFlowPicture(MeasureFlow(routing, grouping)));
}

std::optional<std::string> WriteResultFiles(const ResultFiles& files, const BitMatrix& matrix,
                                            const Grouping& grouping, const std::string& comment,
                                            const ShopInput* input) {
    const MatrixData* named = input != nullptr ? &input->matrix : nullptr;
    // The files are written in a fixed order and the first failure ends the pass. If the picture
    // fails, the solution file is already written and the flow picture is not tried.
    try {
        if (files.solutionPath) WriteSolutionFile(*files.solutionPath, grouping, comment, named);
        if (files.picturePath) WritePicture(*files.picturePath, matrix, grouping, named);
        // Repeats the condition of the check, so that the optional routing is never read while
        // empty.
        if (files.flowPicturePath && input != nullptr && input->routing)
            WriteFlowPicture(*files.flowPicturePath, *input->routing, grouping);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace cellform::session
