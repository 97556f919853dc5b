#include "io/routing_matrix.h"

namespace cellform {

MatrixData MatrixOfRouting(const Routing& routing) {
    MatrixData matrix;
    matrix.machines = routing.Machines();
    matrix.parts = routing.Parts();
    matrix.entries.assign(static_cast<std::size_t>(matrix.machines) * static_cast<std::size_t>(matrix.parts),
                          0);
    for (int part = 1; part <= matrix.parts; ++part)
        for (int machine : routing.sequences[static_cast<std::size_t>(part - 1)])
            matrix.entries[static_cast<std::size_t>(part - 1) * static_cast<std::size_t>(matrix.machines) +
                           static_cast<std::size_t>(machine - 1)] = 1;
    matrix.machineNames = routing.machineNames;
    matrix.partNames = routing.partNames;
    return matrix;
}

}  // namespace cellform
