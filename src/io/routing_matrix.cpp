/*
 * Marks which machines each part visits; the order of a sequence and repeated visits are lost,
 * since setting a bit twice changes nothing.
 */
#include "io/routing_matrix.h"

namespace cellform {

MatrixData MatrixOfRouting(const Routing& routing) {
    MatrixData matrix;
    matrix.machines = routing.Machines();
    matrix.parts = routing.Parts();
    matrix.bits.Reset(matrix.machines, matrix.parts);
    // Parts count from 1, sequences from index 0.
    for (int part = 1; part <= matrix.parts; ++part)
        for (int machine : routing.sequences[static_cast<std::size_t>(part - 1)])
            matrix.bits.Set(machine, part, true);
    matrix.machineNames = routing.machineNames;
    matrix.partNames = routing.partNames;
    return matrix;
}

}  // namespace cellform
