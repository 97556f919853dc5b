#pragma once
// The members of a cell or family as the command summaries print them: "3,7,12".
#include <string>
#include <vector>

namespace cellform::cli {

std::string MemberList(const std::vector<int>& members);

}  // namespace cellform::cli
