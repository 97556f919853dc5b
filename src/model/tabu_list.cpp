/*
 * Keeps refused moves in a flat list, searched from the head for an exact match of all three
 * numbers. ProposeMove ties the rest together: a hit ages the entry, a miss appends one. Entries
 * age only when their own move is proposed again, not as other moves go by.
 */
#include "model/tabu_list.h"

#include <cassert>
#include <climits>

namespace cellform {

int FindTabu(const TabuList& list, int element, int fromGroup, int toGroup) {
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const TabuEntry& e = list.entries[i];
        if (e.element == element && e.fromGroup == fromGroup && e.toGroup == toGroup)
            return static_cast<int>(i);
    }
    return kNoTabu;
}

void AddTabu(TabuList& list, int element, int fromGroup, int toGroup, int tenure) {
    list.entries.push_back(TabuEntry{element, fromGroup, toGroup, tenure});
}

void AgeTabu(TabuList& list, int element, int fromGroup, int toGroup) {
    const int at = FindTabu(list, element, fromGroup, toGroup);
    if (at == kNoTabu) return;
    int& remaining = list.entries[static_cast<std::size_t>(at)].remaining;
    // An entry added with a tenure below 1 only goes further below 0 and is never aged out; it stops
    // at the lowest value instead of overflowing.
    if (remaining == INT_MIN) return;
    if (--remaining == 0) RemoveTabu(list, at);
}

void RemoveTabu(TabuList& list, int entry) {
    assert(entry >= 0 && entry < static_cast<int>(list.entries.size()));
    list.entries.erase(list.entries.begin() + entry);
}

void EmptyTabu(TabuList& list) {
    list.entries.clear();
}

// With tenure 2 the first proposal passes, the next two are refused, the second of them removing
// the entry, and the fourth passes again.
bool ProposeMove(TabuList& list, int element, int fromGroup, int toGroup, int tenure) {
    if (FindTabu(list, element, fromGroup, toGroup) != kNoTabu) {
        AgeTabu(list, element, fromGroup, toGroup);
        return false;
    }
    AddTabu(list, element, fromGroup, toGroup, tenure);
    return true;
}

}  // namespace cellform
