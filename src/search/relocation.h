#pragma once
// The two steps of the tabu search. A machine relocation pass moves one randomly picked machine
// towards the next and previous cells; a part relocation pass moves one randomly picked part towards
// the next and previous families. Each tried move is laid out in GridTemp, measured, logged, and
// replaces the incumbent (BestCells, BestFamilies, EfficacyText, GridFinal) only when its efficacy is
// strictly higher. A pass that improved nothing ends by isolating the picked machine and part in a new
// cell and a new family of their own.
#include "model/group_list.h"
#include "search/search_window.h"

namespace cellform {

// One pass each; both return the number of candidates evaluated (0 .. capacity + 1). Reads the
// capacity and the tenure from their parameter fields and draws two numbers from the program's
// generator (a column of GridTemp, then a row).
int MachineRelocationPass(SearchWindow& window);
int PartRelocationPass(SearchWindow& window);

// The evaluation every tried move goes through. Lays the candidate out in GridTemp and the final
// list boxes, logs the group dump, measures it and compares its efficacy with EfficacyText as
// numbers. Accepted (strictly higher): it becomes the incumbent and GridFinal shows it. Rejected: the
// candidate lists are reset to copies of the incumbent, which GridTemp and the list boxes show again.
// Either way the candidate lists equal the incumbent afterwards. Returns whether it was accepted.
bool EvaluateCandidate(SearchWindow& window, GroupList& cells, GroupList& families);

}  // namespace cellform
