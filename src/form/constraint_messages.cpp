/*
 * Puts constraint faults and settings into Chinese sentences for the user. ConstraintRefusal first
 * picks the words of the side at fault and the names of the dialog fields, then builds one
 * sentence by the kind of fault. PairRefusal does the same for a typed pair that could not be
 * read, and ConstraintSummary lists the constraints in force. No state is kept, and an empty
 * string means there is nothing to say.
 */
#include "form/constraint_messages.h"

#include <tuple>
#include <vector>

#include "form/optimize_settings.h"
#include "model/number_text.h"

namespace cellform {

namespace {

using optimize::ConstraintFault;
using optimize::ConstraintFaultKind;
using optimize::Element;

std::string Field(const char* name) {
    return std::string("「") + name + "」";
}

std::string N(std::int64_t n) {
    return std::to_string(n);
}

// How one side is named, and the dialog's fields of its sizes.
struct SideWords {
    char prefix;
    const char* noun;     // "機器"
    const char* measure;  // "部": "10部機器"
    const char* group;    // "每Cell"
    const char* minField;
    const char* maxField;
};

// A side other than Machine gets the words for parts, so a third kind of element would need its
// own entry here.
SideWords WordsOf(Element side) {
    namespace field = optimize_field;
    return side == Element::Machine
               ? SideWords{'M', "機器", "部", "每Cell", field::kMinMachines, field::kMaxMachines}
               : SideWords{'P', "零件", "個", "每Family", field::kMinParts, field::kMaxParts};
}

std::string Amount(std::int64_t n, const SideWords& s) {
    return N(n) + s.measure + s.noun;
}

// Equal ends give one number: 3 and 3 read "3", 2 and 5 read "2到5". Unlike Range, it does not
// treat 0 as an open end.
std::string CellRange(int lo, int hi) {
    return lo == hi ? N(lo) : N(lo) + "到" + N(hi);
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i > 0 ? separator : "") + items[i];
    return text;
}

// The fields whose values a side's grouping must keep.
std::string KeptFields(const ConstraintFault& f, const SideWords& s) {
    // A size field is named only if its bound is above 0, because 0 means no bound: with a minimum
    // of 0 and a maximum of 5, just the maximum field appears.
    std::vector<std::string> kept;
    if (f.keptTogether) kept.push_back(Field(optimize_field::kTogether));
    if (f.keptApart) kept.push_back(Field(optimize_field::kApart));
    if (f.keptSizes) {
        if (f.minSize > 0) kept.push_back(Field(s.minField));
        if (f.maxSize > 0) kept.push_back(Field(s.maxField));
    }
    return Joined(kept, "、");
}

// A search that ended before it found a grouping proves nothing.
std::string NotFound(const std::string& what, const ConstraintFault& f) {
    // The step count is quoted only for a search that was not stopped; a stopped one says so
    // instead.
    const std::string when = f.stopped ? "執行停止前" : "在" + N(f.steps) + "步搜尋內";
    return when + "找不到" + what + "，也無法證明不可能";
}

// A bound of 0 is open: 2 and 5 give "2到5", 3 and 0 "至少3", 0 and 6 "至多6", and 0 and 0 an empty
// text. Equality is tested first, or 4 and 4 would read "4到4".
std::string Range(int lo, int hi, const std::string& noun) {
    if (lo > 0 && lo == hi) return N(lo) + noun;
    if (lo > 0 && hi > 0) return N(lo) + "到" + N(hi) + noun;
    if (lo > 0) return "至少" + N(lo) + noun;
    if (hi > 0) return "至多" + N(hi) + noun;
    return "";
}

}  // namespace

// With `fixedCellCount` one field supplies both the lowest and the highest number of cells, so
// both names become that field and the sentence matches what the user filled in.
std::string ConstraintRefusal(const ConstraintFault& f, bool fixedCellCount) {
    namespace field = optimize_field;
    const SideWords s = WordsOf(f.side);
    const std::string minCells = Field(fixedCellCount ? field::kCells : field::kMinCells);
    const std::string maxCells = Field(fixedCellCount ? field::kCells : field::kMaxCells);
    // The pair texts are prepared for all kinds, but only the cases about a pair use them.
    const std::string pairField = Field(f.apartPair ? field::kApart : field::kTogether);
    const std::string pair = optimize::PairText(s.prefix, f.pair);
    switch (f.kind) {
        case ConstraintFaultKind::None:
            return "";
        // For example, machine 12 in a matrix of 10 machines reads "矩陣沒有機器12（只有10部機器）".
        case ConstraintFaultKind::PairOutsideMatrix:
            return pairField + "的" + pair + "：矩陣沒有" + s.noun + N(f.element) + "（只有" +
                   Amount(f.count, s) + "）";
        case ConstraintFaultKind::PairTwice:
            return pairField + "的" + pair + "把" + s.noun + N(f.element) + "指定了兩次";
        // A fixed count is named once; the two-field sentence would repeat the same label.
        case ConstraintFaultKind::CellCountNegative:
            return fixedCellCount ? minCells + "不可為負數" : minCells + "與" + maxCells + "不可為負數";
        case ConstraintFaultKind::CellCountReversed:
            return minCells + "為" + N(f.minCells) + "，大於" + maxCells + "的" + N(f.maxCells);
        // f.maxCells is worded here as the most cells the matrix allows. With residual cells one
        // machine or one part is enough for a cell, otherwise it needs both, and the reason given
        // follows that.
        case ConstraintFaultKind::TooManyCells:
            return minCells + "為" + N(f.minCells) + "，但最多只能有" + N(f.maxCells) + "個Cell（" +
                   (f.residual ? "每個Cell至少要有一部機器或一個零件"
                               : "每個Cell至少要有一部機器和一個零件") +
                   "）";
        case ConstraintFaultKind::SizeNegative:
            return Field(s.minField) + "與" + Field(s.maxField) + "不可為負數";
        case ConstraintFaultKind::SizeReversed:
            return Field(s.minField) + "為" + N(f.minSize) + "，大於" + Field(s.maxField) + "的" +
                   N(f.maxSize);
        case ConstraintFaultKind::SizeAboveCount:
            return Field(s.minField) + "為" + N(f.minSize) + "，但矩陣只有" + Amount(f.count, s);
        case ConstraintFaultKind::ApartJoined:
            return pairField + "的" + pair + "：" + Field(field::kTogether) + "的配對已把" + s.prefix +
                   N(f.pair.first) + "與" + s.prefix + N(f.pair.second) + "放在同一Cell";
        // Lists the whole joined group, not just one pair: members 1, 4 and 7 with a maximum of 2
        // read "M1, M4, M7", 3 machines, more than 2.
        case ConstraintFaultKind::UnitTooLarge: {
            std::vector<std::string> members;
            for (int m : f.members)
                members.push_back(s.prefix + N(m));
            return Field(field::kTogether) + "把" + Joined(members, ", ") + "放在同一Cell，共" +
                   Amount(static_cast<std::int64_t>(f.members.size()), s) + "，多於" + Field(s.maxField) +
                   "的" + N(f.maxSize);
        }
        // f.total is here what the cells can hold at most: 3 cells of up to 4 machines hold 12,
        // too few for 15.
        case ConstraintFaultKind::CellsTooSmall:
            return maxCells + "為" + N(f.maxCells) + "、" + Field(s.maxField) + "為" + N(f.maxSize) +
                   "，最多只能容納" + Amount(f.total, s) + "，少於矩陣的" + Amount(f.count, s);
        case ConstraintFaultKind::SizeNeedsCells:
            return Field(s.maxField) + "為" + N(f.maxSize) + "，需要至少" + N(f.neededCells) +
                   "個Cell，但最多只能有" + N(f.maxCells) + "個Cell";
        // Here f.total is what the minima demand: 4 cells of at least 3 machines need 12, too many
        // for 10.
        case ConstraintFaultKind::MinimaTooLarge:
            return minCells + "為" + N(f.minCells) + "、" + Field(s.minField) + "為" + N(f.minSize) +
                   "，需要" + Amount(f.total, s) + "，多於矩陣的" + Amount(f.count, s);
        case ConstraintFaultKind::SideNotGrouped: {
            const std::string grouping = std::string("把") + s.noun + "分成" +
                                         CellRange(f.minCells, f.maxCells) + "個Cell並符合" +
                                         KeptFields(f, s);
            // Must be tested before the plain refusal, whose "無法" states that no such grouping
            // exists; an undecided search has not shown that.
            if (f.undecided) return NotFound(grouping + "的分群", f);
            return "無法" + grouping;
        }
        case ConstraintFaultKind::CountsDisagree: {
            const std::string counts = "Cell數（" + CellRange(f.minCells, f.maxCells) + "）";
            // The same distinction as for a single side: undecided means not found, not
            // impossible.
            if (f.undecided) return NotFound("同時符合機器與零件限制的" + counts, f);
            return "沒有任何" + counts + "能同時符合機器與零件的限制";
        }
        case ConstraintFaultKind::MovesNeedBound:
            return "最小化跨Cell移動需要大小上限（" + Field(field::kMaxMachines) + "或" +
                   Field(field::kMaxParts) + "）或至少2個Cell：只有一個Cell時沒有移動";
        case ConstraintFaultKind::PurchaseAboveLimit:
            return "此途程表的任何設計都需購買" + ShortDecimalText(f.cost) + "的機器，超過購置成本上限" +
                   ShortDecimalText(f.limit) + "（機器負荷與需購買的機器不隨Cell而變）";
    }
    // Reached only for a value that is none of the kinds above. With no default label, a compiler
    // can warn when a new kind has no case.
    return "";
}

// Quotes the typed text first, so the user can find the pair in a longer list. The example is
// built with the fault's own separator and so suits the field it came from.
std::string PairRefusal(const optimize::PairFault& fault) {
    using Kind = optimize::PairFault::Kind;
    const std::string quoted = "'" + fault.text + "'：";
    switch (fault.kind) {
        case Kind::None:
            return "";
        case Kind::NotTwoNames:
            return quoted + "請輸入以'" + fault.separator + "'分隔的兩個名稱，例如 M1" + fault.separator +
                   "M7";
        case Kind::NotAName:
            return quoted + "'" + fault.name + "'不是機器(M編號)或零件(P編號)";
        case Kind::MixedSides:
            return quoted + "一組配對須同為機器或同為零件";
    }
    return "";
}

// Joins the constraints that are set: 2 to 4 cells and at most 5 machines give
// "2到4個Cell、每Cell至多5部機器". With none set the result is empty.
std::string ConstraintSummary(const optimize::Constraints& c) {
    std::vector<std::string> items;
    // Drops empty items, which would otherwise leave stray separators in the text.
    const auto add = [&items](std::string item) {
        if (!item.empty()) items.push_back(std::move(item));
    };
    add(Range(c.minCells, c.maxCells, "個Cell"));
    // Range alone would be empty without bounds, but the prefix "每Cell" would make it a non-empty
    // item, so the bounds are tested first.
    add(c.minMachines > 0 || c.maxMachines > 0 ? "每Cell" + Range(c.minMachines, c.maxMachines, "部機器")
                                               : "");
    add(c.minParts > 0 || c.maxParts > 0 ? "每Family" + Range(c.minParts, c.maxParts, "個零件") : "");
    // The tuples hold pointers, so the pair lists are not copied; machines come before parts, and
    // joined pairs before separated ones.
    for (const auto& [prefix, pairs, how] :
         {std::tuple{'M', &c.machinesTogether, "同Cell"}, std::tuple{'M', &c.machinesApart, "不同Cell"},
          std::tuple{'P', &c.partsTogether, "同Cell"}, std::tuple{'P', &c.partsApart, "不同Cell"}})
        for (const optimize::ElementPair& pair : *pairs)
            add(optimize::PairText(prefix, pair) + how);
    if (c.residual) add("允許殘餘Cell");
    return Joined(items, "、");
}

}  // namespace cellform
