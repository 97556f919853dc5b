#pragma once
// Direct clustering (Chan and Milner 1982), with parts as the rows and machines as the columns:
//   1. the machines are ordered by decreasing number of parts using them and the parts by increasing
//      number of machines they use (equal counts by number);
//   2. column by column from the left, the parts using that machine move up, below the parts moved
//      before them, keeping their order;
//   3. row by row from the top, the machines that part uses move left, right of the machines moved
//      before them, keeping their order;
//   4. steps 2 and 3 repeat until neither changes the order.
// Steps 2 and 3 amount to ordering the rows by the first column holding a one (and the columns by
// the first row holding one); a row or column without ones goes last.
#include "methods/matrix_order.h"

namespace cellform::methods {

struct DirectClusteringResult {
    MatrixOrder order;
    int iterations = 0;  // passes of steps 2 and 3, the last one changing nothing
};

DirectClusteringResult DirectClustering(const BitMatrix& matrix);

}  // namespace cellform::methods
