#pragma once
// The texts of groups: the line a list box shows for a group and the text the evolution log writes
// for a whole list.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/group_list.h"

namespace cellform {

// Appends the decimal digits of n (a leading "-" when negative).
void AppendDecimal(std::string& out, int n);

// Group line of a list box: id, " : (", members joined by the separator, ")".
void AppendGroupLine(std::string& out, const Group& group, std::string_view separator);
std::string GroupLine(const Group& group, std::string_view separator);
// The lines of a list box showing the list, one a group; the strings are rebuilt in place, which
// leaves the same items as clearing the box and adding each line.
void WriteGroupLines(std::vector<std::string>& lines, const GroupList& list, std::string_view separator);

// Log text of a list: each group as "(" members joined by ", " ")", nothing between groups.
std::size_t GroupListTextLength(const GroupList& list);
void AppendGroupListText(std::string& out, const GroupList& list);
std::string GroupListText(const GroupList& list);

}  // namespace cellform
