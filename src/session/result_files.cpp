#include "session/result_files.h"

#include <exception>
#include <optional>

#include "io/atomic_file.h"
#include "io/solution_file.h"
#include "render/block_picture.h"
#include "render/picture_format.h"
#include "render/png_module.h"
#include "render/svg_writer.h"
#include "session/input_error.h"
#include "session/output_path.h"

namespace cellform::session {

void CheckResultFiles(const ResultFiles& files) {
    if (files.solutionPath) CheckOutputPath("--output", *files.solutionPath);
    if (!files.picturePath) return;
    const std::string& path = *files.picturePath;
    CheckOutputPath("--picture", path);
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path);
    if (!format) throw InputError("--picture '" + path + "': the name must end in .svg or .png");
    if (*format == render::PictureFormat::Png && !render::PngPicturesBuilt())
        throw InputError("--picture '" + path + "': this build writes SVG pictures only");
}

void WritePicture(const std::string& path, const BitMatrix& matrix, const Grouping& grouping) {
    const render::BlockPicture picture = render::LayOutBlockPicture(matrix, grouping);
    if (render::PngPicturesBuilt() && render::PictureFormatOf(path) == render::PictureFormat::Png) {
        WriteFileAtomically(path, render::EncodePngPicture(picture));
        return;
    }
    WriteFileAtomically(path, render::WriteSvg(picture));
}

std::optional<std::string> WriteResultFiles(const ResultFiles& files, const BitMatrix& matrix,
                                            const Grouping& grouping, const std::string& comment) {
    try {
        if (files.solutionPath) WriteSolutionFile(*files.solutionPath, grouping, comment);
        if (files.picturePath) WritePicture(*files.picturePath, matrix, grouping);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace cellform::session
