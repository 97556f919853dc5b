#pragma once
// Rank order clustering (King 1980). With machines as the rows and parts as the columns, each row is
// read as a binary number whose most significant digit is the leftmost column, and the rows are
// ranked in decreasing order of that number; then each column is read as a binary number whose most
// significant digit is the top row, and the columns are ranked in decreasing order; the two steps
// repeat until neither changes the order. Equal numbers keep their current order. The binary
// numbers are compared digit by digit, so any size of matrix is ranked exactly.
#include "methods/matrix_order.h"

namespace cellform::methods {

struct RankOrderResult {
    MatrixOrder order;
    int iterations = 0;  // row and column rankings done, the last one changing nothing
};

RankOrderResult RankOrderClustering(const BitMatrix& matrix);

}  // namespace cellform::methods
