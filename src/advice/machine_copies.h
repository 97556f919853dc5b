#pragma once
// Second (third, …) machines bought for a design: a copy of machine m placed in cell k serves the
// parts of family k, whose operations on m it takes over, and is a machine of its own, named
// "NAME (2)" after the original (the next free number for a further copy). The routing and the
// design with the copies are plain data again, so every measure, picture and file treats a copy as
// any other machine.
#include <optional>
#include <string>
#include <vector>

#include "model/grouping.h"
#include "model/routing.h"

namespace cellform::advice {

struct MachineCopy {
    int machine = 0;  // the original, 1-based
    int cell = 0;     // the cell that gets the copy, 0-based position in the design
    int number = 0;   // n of its name "NAME (n)"; 0: the machine's next free number
    bool operator==(const MachineCopy&) const = default;
};

struct DesignWithCopies {
    Routing routing;    // the copies appended as machines Machines()+1, … in the order given
    Grouping solution;  // each copy appended to its cell
};

// The routing and the design after buying `copies` (each a machine of the routing and a cell of the
// design, no pair twice): the operations of parts of family k on machine m go to m's copy in k. A
// copy costs and may be copied as its original, and the routing's copyOf names the original (the
// original's original for a copy of a copy). A copy given its number must be named so by no other
// machine.
DesignWithCopies ApplyCopies(const Routing& routing, const Grouping& design,
                             const std::vector<MachineCopy>& copies);

// "NAME (n)": the name of copy n of a machine named NAME (n >= 2).
std::string CopyName(const std::string& name, int n);

// The original and the copy number of a name "NAME (n)" (n >= 2) whose NAME is a machine of the
// routing and which is not itself a machine name of the routing; nothing otherwise.
struct CopyOf {
    int machine = 0;  // 1-based
    int number = 0;   // n
};
std::optional<CopyOf> ParseCopyName(const Routing& routing, const std::string& name);

}  // namespace cellform::advice
