/*
 * Reads a solution file and, where it names copies of the routing's machines, extends the input to
 * hold them. While the file is read, a lookup gives each new copy name the next machine number;
 * afterwards the copies are placed in their cells and applied to the routing, and the matrix is
 * rebuilt from it. The list of copies links the two stages, since a copy's position in it
 * determines its number.
 */
#include "session/design_file.h"

#include <algorithm>
#include <vector>

#include "advice/machine_copies.h"
#include "io/routing_matrix.h"
#include "session/input_error.h"

namespace cellform::session {

namespace {

struct NamedCopy {
    std::string name;
    advice::CopyOf copy;
};

}  // namespace

SolutionFile ReadDesignFile(const std::string& path, ShopInput& input) {
    std::vector<NamedCopy> copies;  // in the order the file first names them
    MachineNameLookup copyNumber;
    if (input.routing) {
        const Routing& routing = *input.routing;
        // With 10 machines, the first copy named gets 11 and the second 12; naming the first again
        // gives 11 once more. A name that is no copy, or one past the machine limit, gives 0.
        copyNumber = [&copies, &routing](const std::string& name) {
            const auto known = std::find_if(copies.begin(), copies.end(),
                                            [&name](const NamedCopy& c) { return c.name == name; });
            if (known != copies.end())
                return routing.Machines() + static_cast<int>(known - copies.begin()) + 1;
            if (routing.Machines() + static_cast<int>(copies.size()) >= kMaxShopMachines) return 0;
            const std::optional<advice::CopyOf> copy = advice::ParseCopyName(routing, name);
            if (!copy) return 0;
            copies.push_back({name, *copy});
            return routing.Machines() + static_cast<int>(copies.size());
        };
    }
    SolutionFile file;
    try {
        file = ReadSolutionFile(path, &input.matrix, copyNumber);
    } catch (const FileError& e) {
        // Passes the message on unchanged as the error type callers of this function expect.
        throw InputError(e.what());
    }
    if (copies.empty()) return file;

    // Each copy serves the family of the first cell that holds it (a copy in two cells is a fault of
    // the partition, found when the design is checked against the matrix).
    const Routing& routing = *input.routing;
    std::vector<advice::MachineCopy> placed;
    for (std::size_t k = 0; k < copies.size(); ++k) {
        // Must match the number the lookup gave out, as the cells hold the copies by that number.
        const int number = routing.Machines() + static_cast<int>(k) + 1;
        const auto& cells = file.grouping.cells;
        const auto cell = std::find_if(cells.begin(), cells.end(), [number](const std::vector<int>& members) {
            return std::find(members.begin(), members.end(), number) != members.end();
        });
        placed.push_back(
            {copies[k].copy.machine, static_cast<int>(cell - cells.begin()), copies[k].copy.number});
    }
    Routing withCopies =
        advice::ApplyCopies(routing, {file.grouping.cells, file.grouping.families}, placed).routing;
    // The matrix is built before the move, which leaves the local routing without its contents;
    // both then describe the same machines.
    input.matrix = MatrixOfRouting(withCopies);
    input.routing = std::move(withCopies);
    return file;
}

}  // namespace cellform::session
