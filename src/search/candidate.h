#pragma once
// A candidate solution on the window: laid out in GridTemp and listed in the final list boxes, and,
// once it is taken, put in place as the incumbent.
#include <string>

#include "model/group_list.h"
#include "search/search_window.h"

namespace cellform {

// Lays the candidate out in GridTemp and lists it in the final list boxes ("," between members).
void RenderCandidate(SearchWindow& window, const GroupList& cells, const GroupList& families);

// Puts the candidate that GridTemp and the final list boxes show in place as the incumbent:
// BestCells, BestFamilies, EfficacyText and the best efficacy caption, GridFinal (sized to the layout
// first) as a copy of GridTemp, and the log line. Every way of taking a solution goes through here.
void AcceptSolution(SearchWindow& window, const GroupList& cells, const GroupList& families,
                    std::string efficacyText, std::string logLine);

}  // namespace cellform
