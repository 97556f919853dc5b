#pragma once
// Many independent Starts over threshold sets and seeds, spread over worker threads. Each run has its
// own headless form; the results are kept by run index (set order, then seed order), so they do not
// depend on the number of threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "model/group_list.h"
#include "search/search_run.h"
#include "start/solve_session.h"

namespace cellform::start {

struct SweepPlan {
    MatrixData matrix;
    // Each set: the threshold texts given to ADD, in order.
    std::vector<std::vector<std::string>> sets;
    std::vector<std::int64_t> seeds;
    // Parameters for every run; its thresholds and seed are replaced per run.
    SolveSettings settings;
};

struct SweepRun {
    // False for a run that a cancelled sweep never started; the rest of it is then empty.
    bool ran = false;
    std::size_t set = 0;
    std::int64_t seed = 0;
    RunStatus status = RunStatus::Completed;
    std::string message;
    std::string initialEfficacy;
    std::string finalEfficacy;
    GroupList families;
    GroupList cells;
    RunStats stats;
};

struct SetSummary {
    int completed = 0;
    std::map<std::string, int> stopped;  // status name -> runs
    std::size_t best = kNoRun;           // index of the set's best completed run

    static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
};

// Every single threshold 0.05, 0.10, ..., 0.95 and every pair of them.
std::vector<std::vector<std::string>> DefaultThresholdSets();
// "0.3;0.5;0.7,0.3": sets separated by ';', thresholds inside a set by ','. Throws InputError on an
// empty set or an empty threshold.
std::vector<std::vector<std::string>> ParseThresholdSets(const std::string& text);
// The threshold texts of a set joined by ",".
std::string SetText(const std::vector<std::string>& set);

// Checks every set and the parameters as a solve would, before anything runs: throws InputError.
// Returns the warnings for thresholds that ADD drops, one per text and reason over all sets, with
// how often, naming the first set it happened in and how many more.
std::vector<std::string> CheckSweep(const SweepPlan& plan);

// Called after each run, one call at a time, with the number of runs done and that run.
using SweepProgress = std::function<void(std::size_t done, const SweepRun& run)>;

// Worker threads a sweep uses when none are asked for: one per core, at most the optimiser's cap.
int DefaultSweepThreads();

// Runs every set with every seed; the result at index set * seeds + seed position. Once `cancel` is
// set no further run starts and the runs under way stop at their next pass; the runs left out or
// stopped keep ran == false.
std::vector<SweepRun> RunSweep(const SweepPlan& plan, int threads, const SweepProgress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

// Hundredths of an efficacy text such as "82.35"; -1 for a text that is not one.
std::int64_t EfficacyHundredths(const std::string& text);

// Best completed run: highest final efficacy, ties to the lower index. SetSummary::kNoRun if none.
// Runs that never ran count neither as completed nor as stopped.
std::size_t BestRun(const std::vector<SweepRun>& runs);
std::vector<SetSummary> SummariseSets(const SweepPlan& plan, const std::vector<SweepRun>& runs);

}  // namespace cellform::start
