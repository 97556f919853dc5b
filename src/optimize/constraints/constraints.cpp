/*
 * Writes a pair with the prefix on both numbers: 3 and 12 give "M3-M12".
 */
#include "optimize/constraints/constraints.h"

namespace cellform::optimize {

std::string PairText(char prefix, const ElementPair& pair) {
    return std::string(1, prefix) + std::to_string(pair.first) + "-" + prefix + std::to_string(pair.second);
}

}  // namespace cellform::optimize
