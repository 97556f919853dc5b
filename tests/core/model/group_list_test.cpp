/*
 * Checks the operations on a list of numbered groups and the texts made from it. AddMember and
 * HasGroup take a group's id, counted from 1 here, while RemoveGroup, MoveMember and
 * FindGroupOfMember work with positions counted from 0. Removing a group, directly or by moving
 * its last member out, renumbers the rest, so ids and positions held from before may no longer
 * fit.
 */
#include "model/group_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/group_text.h"
#include "test_support.h"

namespace cellform {
namespace {

using testing::Ids;
using testing::Members;
using testing::MembersOf;

// A list with ids 1..k in order and the given members, built through AppendGroup and AddMember so
// that the tests exercise them (testing::Groups writes the list directly).
GroupList MakeList(const Members& members) {
    GroupList list;
    for (std::size_t g = 0; g < members.size(); ++g) {
        const int id = static_cast<int>(g) + 1;
        // The group must exist before its members are added, as AddMember throws on an unknown id.
        AppendGroup(list, id);
        for (int n : members[g])
            AddMember(list, id, n);
    }
    return list;
}

TEST(GroupList, EmptyList) {
    const GroupList list;
    EXPECT_FALSE(HasGroup(list, 1));
    EXPECT_EQ(CountGroups(list), 0);
    EXPECT_EQ(FindGroupOfMember(list, 1), kNoGroup);
    EXPECT_EQ(CloneGroupList(list), list);
    GroupList empty;
    // On an empty list position 0 is accepted and does nothing, whereas a position past the end of
    // a filled list throws.
    RemoveGroup(empty, 0);
    RemoveGroup(empty, kNoGroup);
    EXPECT_EQ(CountGroups(empty), 0);
}

TEST(GroupList, BuildsInListAndMemberOrder) {
    const GroupList list = MakeList({{4, 2}, {}, {1, 3, 5}});
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(HasGroup(list, 3));
    EXPECT_FALSE(HasGroup(list, 4));
    EXPECT_EQ(CountMembers(list.groups[0]), 2);
    EXPECT_EQ(CountMembers(list.groups[1]), 0);
    // The result is the position 2, not the id 3 of that group.
    EXPECT_EQ(FindGroupOfMember(list, 5), 2);
    EXPECT_EQ(FindGroupOfMember(list, 6), kNoGroup);
    EXPECT_EQ(MembersOf(list), (Members{{4, 2}, {}, {1, 3, 5}}));
}

TEST(GroupList, DuplicateIdFillsTheFirstGroup) {
    GroupList list;
    AppendGroup(list, 1);
    AppendGroup(list, 1);
    // AppendGroup accepts an id already in use; AddMember then takes the first group with that id,
    // and the second stays empty.
    AddMember(list, 1, 7);
    EXPECT_EQ(CountGroups(list), 2);
    EXPECT_EQ(MembersOf(list), (Members{{7}, {}}));
    EXPECT_EQ(FindGroupOfMember(list, 7), 0);
}

TEST(GroupList, RemoveGroupRenumbersTheLaterGroups) {
    struct Case {
        int position;
        Members left;
    };
    for (const Case& c : {Case{0, {{3}, {4, 5}}}, Case{1, {{1, 2}, {4, 5}}}, Case{2, {{1, 2}, {3}}}}) {
        SCOPED_TRACE(c.position);
        GroupList list = MakeList({{1, 2}, {3}, {4, 5}});
        RemoveGroup(list, c.position);
        EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
        EXPECT_EQ(MembersOf(list), c.left);
    }
    GroupList list = MakeList({{1}, {2}});
    RemoveGroup(list, kNoGroup);
    EXPECT_EQ(list, MakeList({{1}, {2}}));
}

TEST(GroupList, MoveMember) {
    struct Case {
        const char* name;
        Members before;
        // Both positions refer to the list before the move. Moving 2 from position 1 to 2 in {1},
        // {2}, {3} empties its source, which is dropped, so the target ends at position 1 as {3,
        // 2}.
        int number, from, to;
        Members after;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"empties source into the later group", {{1}, {2}, {3}}, 2, 1, 2, {{1}, {3, 2}}, {1, 2}},
        {"empties source into the earlier group", {{1}, {2}, {3}}, 2, 1, 0, {{1, 2}, {3}}, {1, 2}},
        {"empties the first group", {{1}, {2}, {3}}, 1, 0, 2, {{2}, {3, 1}}, {1, 2}},
        {"source keeps other members", {{1, 2, 3}, {4}}, 2, 0, 1, {{1, 3}, {4, 2}}, {1, 2}},
        {"into an empty group", {{5, 6}, {}}, 5, 0, 1, {{6}, {5}}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupList list = MakeList(c.before);
        MoveMember(list, c.number, c.from, c.to);
        EXPECT_EQ(MembersOf(list), c.after);
        EXPECT_EQ(Ids(list), c.ids);
    }
}

// A call that breaks a precondition throws in every build and changes nothing.
TEST(GroupList, InvalidCallThrowsAndChangesNothing) {
    // In turn: source equal to target, target past the end, a number not in the source group, an
    // unknown id, and a position just past the last group. Comparing with a fresh list afterwards
    // shows that nothing was changed before a throw.
    GroupList list = MakeList({{1}, {2}});
    EXPECT_THROW(MoveMember(list, 1, 0, 0), std::logic_error);
    EXPECT_THROW(MoveMember(list, 1, 0, 5), std::logic_error);
    EXPECT_THROW(MoveMember(list, 9, 0, 1), std::logic_error);
    EXPECT_THROW(AddMember(list, 7, 3), std::logic_error);
    EXPECT_THROW(RemoveGroup(list, 2), std::logic_error);
    EXPECT_EQ(list, MakeList({{1}, {2}}));
    RemoveGroup(list, kNoGroup);
    EXPECT_EQ(list, MakeList({{1}, {2}}));
}

TEST(GroupList, CloneIsIndependent) {
    GroupList source = MakeList({{1, 2}, {3}, {4}});
    const GroupList original = source;
    GroupList clone = CloneGroupList(source);
    EXPECT_EQ(clone, source);
    // Taking 3 out empties its group, leaving {1, 2, 3} and {4} with ids 1 and 2, so id 3 is free
    // for the next append. Removing position 0 then leaves {4} and {9}.
    MoveMember(clone, 3, 1, 0);
    AppendGroup(clone, 3);
    AddMember(clone, 3, 9);
    RemoveGroup(clone, 0);
    EXPECT_EQ(source, original);
    // The other direction: clearing the source must not reach the clone.
    const GroupList cloneNow = clone;
    ClearGroupList(source);
    EXPECT_EQ(clone, cloneNow);
    EXPECT_EQ(MembersOf(clone), (Members{{4}, {9}}));
}

TEST(GroupList, Texts) {
    const GroupList list = MakeList({{1, 3}, {2, 4, 5}});
    // Member 5 stands first to show that the texts keep list order instead of sorting.
    GroupList moved = MakeList({{}, {5, 1, 3}});
    EXPECT_EQ(GroupLine(moved.groups[1], ","), "2 : (5,1,3)");
    EXPECT_EQ(GroupLine(list.groups[1], ", "), "2 : (2, 4, 5)");
    EXPECT_EQ(GroupLine(moved.groups[0], ","), "1 : ()");
    EXPECT_EQ(GroupListText(list), "(1, 3)(2, 4, 5)");
    EXPECT_EQ(GroupListText(GroupList{}), "");
}

}  // namespace
}  // namespace cellform
