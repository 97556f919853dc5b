/*
 * Puts different ways of grouping one matrix into rows of the same shape, and writes such rows as
 * JSON, as a text table and as a grid of pictures. A grouping that was found goes through
 * GroupingRow, which measures it against the matrix; a run that ended without one gives a row with
 * just its names, time and note. The three writers test whether a row has a grouping before they
 * use its measures, which otherwise hold only their defaults. CompareJson and CompareSvg need the
 * matrix the rows were made from.
 */
#include "session/compare_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "model/number_text.h"
#include "optimize/optimize.h"
#include "render/picture_grid.h"
#include "session/cluster_run.h"

namespace cellform::session {

namespace {

// Keeps three decimals by scaling, rounding and scaling back: 12.34567 becomes 12345.67, then
// 12346, then 12.346.
double Rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

// The row's method and title, then blanks up to the width.
void WriteLabel(std::ostringstream& out, const std::string& method, const std::string& title,
                std::size_t width) {
    out << method << ' ' << title;
    // Padding counts on from the length already written: "roc rank order clustering" is 25
    // characters and gets one blank at width 26. A longer label is not cut, so the rest of its
    // line shifts right.
    for (std::size_t n = method.size() + 1 + title.size(); n < width; ++n)
        out << ' ';
}

std::string RightAligned(const std::string& text, std::size_t width) {
    // The size test comes before the subtraction because the sizes are unsigned and would wrap;
    // text as wide as the column or wider is returned whole.
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Fixed2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// "roc rank order clustering 76.47%".
std::string PanelTitle(const CompareRow& row) {
    std::ostringstream out;
    out << row.method << ' ' << row.title << ' ' << row.measures.efficacyText << '%';
    return out.str();
}

}  // namespace

CompareRow GroupingRow(const std::string& method, const std::string& title, const BitMatrix& matrix,
                       Grouping grouping, double elapsedMs, std::string note) {
    CompareRow row;
    row.method = method;
    row.title = title;
    // The measures are taken first, because the next statement moves the grouping out of the
    // parameter.
    row.measures = MeasureGrouping(matrix, grouping);
    row.grouping = std::move(grouping);
    row.elapsedMs = elapsedMs;
    row.note = std::move(note);
    return row;
}

CompareRow OptimizerRow(const BitMatrix& matrix, double seconds, std::uint64_t seed,
                        const std::atomic<bool>* cancel) {
    optimize::OptimizeOptions options;
    options.cancel = cancel;
    options.timeLimitSeconds = seconds;
    options.seed = seed;
    options.threads = 1;
    // A steady clock is not moved by changes to the system time. The span covers the whole call,
    // so it can be longer than the time to the best grouping given in the note.
    const auto start = std::chrono::steady_clock::now();
    const optimize::OptimizeResult result = optimize::Optimize(matrix, options);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Without a feasible result there is nothing to measure, so the row is built by hand and its
    // grouping stays empty, which is what the writers test.
    if (!result.feasibility.Ok()) {
        CompareRow row;
        row.method = "optimize";
        row.title = "optimiser";
        row.elapsedMs = ms;
        row.note = "the optimiser found no grouping";
        return row;
    }
    return GroupingRow("optimize", "optimiser", matrix, Grouping{result.best.cells, result.best.families}, ms,
                       "best after " + ShortDecimalText(Rounded(result.timeToBestMs)) + " ms");
}

std::vector<CompareRow> MethodRows(const BitMatrix& matrix, int cells, const std::atomic<bool>* cancel) {
    std::vector<CompareRow> rows;
    for (methods::Method method : methods::kMethods) {
        ClusterRequest request;
        request.method = method;
        // The most cells this method can be asked for, since a block cut from the ordered matrix
        // takes at least one machine and one part.
        const int most =
            methods::CutsBlocks(method) ? std::min(matrix.Machines(), matrix.Parts()) : matrix.Machines();
        // A count too large for the method is lowered rather than refused, and 0 leaves the choice
        // to the method. With 10 machines, 7 parts and 9 cells asked for, a block-cutting method
        // gets 7 and the others get 9.
        request.options.cells = cells > 0 ? std::min(cells, most) : 0;
        request.options.cancel = cancel;
        const ClusterRun run = RunCluster(matrix, request);
        // A stopped run's grouping is not measured or shown. The loop goes on, so the list still
        // has one row for each method.
        if (run.result.stopped) {
            CompareRow row;
            row.method = methods::MethodName(method);
            row.title = methods::MethodTitle(method);
            row.elapsedMs = run.elapsedMs;
            row.note = "stopped before it finished";
            rows.push_back(std::move(row));
            continue;
        }
        std::string note;
        if (!run.result.everyCut) note = "blocks cut at evenly spread points";
        // Joined with "; " when the note on the cuts is already there, so that both remarks can
        // stand in one note.
        if (VariantOf(run.result.grouping) == GroupingVariant::Residual)
            note += std::string(note.empty() ? "" : "; ") + "residual: a cell has machines but no parts";
        rows.push_back(GroupingRow(methods::MethodName(method), methods::MethodTitle(method), matrix,
                                   run.result.grouping, run.elapsedMs, note));
    }
    return rows;
}

nlohmann::ordered_json CompareJson(const BitMatrix& matrix, const std::vector<CompareRow>& rows) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const CompareRow& row : rows) {
        nlohmann::ordered_json item{
            {"method", row.method}, {"title", row.title}, {"completed", row.grouping.has_value()}};
        const GroupingMeasures& m = row.measures;
        if (row.grouping) {
            item["cells"] = row.grouping->cells.size();
            item["variant"] = VariantName(VariantOf(*row.grouping));
            item["efficacy"] = m.efficacyText;
            item["efficacy_exact"] = m.efficacyPercent;
            item["grouping_efficiency"] = m.groupingEfficiencyPercent;
            item["exceptional"] = m.exceptional;
            item["voids"] = m.voids;
            item["group_capability_index"] = m.groupCapabilityPercent;
            item["machine_utilisation"] = m.machineUtilisationPercent;
            item["bond_energy"] = m.bondEnergy;
        } else {
            // The same keys as in the branch above, set to null, so that a reader finds every key
            // in every row. A measure added above must be added here too.
            for (const char* key :
                 {"cells", "variant", "efficacy", "efficacy_exact", "grouping_efficiency", "exceptional",
                  "voids", "group_capability_index", "machine_utilisation", "bond_energy"})
                item[key] = nullptr;
        }
        item["elapsed_ms"] = Rounded(row.elapsedMs);
        item["note"] = row.note;
        // A default-constructed JSON value is null, so the members of a row without a grouping are
        // null and not an empty list.
        item["cell_members"] =
            row.grouping ? nlohmann::ordered_json(row.grouping->cells) : nlohmann::ordered_json();
        item["families"] =
            row.grouping ? nlohmann::ordered_json(row.grouping->families) : nlohmann::ordered_json();
        all.push_back(std::move(item));
    }
    return {{"machines", matrix.Machines()}, {"parts", matrix.Parts()}, {"rows", std::move(all)}};
}

std::string CompareTable(const std::vector<CompareRow>& rows) {
    std::ostringstream out;
    // "method" and 20 blanks make 26 characters, the label width used for the rows. The column
    // widths 6, 10, 12, 13, 7 and 11 are repeated in both branches below and must change together.
    out << "method" << std::string(20, ' ') << RightAligned("cells", 6) << RightAligned("efficacy", 10)
        << RightAligned("efficiency", 12) << RightAligned("exceptional", 13) << RightAligned("voids", 7)
        << RightAligned("ms", 11) << "\n";
    for (const CompareRow& row : rows) {
        WriteLabel(out, row.method, row.title, 26);
        if (row.grouping) {
            const GroupingMeasures& m = row.measures;
            out << RightAligned(std::to_string(row.grouping->cells.size()), 6)
                << RightAligned(m.efficacyText, 10) << RightAligned(Fixed2(m.groupingEfficiencyPercent), 12)
                << RightAligned(std::to_string(m.exceptional), 13)
                << RightAligned(std::to_string(m.voids), 7);
        } else {
            out << RightAligned("-", 6) << RightAligned("-", 10) << RightAligned("-", 12)
                << RightAligned("-", 13) << RightAligned("-", 7);
        }
        out << RightAligned(Fixed2(row.elapsedMs), 11) << "\n";
    }
    // The notes follow in a second pass, since their free length would break the columns.
    for (const CompareRow& row : rows)
        if (!row.note.empty()) out << "  " << row.method << ": " << row.note << "\n";
    return out.str();
}

std::string CompareSvg(const BitMatrix& matrix, const std::vector<CompareRow>& rows,
                       const MatrixData* named) {
    render::AxisNames names;
    // With no names given, the axis names stay empty.
    if (named != nullptr) names = render::AxisNames{named->machineNames, named->partNames};
    std::vector<render::GridPanel> panels;
    // Rows without a grouping are left out, so there may be fewer panels than rows, or none.
    for (const CompareRow& row : rows)
        if (row.grouping)
            panels.push_back({PanelTitle(row), render::LayOutBlockPicture(matrix, *row.grouping, names)});
    return render::WriteSvgGrid(panels, 3);
}

}  // namespace cellform::session
