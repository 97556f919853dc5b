// Matrix and solution files.
#include <pybind11/numpy.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "advice/machine_copies.h"
#include "array_matrix.h"
#include "bindings.h"
#include "io/routing_matrix.h"
#include "io/solution_file.h"
#include "python_errors.h"
#include "routing_object.h"
#include "session/design_file.h"
#include "session/input_error.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// The format name is checked before the path, so a misspelt format is reported even when the file
// is missing too. FormatNames serves as the gate for FormatFromName, which therefore only receives
// names from that list.
py::array_t<std::uint8_t> ReadMatrix(const fs::path& path, const std::string& format) {
    const std::vector<std::string>& names = session::FormatNames();
    if (std::find(names.begin(), names.end(), format) == names.end())
        RaiseValueError("format must be 'auto', 'list', 'grid' or 'routing', not '" +
                        session::Abbreviated(format) + "'");
    RequireFile(path.string());
    return ArrayFromMatrix(ReadMatrixFile(path.string(), session::FormatFromName(format)));
}

// The matrix is converted before WriteOutput is entered, so an argument that cannot be converted
// raises before any writing begins.
void WriteMatrix(const fs::path& path, const py::handle& matrix, const std::string& comment) {
    const MatrixData data = MatrixFromArray(matrix);
    WriteOutput([&] { WriteMatrixFile(path.string(), data, comment); });
}

// The matrix whose names a solution file is read or written with: a Routing's, or none.
std::optional<MatrixData> NamedBy(const py::handle& routing) {
    // None and a wrong type are kept apart: None gives an empty optional, meaning numbers only,
    // while an object that RoutingOf does not recognise raises TypeError instead of being treated
    // as having no names.
    if (routing.is_none()) return std::nullopt;
    const Routing* r = RoutingOf(routing);
    if (r == nullptr) throw py::type_error("routing must be a cellform.Routing or None");
    return MatrixOfRouting(*r);
}

// Only the grouping is filled in. The matrix pointer stays null, so a later WriteSolution of this
// object takes the looser check, RequireSolutionOfSomeMatrix, unless a routing is given there.
SolutionObject ReadSolution(const fs::path& path, const py::handle& routing) {
    RequireFile(path.string());
    // Kept in a local because ReadSolutionFile receives a plain pointer into it; it has to live
    // until that call returns.
    const std::optional<MatrixData> named = NamedBy(routing);
    // A copy's name ("Saw (2)", as duplicate writes its design) is refused with where to read it.
    MachineNameLookup copyName;
    // Without a routing there are no machine names that a copy could refer to, so copyName stays
    // default-constructed. With one, the lambda holds references to the routing and the path, and
    // so must not be kept beyond this function.
    if (named) {
        const Routing& shop = *RoutingOf(routing);
        copyName = [&shop, &path](const std::string& name) -> int {
            // ParseCopyName gives the original's machine number counted from 1, hence the
            // subtraction: a copy of machine 3 is reported with machineNames[2].
            if (const std::optional<advice::CopyOf> copy = advice::ParseCopyName(shop, name))
                throw session::InputError(path.string() + ": '" + name + "' is a copy of machine '" +
                                          shop.machineNames[static_cast<std::size_t>(copy->machine - 1)] +
                                          "'; read_design(path, routing) reads a design with its copies, "
                                          "adding them to the routing");
            // Machine numbers start at 1, so 0 cannot be mistaken for a machine.
            return 0;
        };
    }
    SolutionObject solution;
    solution.grouping = ReadSolutionFile(path.string(), named ? &*named : nullptr, copyName).grouping;
    return solution;
}

// A design file of the routing as the command line reads it: the copies it names ("Saw (2)") become
// machines of a routing of their own, numbered after the routing's machines.
py::tuple ReadDesign(const fs::path& path, const py::handle& routing) {
    // The routing is required here, unlike in ReadSolution, because the copies are added to it and
    // the result is measured against it.
    const Routing* shop = RoutingOf(routing);
    if (shop == nullptr) throw py::type_error("routing must be a cellform.Routing");
    RequireFile(path.string());
    // The input owns its own copy of the routing and matrix. ReadDesignFile extends that copy, so
    // the caller's Routing object keeps its machines unchanged.
    session::ShopInput input{MatrixOfRouting(*shop), *shop};
    const SolutionFile file = session::ReadDesignFile(path.string(), input);
    // This has to follow ReadDesignFile, since only then does the matrix include the copies. With
    // 5 machines and one copy named in the file, the copy is machine 6, and a matrix taken earlier
    // would have no column for it.
    const BitMatrix bits = BitsOf(input.matrix);
    // The check runs against the extended matrix, so each copy must be placed in a cell just as
    // the original machines are.
    RequireSolutionOf(bits, file.grouping);
    SolutionObject solution;
    solution.grouping = file.grouping;
    solution.matrix = std::make_shared<const BitMatrix>(bits);
    // The names are copied out of the extended routing before it is moved into the returned
    // RoutingObject below; reading them after that move would find a moved-from routing.
    solution.machineNames = input.routing->machineNames;
    solution.partNames = input.routing->partNames;
    return py::make_tuple(RoutingObject{std::move(*input.routing)}, std::move(solution));
}

// All checks come before WriteOutput, so a solution that fails one of them raises without the
// output being started. Up to two partition checks apply: one against the solution's own matrix or
// its own numbers, and one against the routing if given.
void WriteSolution(const fs::path& path, const py::handle& solution, const std::string& comment,
                   const py::handle& routing) {
    const std::optional<MatrixData> named = NamedBy(routing);
    const Grouping grouping = GroupingFromPython(solution);
    // A pair (cells, families) gives null here. For a Solution this points into the Python object
    // itself, which the caller's argument keeps alive during the call.
    const SolutionObject* made =
        py::isinstance<SolutionObject>(solution) ? &solution.cast<const SolutionObject&>() : nullptr;
    // A Solution that carries a matrix is held to that matrix's size. Otherwise the largest
    // numbers named set the size: a pair whose largest machine is 5 must hold machines 1 to 5, so
    // leaving out 4 is a fault.
    if (made != nullptr && made->matrix != nullptr)
        RequireSolutionOf(*made->matrix, grouping);
    else
        RequireSolutionOfSomeMatrix(grouping);
    // Passing the check above is not enough with a routing: a solution may be a partition of its
    // own matrix and still have a different number of machines or parts than the routing whose
    // names are to be written.
    if (named) RequireSolutionOf(BitsOf(*named), grouping);
    WriteOutput([&] { WriteSolutionFile(path.string(), grouping, comment, named ? &*named : nullptr); });
}

}  // namespace

void AddFileFunctions(py::module_& m) {
    m.def("read_matrix", &ReadMatrix, py::arg("path"), py::arg("format") = "auto", R"doc(
Reads a matrix file (list or grid format, recognised from the first data line unless format is
'list' or 'grid') into a uint8 array of 0 and 1: one row per part, one column per machine. A file
ending in .csv, or any file with format='routing', is read as a routing sheet and gives its 0/1 matrix
(read_routing keeps its names, volumes and sequences).

Raises FileNotFoundError for a missing file and ValueError naming the file and line of the first fault.
)doc");
    m.def("write_matrix", &WriteMatrix, py::arg("path"), py::arg("matrix"), py::arg("comment") = "",
          R"doc(
Saves a matrix (array of 0 and 1, parts as rows, machines as columns) in the list format with one
'#' comment line. The file is written whole through a temporary file or not at all (OSError).
)doc");
    m.def("read_solution", &ReadSolution, py::arg("path"), py::arg("routing") = py::none(), R"doc(
Reads a solution file (one cell per line: machine numbers, ' - ', part numbers) into a Solution.
Whether it fits a matrix is checked by the functions that take both. Machines and parts given by name
(in double quotes) are looked up in the routing's names; a design with copies of its machines
('Saw (2)', as duplicate writes it) is read by read_design, which adds the copies to the routing.
)doc");
    m.def("read_design", &ReadDesign, py::arg("path"), py::arg("routing"), R"doc(
Reads a design of a Routing from a solution file as cellform-cli does: machines and parts by number
or by name, and copies of the routing's machines by the names duplicate gives them ('Saw (2)'). Returns
(routing, solution): the Routing with the copies, each a machine of its own numbered after the
routing's machines in the order the file first names them and taking over the operations of its
cell's parts on its original, and the Solution of that routing. A file that cannot be read, or whose
design is not a partition of the routing's machines and parts, raises ValueError naming the fault.
)doc");
    m.def("write_solution", &WriteSolution, py::arg("path"), py::arg("solution"), py::arg("comment") = "",
          py::arg("routing") = py::none(), R"doc(
Saves a Solution or a pair (cells, families) as a solution file, whole or not at all. The solution
must be a partition of its matrix (for one made by optimize) or of machines and parts 1 to the largest
numbers it names; otherwise ValueError names the first fault. With a routing, the solution must be
one of the routing and its machines and parts are written by name.
)doc");
}

}  // namespace cellform::python
