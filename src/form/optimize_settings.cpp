/*
 * Turns the dialog's texts into optimiser settings, or into one message for the first thing that
 * fails. Single fields are parsed first, then rules that join several fields or need the routing
 * sheet are checked, and last the whole constraint set is compiled for the matrix. Each failure
 * returns at once, so the order of the checks decides which message is seen, and later checks can
 * rely on what earlier ones settled.
 */
#include "form/optimize_settings.h"

#include <charconv>
#include <cmath>
#include <tuple>

#include "form/constraint_messages.h"
#include "form/decimal_field.h"
#include "model/number_text.h"
#include "optimize/constraints/feasibility.h"
#include "optimize/constraints/pair_text.h"
#include "optimize/constraints/purchase_limit.h"
#include "optimize/objective.h"

namespace cellform {

namespace {

std::string Field(const char* name) {
    return std::string("「") + name + "」";
}

// A whole number of at least 1, or blank (0: no bound). nullopt when neither.
std::optional<int> Bound(std::string_view text) {
    // Since a typed "0" is refused, a result of 0 can only mean a blank field.
    text = TrimField(text);
    if (text.empty()) return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "3x", which from_chars would otherwise read as 3;
    // a number too large for int comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// Seconds: digits with at most one ".", from 0 to kMaxOptimizeSeconds.
std::optional<double> Seconds(std::string_view text) {
    text = TrimField(text);
    // Unlike a bound, a blank time is refused: running without a limit has to be typed as 0.
    if (text.empty() || text.size() > 12) return std::nullopt;
    double whole = 0, scale = 0;
    for (char c : text) {
        // A scale of 0 means no point has been seen yet. A second point fails this test and is
        // then refused as a non-digit.
        if (c == '.' && scale == 0) {
            scale = 1;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        // For "2.5", the 2 makes whole 2, the point sets scale to 1, and the 5 lowers scale to 0.1
        // and adds 0.5.
        if (scale > 0) scale /= 10;
        whole = scale > 0 ? whole + (c - '0') * scale : whole * 10 + (c - '0');
    }
    // A lone point passes the loop with a value of 0, so it is refused by name here.
    if (text == "." || whole > kMaxOptimizeSeconds) return std::nullopt;
    return whole;
}

}  // namespace

// The settings are filled in a local and handed over only at the end, so a refused check carries a
// message and no settings.
SettingsCheck ReadOptimizeSettings(const OptimizeSettingsFields& f, int machines, int parts,
                                   const Routing* routing) {
    namespace field = optimize_field;
    SettingsCheck check;
    OptimizeSettings s;
    const std::optional<double> seconds = Seconds(f.timeLimit);
    if (!seconds) {
        check.message = Field(field::kTimeLimit) + "請輸入0到" +
                        std::to_string(static_cast<long long>(kMaxOptimizeSeconds)) + "的秒數(0:直到取消)";
        return check;
    }
    s.timeLimitSeconds = *seconds;
    // A reference into s: everything stored through c travels with the settings.
    optimize::Constraints& c = s.constraints;
    // The order of the rows is the order in which unreadable bounds are reported. The target in
    // the kCells row is never written, because the loop sets that value aside.
    const struct {
        const char* name;
        const std::string* text;
        int* target;
    } bounds[] = {
        {field::kCells, &f.cells, &c.minCells},
        {field::kMinCells, &f.minCells, &c.minCells},
        {field::kMaxCells, &f.maxCells, &c.maxCells},
        {field::kMinMachines, &f.minMachines, &c.minMachines},
        {field::kMaxMachines, &f.maxMachines, &c.maxMachines},
        {field::kMinParts, &f.minParts, &c.minParts},
        {field::kMaxParts, &f.maxParts, &c.maxParts},
    };
    int cells = 0;
    for (const auto& b : bounds) {
        const std::optional<int> value = Bound(*b.text);
        if (!value) {
            check.message = Field(b.name) + "請輸入正整數，或留空";
            return check;
        }
        // Compares addresses, not texts, to recognise the row of the exact count. Its value is
        // kept apart so that it can still be told from a typed minimum when the two are checked
        // for a clash.
        if (b.text == &f.cells) {
            cells = *value;
            continue;
        }
        *b.target = *value;
    }
    if (cells > 0) {
        if (c.minCells > 0 || c.maxCells > 0) {
            check.message = Field(field::kCells) + "與" + Field(field::kMinCells) + "、" +
                            Field(field::kMaxCells) + "只能擇一";
            return check;
        }
        // An exact count is stored as equal bounds: 4 becomes at least 4 and at most 4.
        c.minCells = c.maxCells = cells;
    }
    for (const auto& [name, text, together] :
         {std::tuple{field::kTogether, &f.together, true}, std::tuple{field::kApart, &f.apart, false}}) {
        const optimize::ParsedPairs pairs = optimize::ParsePairList(*text);
        if (!pairs.Ok()) {
            check.message = Field(name) + PairRefusal(pairs.fault);
            return check;
        }
        // Pairs of both lists go into the same constraints, and the flag tells AddPair which kind
        // each one is.
        for (const optimize::NamedPair& pair : pairs.pairs)
            optimize::AddPair(c, pair, together);
    }
    c.residual = f.residual;
    const std::optional<optimize::Objective> objective = optimize::ObjectiveFromName(f.objective);
    if (!objective) {
        check.message = Field(field::kObjective) + "請選擇效能、加權效能、搬運次數或成本";
        return check;
    }
    s.objective = *objective;
    // The cost's fields, read in the command line's order and with its bounds.
    const std::optional<double> moveCost = ReadDecimalField(f.moveCost);
    if (!moveCost || *moveCost < 0 || *moveCost > optimize::kMaxMoveCost) {
        check.message =
            Field(field::kMoveCost) + "請輸入0到" + ShortDecimalText(optimize::kMaxMoveCost) + "的數";
        return check;
    }
    s.moveCost = *moveCost;
    const std::optional<double> target = ReadTargetUtilisation(f.targetUtilisation);
    if (!target) {
        check.message = TargetUtilisationRefusal();
        return check;
    }
    s.targetUtilisation = *target;
    // A blank field skips the block and leaves the purchase limit unset, while a typed 0 is read
    // as a limit.
    if (FieldGiven(f.maxPurchaseCost)) {
        const std::optional<double> limit = ReadDecimalField(f.maxPurchaseCost);
        if (!limit || *limit < 0 || *limit > optimize::kMaxPurchaseCostLimit) {
            check.message = Field(field::kMaxPurchaseCost) + "請輸入0到" +
                            ShortDecimalText(optimize::kMaxPurchaseCostLimit) + "的數，或留空";
            return check;
        }
        c.maxPurchaseCost = *limit;
    }
    // Runs before the move check, so a plain matrix is told of the missing routing sheet rather
    // than of a missing size limit.
    if (s.objective != optimize::Objective::Efficacy && routing == nullptr) {
        check.message = Field(field::kObjective) +
                        "加權效能、搬運次數與成本需要途程表(開啟途程表…)：矩陣沒有零件數量與作業順序";
        return check;
    }
    if (optimize::CountsMoves(s.objective) && !optimize::BoundsCells(c, machines, parts)) {
        const char* what = s.objective == optimize::Objective::Moves ? "搬運次數" : "成本";
        // A size limit at or above the matrix's size lets one cell hold everything, as none does.
        if (c.maxMachines > 0 || c.maxParts > 0)
            check.message = Field(field::kObjective) + what + "需要小於機器數(" + std::to_string(machines) +
                            ")的" + Field(field::kMaxMachines) + "、小於零件數(" + std::to_string(parts) +
                            ")的" + Field(field::kMaxParts) + "、" + Field(field::kCells) + "或至少2的" +
                            Field(field::kMinCells) + "：全部在一個Cell時沒有跨Cell搬運";
        else
            check.message = Field(field::kObjective) + what + "需要限制Cell大小或Cell數(" +
                            Field(field::kMaxMachines) + "、" + Field(field::kMaxParts) + "、" +
                            Field(field::kCells) + "或至少2的" + Field(field::kMinCells) +
                            ")：全部在一個Cell時沒有跨Cell搬運";
        return check;
    }
    if (c.maxPurchaseCost) {
        // The null test is still needed: with the Efficacy objective a plain matrix gets this far,
        // and the purchase check below dereferences routing.
        if (routing == nullptr || !routing->HasTimes()) {
            check.message = Field(field::kMaxPurchaseCost) +
                            "需要有作業時間與機器工時的途程表(途程表的 time 欄與機器表的 hours 欄)";
            return check;
        }
        // What a design must buy follows from the routing alone: a limit below it is kept by none.
        const optimize::Feasibility purchase = optimize::CheckPurchaseLimit(c, *routing, s.targetUtilisation);
        if (!purchase.Ok()) {
            // By now an exact count looks like a typed minimum and maximum, so the flag passes on
            // that it came from the exact field.
            check.message = ConstraintRefusal(purchase.fault, cells > 0);
            return check;
        }
    }
    // Only a set proven impossible is refused here; one the check could not decide within its steps
    // goes to the run, whose time limit gives the search longer.
    auto compiled = std::make_shared<const optimize::CompiledConstraints>(
        optimize::CompileConstraints(c, machines, parts));
    if (compiled->feasibility.Impossible()) {
        check.message = ConstraintRefusal(compiled->feasibility.fault, cells > 0);
        return check;
    }
    // An undecided set passes too, but leaves compiled null. This has to happen before s is moved
    // into the result.
    if (compiled->feasibility.Ok()) s.compiled = std::move(compiled);
    // The message is still empty here, since each branch that sets it returns.
    check.settings = std::move(s);
    return check;
}

OptimizeSettingsFields FieldsFor(double timeLimitSeconds) {
    OptimizeSettingsFields fields;
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end. It
    // gives the shortest form: 5.0 becomes "5" and 2.5 stays "2.5".
    const auto [end, error] = std::to_chars(text, text + sizeof text, timeLimitSeconds);
    fields.timeLimit = error == std::errc() ? std::string(text, end) : "5";
    return fields;
}

}  // namespace cellform
