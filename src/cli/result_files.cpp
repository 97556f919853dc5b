/*
 * Checks the paths asked for a solution file and a picture, and writes those files once there is a
 * grouping. CheckResultFiles throws on a bad path or picture name, so it belongs before the run;
 * WriteResultFiles comes after it and turns exceptions into a printed problem and false. A picture
 * is laid out once and then encoded as PNG or SVG by the ending of its path.
 */
#include "cli/result_files.h"

#include <exception>
#include <optional>

#include "cli/cli_common.h"
#include "io/atomic_file.h"
#include "io/solution_file.h"
#include "render/block_picture.h"
#include "render/picture_format.h"
#include "render/svg_writer.h"

#if CELLFORM_PNG_PICTURES
#include <QGuiApplication>

#include "render/qt/picture_painter.h"
#endif

namespace cellform::cli {

#if CELLFORM_PNG_PICTURES
namespace {

// Qt's notes about the environment while it starts (such as an unset XDG_RUNTIME_DIR) are not the
// program's output; critical messages still reach stderr.
void DropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) PrintProblem(message.toStdString());
}

// Texts on an image need a QGuiApplication; without a display it runs on the "offscreen" platform.
std::string PngBytes(const render::BlockPicture& picture) {
    std::string name = "cellform-cli", option = "-platform", platform = "offscreen";
    // QGuiApplication keeps referring to the count and the argument array, so these locals stand
    // before `app` and are destroyed after it.
    char* args[] = {name.data(), option.data(), platform.data(), nullptr};
    int count = 3;
    std::optional<QGuiApplication> app;
    // A process may hold one application object, so an existing one is reused; otherwise `app`
    // lives until the image has been encoded.
    if (QGuiApplication::instance() == nullptr) {
        const QtMessageHandler previous = qInstallMessageHandler(DropQtNotes);
        app.emplace(count, args);
        // The filter covers construction alone; messages during painting go to the previous
        // handler again.
        qInstallMessageHandler(previous);
    }
    return render::EncodePng(render::BlockPictureImage(picture));
}

}  // namespace
#endif

void CheckResultFiles(const ResultFiles& files) {
    if (files.solutionPath) CheckOutputPath("--output", *files.solutionPath);
    if (!files.picturePath) return;
    const std::string& path = *files.picturePath;
    CheckOutputPath("--picture", path);
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path);
    if (!format) throw InputError("--picture '" + path + "': the name must end in .svg or .png");
#if !CELLFORM_PNG_PICTURES
    if (*format == render::PictureFormat::Png)
        throw InputError("--picture '" + path + "': this build writes SVG pictures only");
#endif
}

void WritePicture(const std::string& path, const BitMatrix& matrix, const Grouping& grouping) {
    const render::BlockPicture picture = render::LayOutBlockPicture(matrix, grouping);
#if CELLFORM_PNG_PICTURES
    // An empty format compares unequal to Png, so a path with another ending would get SVG
    // content; CheckResultFiles is what refuses such names.
    if (render::PictureFormatOf(path) == render::PictureFormat::Png) {
        WriteFileAtomically(path, PngBytes(picture));
        return;
    }
#endif
    WriteFileAtomically(path, render::WriteSvg(picture));
}

bool WriteResultFiles(const ResultFiles& files, const BitMatrix& matrix, const Grouping& grouping,
                      const std::string& comment) {
    // The solution goes first: if the picture then fails, the solution file stays on disk although
    // the result is false.
    try {
        if (files.solutionPath) WriteSolutionFile(*files.solutionPath, grouping, comment);
        if (files.picturePath) WritePicture(*files.picturePath, matrix, grouping);
    } catch (const std::exception& e) {
        PrintProblem(e.what());
        return false;
    }
    return true;
}

}  // namespace cellform::cli
