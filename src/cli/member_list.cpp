/*
 * Joins the numbers as stored, with commas and no spaces; no members give empty text.
 */
#include "cli/member_list.h"

namespace cellform::cli {

std::string MemberList(const std::vector<int>& members) {
    std::string text;
    for (std::size_t i = 0; i < members.size(); ++i)
        text += (i > 0 ? "," : "") + std::to_string(members[i]);
    return text;
}

}  // namespace cellform::cli
