/*
 * Turns a set of constraints into one line of English for a reader. DescribeConstraints appends
 * each phrase through Add, in a fixed order: counts and sizes, then machine pairs, part pairs and
 * the residual note. Constraints without any limit and without residual give an empty string.
 */
#include "optimize/constraints.h"

namespace cellform::optimize {

namespace {

// Zero or less counts as no bound. Equal bounds are tested first, or 3 and 3 would read "3 to 3";
// 2 and 0 give "at least 2".
std::string Range(int lo, int hi, const std::string& noun) {
    if (lo > 0 && lo == hi) return "exactly " + std::to_string(lo) + " " + noun;
    if (lo > 0 && hi > 0) return std::to_string(lo) + " to " + std::to_string(hi) + " " + noun;
    if (lo > 0) return "at least " + std::to_string(lo) + " " + noun;
    if (hi > 0) return "at most " + std::to_string(hi) + " " + noun;
    return "";
}

// Skipping empty items lets callers pass an unset range without leaving a stray comma.
void Add(std::string& text, const std::string& item) {
    if (item.empty()) return;
    if (!text.empty()) text += ", ";
    text += item;
}

void AddPairs(std::string& text, char prefix, const std::vector<ElementPair>& pairs, const char* how) {
    for (const ElementPair& pair : pairs)
        Add(text, PairText(prefix, pair) + " " + how);
}

}  // namespace

std::string PairText(char prefix, const ElementPair& pair) {
    return std::string(1, prefix) + std::to_string(pair.first) + "-" + prefix + std::to_string(pair.second);
}

std::string DescribeConstraints(const Constraints& c) {
    std::string text;
    Add(text, Range(c.minCells, c.maxCells, "cells"));
    Add(text, Range(c.minMachines, c.maxMachines, "machines per cell"));
    Add(text, Range(c.minParts, c.maxParts, "parts per family"));
    AddPairs(text, 'M', c.machinesTogether, "together");
    AddPairs(text, 'M', c.machinesApart, "apart");
    AddPairs(text, 'P', c.partsTogether, "together");
    AddPairs(text, 'P', c.partsApart, "apart");
    if (c.residual) Add(text, "residual cells allowed");
    return text;
}

}  // namespace cellform::optimize
