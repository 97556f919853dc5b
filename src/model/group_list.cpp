#include "model/group_list.h"

#include <algorithm>
#include <cassert>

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
    assert(it != list.groups.end() && "AddMember: the group must exist");
    if (it != list.groups.end()) it->members.push_back(number);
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
    assert(valid && "MoveMember: `from` and `to` must be two different groups of the list");
    if (!valid) return;
    auto& source = list.groups[static_cast<std::size_t>(from)].members;
    auto it = std::find(source.begin(), source.end(), number);
    assert(it != source.end() && "MoveMember: the number must be a member of `from`");
    if (it == source.end()) return;
    source.erase(it);
    list.groups[static_cast<std::size_t>(to)].members.push_back(number);
    if (source.empty()) RemoveGroup(list, from);
}

void RemoveGroup(GroupList& list, int group) {
    if (group == kNoGroup || list.groups.empty()) return;
    assert(group >= 0 && group < CountGroups(list) && "RemoveGroup: the group must belong to the list");
    if (group < 0 || group >= CountGroups(list)) return;
    for (std::size_t g = static_cast<std::size_t>(group) + 1; g < list.groups.size(); ++g)
        --list.groups[g].id;
    list.groups.erase(list.groups.begin() + group);
}

void ClearGroupList(GroupList& list) {
    list.groups.clear();
}

}  // namespace cellform
