// Block pictures.
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "io/routing_matrix.h"
#include "model/flow_measures.h"
#include "python_errors.h"
#include "render/flow_picture.h"
#include "render/picture_format.h"
#include "render/png_module.h"
#include "render/svg_writer.h"
#include "routing_object.h"
#include "session/result_files.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// Runs before any write, so a wrong name is a ValueError about the argument and not an OSError
// about the file. The format follows from the extension alone, and PNG is accepted only when the
// build contains it.
void CheckPicturePath(const fs::path& path) {
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path.string());
    if (!format) RaiseValueError("picture '" + path.string() + "': the name must end in .svg or .png");
    if (*format == render::PictureFormat::Png && !render::PngPicturesBuilt())
        RaiseValueError("picture '" + path.string() + "': this build writes SVG pictures only");
}

// The solution is checked against the matrix before the path is looked at, so with both wrong the
// solution's error is the one raised. Nothing is written until both have passed.
void Picture(const py::handle& matrix, const py::handle& solution, const fs::path& path) {
    const MatrixData data = MatrixFromArray(matrix);
    const BitMatrix bits = BitsOf(data);
    const Grouping grouping = ValidGrouping(bits, solution);
    CheckPicturePath(path);
    // The matrix data goes along for the machine and part names on the axes. A runtime_error from
    // the write becomes OSError in WriteOutput.
    WriteOutput([&] { session::WritePicture(path.string(), bits, grouping, &data); });
}

void FlowPicture(const RoutingObject& routing, const py::handle& solution, const fs::path& path) {
    // The bit matrix serves only to check the solution against the routing's machines and parts.
    // The picture is drawn from the routing, because a matrix of 0 and 1 holds no moves or
    // volumes.
    const BitMatrix bits = BitsOf(MatrixOfRouting(routing.routing));
    const Grouping grouping = ValidGrouping(bits, solution);
    CheckPicturePath(path);
    WriteOutput([&] { session::WriteFlowPicture(path.string(), routing.routing, grouping); });
}

// A picture for a notebook: its SVG text, shown by Jupyter's rich display.
struct PictureObject {
    std::string svg;
};

// Makes the picture in memory from the measured flow: measure, lay out, write as SVG text. No path
// is involved, so CheckPicturePath has no part here.
PictureObject ShowFlow(const RoutingObject& routing, const py::handle& solution) {
    const BitMatrix bits = BitsOf(MatrixOfRouting(routing.routing));
    const Grouping grouping = ValidGrouping(bits, solution);
    return PictureObject{render::WriteSvg(render::LayOutFlowPicture(MeasureFlow(routing.routing, grouping)))};
}

}  // namespace

void AddPictureFunction(py::module_& m) {
    py::class_<PictureObject>(m, "Picture", R"doc(
A picture as SVG text (``svg``), which a notebook shows; returned by :func:`show_flow`.
)doc")
        .def_property_readonly(
            "svg", [](const PictureObject& p) { return p.svg; }, "The picture as SVG text.")
        .def(
            "_repr_svg_", [](const PictureObject& p) { return p.svg; },
            "The picture as SVG text, for notebooks.")
        .def("__repr__",
             [](const PictureObject& p) {
                 // Shows the size and not the text, which could fill a notebook's output. The
                 // number counts UTF-8 bytes, so it can exceed the number of characters.
                 return "Picture(" + std::to_string(p.svg.size()) + " bytes of SVG)";
             })
        .def(py::pickle([](const PictureObject& p) { return py::make_tuple(p.svg); },
                        [](const py::tuple& state) {
                            // The SVG text is the whole state, so a Picture unpickles without its
                            // routing or solution.
                            if (state.size() != 1 || !py::isinstance<py::str>(state[0]))
                                throw py::value_error("not a pickled Picture");
                            return PictureObject{state[0].cast<std::string>()};
                        }));
    m.def("show_flow", &ShowFlow, py::arg("routing"), py::arg("solution"), R"doc(
The flow between the cells of a solution of a Routing (a cell-to-cell matrix of the moves weighted
by volume) as a Picture, which a notebook shows; flow_picture writes the same picture to a file.
)doc");
    m.def("picture", &Picture, py::arg("matrix"), py::arg("solution"), py::arg("path"), R"doc(
Writes the block-diagonal picture of a solution of the matrix, as SVG or PNG by the file name's
extension, whole or not at all. Of a Routing, the axes show the machine and part names.
)doc");
    m.def("flow_picture", &FlowPicture, py::arg("routing"), py::arg("solution"), py::arg("path"), R"doc(
Writes the flow between the cells of a solution of a Routing (a cell-to-cell matrix of the moves
weighted by volume), as SVG or PNG by the file name's extension, whole or not at all.
)doc");
}

}  // namespace cellform::python
