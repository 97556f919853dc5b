// Block pictures.
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>

#include "arguments.h"
#include "bindings.h"
#include "python_errors.h"
#include "render/picture_format.h"
#include "render/png_module.h"
#include "session/result_files.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

void Picture(const py::handle& matrix, const py::handle& solution, const fs::path& path) {
    const BitMatrix bits = BitsFromPython(matrix);
    const Grouping grouping = ValidGrouping(bits, solution);
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path.string());
    if (!format) RaiseValueError("picture '" + path.string() + "': the name must end in .svg or .png");
    if (*format == render::PictureFormat::Png && !render::PngPicturesBuilt())
        RaiseValueError("picture '" + path.string() + "': this build writes SVG pictures only");
    WriteOutput([&] { session::WritePicture(path.string(), bits, grouping); });
}

}  // namespace

void AddPictureFunction(py::module_& m) {
    m.def("picture", &Picture, py::arg("matrix"), py::arg("solution"), py::arg("path"), R"doc(
Writes the block-diagonal picture of a solution of the matrix, as SVG or PNG by the file name's
extension, whole or not at all.
)doc");
}

}  // namespace cellform::python
