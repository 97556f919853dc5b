#pragma once
// The 0/1 matrix of a routing: machine i processes part j when i is on j's sequence; the machine
// and part names go with it.
#include "io/matrix_file.h"
#include "model/routing.h"

namespace cellform {

MatrixData MatrixOfRouting(const Routing& routing);

}  // namespace cellform
