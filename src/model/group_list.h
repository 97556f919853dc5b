#pragma once
// Families of part numbers or cells of machine numbers: an ordered list of groups, each with an id
// and its members in arrival order. Ids run 1..k in list order; removing a group lowers the id of
// every later group by one. A group is addressed by its position in the list (0-based); kNoGroup is
// "none".
#include <vector>

namespace cellform {

struct Group {
    int id = 0;
    std::vector<int> members;
    bool operator==(const Group&) const = default;
};

struct GroupList {
    std::vector<Group> groups;
    bool operator==(const GroupList&) const = default;
};

constexpr int kNoGroup = -1;

bool HasGroup(const GroupList& list, int id);
// Appends an empty group with this id; no test for an existing id.
void AppendGroup(GroupList& list, int id);
// A call that breaks the stated precondition of an operation below is a fault of its caller: it throws
// std::logic_error naming the operation, in every build, and changes nothing.

// Appends the number to the first group (from the front) with this id; the group must exist.
void AddMember(GroupList& list, int id, int number);
int CountGroups(const GroupList& list);
int CountMembers(const Group& group);
// Position of the first group holding the number, or kNoGroup.
int FindGroupOfMember(const GroupList& list, int number);
GroupList CloneGroupList(const GroupList& list);
// A list with ids 1..k in order holding these members (group k + 1 gets members[k]).
GroupList GroupListOf(const std::vector<std::vector<int>>& members);
// Moves the number from group `from` to the end of group `to` (positions, two different groups of
// the list; the number must be a member of `from`); removes `from` when it becomes empty,
// renumbering the groups after it.
void MoveMember(GroupList& list, int number, int from, int to);
// Removes the group at this position and lowers the id of every later group by one; kNoGroup or an
// empty list does nothing, any other position must belong to the list.
void RemoveGroup(GroupList& list, int group);
// Releases every group.
void ClearGroupList(GroupList& list);
// True when the ids run 1..k in list order and every number 1..count stands in exactly one group;
// groups may be empty (a residual cell or family).
bool CoversEachOnce(const GroupList& list, int count);
// CoversEachOnce with no empty group: a list a solution without residual cells can be laid out from.
bool IsPartition(const GroupList& list, int count);

}  // namespace cellform
