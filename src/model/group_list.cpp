/*
 * Edits and checks the ordered lists that hold families and cells as plain vectors. HasGroup and
 * AddMember look a group up by its id, while MoveMember and RemoveGroup take its 0-based position,
 * the value FindGroupOfMember returns. The two agree as id = position + 1 as long as AppendGroup
 * is given the next free id, since it stores whatever it gets. MoveMember hands an emptied group
 * to RemoveGroup, which closes the gap in the ids, and CoversEachOnce tests that numbering along
 * with the members.
 */
#include "model/group_list.h"

#include <algorithm>
#include <stdexcept>

namespace cellform {

bool HasGroup(const GroupList& list, int id) {
    return std::any_of(list.groups.begin(), list.groups.end(), [id](const Group& g) { return g.id == id; });
}

void AppendGroup(GroupList& list, int id) {
    list.groups.push_back(Group{id, {}});
}

void AddMember(GroupList& list, int id, int number) {
    auto it =
        std::find_if(list.groups.begin(), list.groups.end(), [id](const Group& g) { return g.id == id; });
    if (it == list.groups.end()) throw std::logic_error("AddMember: the group must exist");
    it->members.push_back(number);
}

int CountGroups(const GroupList& list) {
    return static_cast<int>(list.groups.size());
}

int CountMembers(const Group& group) {
    return static_cast<int>(group.members.size());
}

int FindGroupOfMember(const GroupList& list, int number) {
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        const auto& m = list.groups[g].members;
        if (std::find(m.begin(), m.end(), number) != m.end()) return static_cast<int>(g);
    }
    return kNoGroup;
}

GroupList CloneGroupList(const GroupList& list) {
    return list;
}

void MoveMember(GroupList& list, int number, int from, int to) {
    const bool valid =
        from != to && from >= 0 && to >= 0 && from < CountGroups(list) && to < CountGroups(list);
    if (!valid)
        throw std::logic_error("MoveMember: `from` and `to` must be two different groups of the list");
    // This reference stays valid through the push_back below, which grows another group's members
    // and not the vector of groups. RemoveGroup comes last because it ends that validity.
    auto& source = list.groups[static_cast<std::size_t>(from)].members;
    auto it = std::find(source.begin(), source.end(), number);
    if (it == source.end()) throw std::logic_error("MoveMember: the number must be a member of `from`");
    source.erase(it);
    list.groups[static_cast<std::size_t>(to)].members.push_back(number);
    // Removal shifts later groups down, so a position the caller kept above `from`, including
    // `to`, is then one too high.
    if (source.empty()) RemoveGroup(list, from);
}

void RemoveGroup(GroupList& list, int group) {
    if (group == kNoGroup || list.groups.empty()) return;
    if (group < 0 || group >= CountGroups(list))
        throw std::logic_error("RemoveGroup: the group must belong to the list");
    // Ids drop before the erase, while positions still match: removing position 1 from ids 1, 2,
    // 3, 4 leaves 1, 2, 3.
    for (std::size_t g = static_cast<std::size_t>(group) + 1; g < list.groups.size(); ++g)
        --list.groups[g].id;
    list.groups.erase(list.groups.begin() + group);
}

void ClearGroupList(GroupList& list) {
    list.groups.clear();
}

GroupList GroupListOf(const std::vector<std::vector<int>>& members) {
    GroupList list;
    for (std::size_t k = 0; k < members.size(); ++k)
        list.groups.push_back(Group{static_cast<int>(k) + 1, members[k]});
    return list;
}

bool CoversEachOnce(const GroupList& list, int count) {
    // Slot 0 stays unused so that numbers index directly; a negative count is raised to 0 before
    // the cast to an unsigned size.
    std::vector<char> seen(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    int total = 0;
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        const Group& group = list.groups[g];
        if (group.id != static_cast<int>(g) + 1) return false;
        for (int n : group.members) {
            // The range tests must come first, as they keep the lookup in `seen` within bounds.
            if (n < 1 || n > count || seen[static_cast<std::size_t>(n)]) return false;
            seen[static_cast<std::size_t>(n)] = 1;
            ++total;
        }
    }
    // With no repeats and nothing out of range, the total alone shows a gap: members 1 and 3 with
    // count 3 give 2, so false.
    return total == count;
}

bool IsPartition(const GroupList& list, int count) {
    for (const Group& group : list.groups)
        if (group.members.empty()) return false;
    return CoversEachOnce(list, count);
}

}  // namespace cellform
