#pragma once
// Recently tried moves (element, from-group id, to-group id), each with the number of further
// proposals of the same move that are to be refused. Kept in insertion order.
#include <vector>

namespace cellform {

struct TabuEntry {
    int element = 0;
    int fromGroup = 0;
    int toGroup = 0;
    int remaining = 0;
    bool operator==(const TabuEntry&) const = default;
};

struct TabuList {
    std::vector<TabuEntry> entries;  // head first
};

constexpr int kNoTabu = -1;

// Position of the first entry with this triple, or kNoTabu.
int FindTabu(const TabuList& list, int element, int fromGroup, int toGroup);
void AddTabu(TabuList& list, int element, int fromGroup, int toGroup, int tenure);
// Lowers `remaining` of the first matching entry by one and removes it when it becomes exactly 0.
void AgeTabu(TabuList& list, int element, int fromGroup, int toGroup);
void RemoveTabu(TabuList& list, int entry);
// Removes the head until the list is empty.
void EmptyTabu(TabuList& list);

// The tabu rule of a relocation pass for one proposed move: a move the list holds is refused and its
// entry aged; any other move is allowed and entered with the tenure. Returns whether the move may be
// tried.
bool ProposeMove(TabuList& list, int element, int fromGroup, int toGroup, int tenure);

}  // namespace cellform
