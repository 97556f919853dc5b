// cellform-cli sweep: complete Starts over threshold sets and seeds, reporting the best.
#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "model/format.h"
#include "session/input_error.h"
#include "session/json_text.h"
#include "session/matrix_input.h"
#include "session/option_values.h"
#include "start/run_status.h"
#include "start/solve_result.h"
#include "start/sweep_report.h"
#include "start/sweep_run.h"

namespace cellform::cli {

namespace {

// Seeds 1..3 unless told otherwise: a few seeds show how much a set depends on the random draws.
constexpr int kDefaultSeeds = 3;
// Every run's result is kept until the report, so a sweep is bounded.
constexpr std::size_t kMaxRuns = 1000000;

// `thresholds`, `seedList` and `threads` are optional so that Sweep can choose a default when they
// are absent. `seeds` already holds its default as text and is parsed the same way as a typed
// value.
struct SweepOptions {
    std::string matrixPath;
    std::string format = "auto";
    std::optional<std::string> thresholds;
    std::string seeds = std::to_string(kDefaultSeeds);
    std::optional<std::string> seedList;
    start::SolveSettings settings;
    std::optional<std::string> threads;
    bool json = false;
};

// Sums the stopped runs of one set and names the kinds: counts of 2 for A and 1 for B give "3 (A
// 2, B 1)", and no stopped run gives "0".
std::string StoppedText(const start::SetSummary& s) {
    int stopped = 0;
    std::string kinds;
    for (const auto& [name, count] : s.stopped) {
        stopped += count;
        kinds += (kinds.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return stopped == 0 ? "0" : std::to_string(stopped) + " (" + kinds + ")";
}

// Prints the table and the best run. `sets` must be in the order of plan.sets, since one index
// reads both, while `best` and each set's own best are indexes into `runs`.
void PrintSweep(std::ostream& out, const SweepOptions& options, const start::SweepPlan& plan, int threads,
                const std::vector<start::SweepRun>& runs, const std::vector<start::SetSummary>& sets,
                std::size_t best, double seconds) {
    // The figure after "=" is the number of results received, not the product of sets and seeds.
    out << options.matrixPath << ": " << plan.matrix.machines << " machines x " << plan.matrix.parts
        << " parts, " << plan.sets.size() << " threshold sets x " << plan.seeds.size()
        << " seeds = " << runs.size() << " runs on " << threads << " threads, " << std::fixed
        << std::setprecision(3) << seconds << " s\n";
    // 10 is the length of the heading "thresholds"; a longer set text widens the column for all
    // rows.
    std::size_t width = 10;
    for (const auto& set : plan.sets)
        width = std::max(width, start::SetText(set).size());
    out << std::left << std::setw(static_cast<int>(width)) << "thresholds"
        << "  completed  best     seed  stopped\n";
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const start::SetSummary& s = sets[i];
        // kNoRun is no index, so it is tested before runs[s.best] is read; such a set shows "-"
        // for efficacy and seed.
        const bool any = s.best != start::SetSummary::kNoRun;
        // setw holds for one item and has to be repeated, while left and right stay in force until
        // changed. The widths 9, 7 and 4 keep the values under their headings.
        out << std::left << std::setw(static_cast<int>(width)) << start::SetText(plan.sets[i]) << "  "
            << std::right << std::setw(9) << s.completed << "  " << std::left << std::setw(7)
            << (any ? runs[s.best].finalEfficacy : "-") << "  " << std::setw(4)
            << (any ? std::to_string(runs[s.best].seed) : "-") << "  " << StoppedText(s) << "\n";
    }
    // Returns before runs[best] is read, as there is no run to describe.
    if (best == start::SetSummary::kNoRun) {
        out << "No run completed: every run stopped at one of Start's checks.\n";
        return;
    }
    const start::SweepRun& run = runs[best];
    out << "Best run: thresholds " << start::SetText(plan.sets[run.set]) << ", seed " << run.seed
        << ": efficacy " << run.finalEfficacy << "% (initial " << run.initialEfficacy << "%), "
        << CountGroups(run.families) << " families, " << CountGroups(run.cells) << " cells\n";
    out << "  families  " << start::GroupsLine(run.families) << "\n";
    out << "  cells     " << start::GroupsLine(run.cells) << "\n";
}

// Rewrites one progress line on the terminal, at most every 200 ms.
class ProgressLine {
  public:
    explicit ProgressLine(std::size_t total) : total_(total) {}

    // Takes no lock while it changes best_ and lastShown_, so calls must not overlap.
    void Update(std::size_t done, const start::SweepRun& run) {
        // The best value is updated before the time check, so a result that arrives between two
        // redraws still counts. Comparing hundredths rather than text ranks by value, and a tie
        // keeps the earlier text.
        if (run.status == RunStatus::Completed &&
            (best_.empty() ||
             start::EfficacyHundredths(run.finalEfficacy) > start::EfficacyHundredths(best_)))
            best_ = run.finalEfficacy;
        const auto now = Clock::now();
        // The last run is drawn regardless of the interval, so the line ends on the full count.
        if (done < total_ && now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::ostringstream line;
        // "\r" goes back to the start of the line, and the three trailing spaces cover remains of
        // a slightly longer one.
        line << "\r" << done << "/" << total_ << " runs, best " << (best_.empty() ? "-" : best_ + "%") << ", "
             << std::fixed << std::setprecision(1) << seconds << " s   ";
        std::cerr << line.str() << std::flush;
    }
    // Erases the line so that the report starts on a clean one when both streams share a terminal.
    void Finish() const { std::cerr << "\r\033[K" << std::flush; }

  private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_;
    // Empty until a run completes; the line shows "-" until then.
    std::string best_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_{};
};

// `cancel`: the flag that a signal sets; runs not started by then are left out, as Cancel leaves them.
int Sweep(const SweepOptions& options, const std::atomic<bool>* cancel) {
    start::SweepPlan plan;
    plan.settings = options.settings;
    // Runs of a sweep keep no log file.
    plan.settings.keepLog = false;
    int threads = 0;
    try {
        // A seed list replaces the count; otherwise a count of 3 gives the seeds 1, 2 and 3.
        if (options.seedList) {
            for (const std::uint64_t seed :
                 session::WholeListOption("--seed-list", *options.seedList, 0, session::kMaxStartSeed))
                plan.seeds.push_back(static_cast<std::int64_t>(seed));
        } else {
            // The upper limit on N also bounds the list built below, ahead of the check on the
            // product.
            const std::uint64_t seeds = session::WholeOption("--seeds", options.seeds, 1, kMaxRuns);
            for (std::uint64_t s = 1; s <= seeds; ++s)
                plan.seeds.push_back(static_cast<std::int64_t>(s));
        }
        threads = options.threads ? static_cast<int>(session::WholeOption("--threads", *options.threads, 1,
                                                                          session::kMaxThreads))
                                  : start::DefaultSweepThreads();
        plan.sets = options.thresholds ? start::ParseThresholdSets(*options.thresholds)
                                       : start::DefaultThresholdSets();
        // Each factor may be within its limit while the product is not: 1000 sets x 1000 seeds is
        // just allowed, 1001 x 1000 is refused.
        if (plan.sets.size() * plan.seeds.size() > kMaxRuns)
            throw session::InputError(std::to_string(plan.sets.size()) + " threshold sets x " +
                                      std::to_string(plan.seeds.size()) + " seeds is more than " +
                                      std::to_string(kMaxRuns) + " runs");
        // The matrix is read after the options above, so a mistake in one of them is reported
        // without opening the file. CheckSweep gets the plan once its sets, seeds and matrix are
        // filled in.
        plan.matrix = session::ReadMatrixInput(options.matrixPath, session::FormatFromName(options.format));
        for (const std::string& warning : start::CheckSweep(plan))
            PrintProblem(warning);
    } catch (const session::InputError& e) {
        PrintProblem(e.what());
        return session::kExitBadInput;
    }

    const std::size_t total = plan.sets.size() * plan.seeds.size();
    // Never more threads than runs.
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), total));
    // The callback refers to this object, so it has to outlive RunSweep.
    std::optional<ProgressLine> progressLine;
    start::SweepProgress progress;
    // When stderr is redirected, `progress` stays unset and no carriage returns end up in a log.
    if (StderrIsTerminal()) {
        progressLine.emplace(total);
        progress = [&progressLine](std::size_t done, const start::SweepRun& run) {
            progressLine->Update(done, run);
        };
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<start::SweepRun> runs = start::RunSweep(plan, threads, progress, cancel);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Has to come before the report, or the table's first line would be printed behind the
    // progress text.
    if (progressLine) progressLine->Finish();

    const std::vector<start::SetSummary> sets = start::SummariseSets(plan, runs);
    const std::size_t best = start::BestRun(runs);
    if (options.json)
        std::cout << session::JsonText(start::SweepJson(plan, runs, sets, best), 2) << "\n";
    else
        PrintSweep(std::cout, options, plan, threads, runs, sets, best, seconds);
    // One completed run is enough for kExitCompleted, also when other runs stopped or the sweep
    // was cancelled.
    return best == start::SetSummary::kNoRun ? session::kExitStopped : session::kExitCompleted;
}

}  // namespace

void AddSweepCommand(CLI::App& app, ExitStatus& status) {
    // Shared with the callback, which runs during parsing, when this function has already
    // returned.
    auto options = std::make_shared<SweepOptions>();
    CLI::App* cmd =
        app.add_subcommand("sweep", "Run Starts over threshold sets and seeds and report the best");
    cmd->add_option("MATRIX_FILE", options->matrixPath,
                    "Matrix file (list or grid format, or a .csv routing sheet)")
        ->required();
    cmd->add_option("--thresholds", options->thresholds,
                    "Threshold sets: ';' between sets, ',' inside a set (default: every single threshold "
                    "0.05..0.95 in steps of 0.05 and every pair of them)");
    CLI::Option* seeds =
        cmd->add_option("--seeds", options->seeds,
                        "Run each set with the seeds 1..N, N at most " + std::to_string(kMaxRuns))
            ->capture_default_str();
    CLI::Option* seedList = cmd->add_option(
        "--seed-list", options->seedList,
        "Run each set with these seeds, given as a,b,c, each 0.." + std::to_string(session::kMaxStartSeed));
    // Sweep ignores the count when a list is given, so naming both is refused at parsing. The
    // default of --seeds does not count as given.
    seeds->excludes(seedList);
    cmd->add_option("--capacity", options->settings.capacity, "Candidate list capacity")
        ->capture_default_str();
    cmd->add_option("--tenure", options->settings.tenure, "Tabu tenure")->capture_default_str();
    cmd->add_option("--iterations", options->settings.iterations, "Passes of each kind per cycle")
        ->capture_default_str();
    // Kept as text here; Sweep checks the range, so a bad number is reported like other refused
    // input.
    cmd->add_option("--threads", options->threads,
                    "Worker threads, at most " + std::to_string(session::kMaxThreads) +
                        " and never more than the runs (default: all cores)");
    cmd->add_flag("--json", options->json, "Print one JSON object instead of a table");
    cmd->add_option("--format", options->format,
                    "Matrix file format (auto reads a .csv file as a routing sheet)")
        ->check(CLI::IsMember(session::FormatNames()))
        ->capture_default_str();
    cmd->callback([options, &status] { status.code = Sweep(*options, status.Cancel()); });
}

}  // namespace cellform::cli
