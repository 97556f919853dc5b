/*
 * Spreads independent Starts over threads and condenses their results. A plan's sets and seeds are
 * flattened into one run index; workers claim indexes from a shared counter, and each run builds
 * its own Session and fills its own slot in the result vector. The summaries then read those slots
 * in index order, which makes ties and best runs independent of thread timing. CheckSweep belongs
 * before RunSweep, because a refused text met during a run only marks that run as failed.
 */
#include "start/sweep_run.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "optimize/optimize.h"
#include "session/input_error.h"
#include "session/option_values.h"
#include "start/run_status.h"

namespace cellform::start {

// Reads the text digit by digit into integers, so that efficacies compare exactly. "82.35" gives
// 8235, "82.3" gives 8230, and digits after the second decimal are cut off, not rounded. A sign, a
// space, a second point or a text without digits gives -1, which ranks below every real value.
std::int64_t EfficacyHundredths(const std::string& text) {
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (!point) {
                whole = whole * 10 + (c - '0');
            } else if (fractionDigits < 2) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            }
        } else {
            return -1;
        }
    }
    if (!digits) return -1;
    // Pads a short fraction to two digits: "7" has none and becomes 700, "7.5" becomes 750.
    while (fractionDigits++ < 2)
        fraction *= 10;
    return whole * 100 + fraction;
}

namespace {

// Pads to two digits, so 5 gives "0.05" and 95 gives "0.95"; meant for 0 to 99. The min keeps the
// unsigned subtraction from wrapping on longer numbers.
std::string HundredthsThreshold(int hundredths) {
    const std::string digits = std::to_string(hundredths);
    return "0." + std::string(2 - std::min<std::size_t>(2, digits.size()), '0') + digits;
}

// One run of the sweep; a run that `cancel` stopped before it ended counts as one that never ran.
SweepRun RunOne(const SweepPlan& plan, std::size_t index, const std::atomic<bool>* cancel) {
    // Seeds vary fastest: with 3 seeds, index 7 is set 2 and seed position 1, both counted from 0.
    // An empty seed list never gets here, since the total is then 0.
    const std::size_t set = index / plan.seeds.size();
    SweepRun run;
    run.ran = true;
    run.set = set;
    run.seed = plan.seeds[index % plan.seeds.size()];
    SolveSettings settings = plan.settings;
    settings.thresholds = plan.sets[set];
    settings.seed = run.seed;
    try {
        Session session(plan.matrix, settings);
        RunControl control;
        control.cancel = cancel;
        const RunOutcome outcome = RunStart(session, control);
        // An empty SweepRun has ran == false, so RunSweep neither counts nor reports it.
        if (outcome.status == RunStatus::Cancelled) return {};
        run.status = outcome.status;
        run.message = RunMessage(outcome);
        run.stats = outcome.stats;
        run.initialEfficacy = outcome.initialEfficacy;
        run.finalEfficacy = outcome.finalEfficacy;
        // Copied out here because the session and its form end with this block.
        run.families = session.form.BestFamilies;
        run.cells = session.form.BestCells;
    } catch (const std::exception& e) {
        // CheckSweep refused bad input before any run, so this is a fault of the run itself.
        run.status = RunStatus::Failed;
        run.message = e.what();
    }
    return run;
}

}  // namespace

std::vector<std::vector<std::string>> DefaultThresholdSets() {
    std::vector<std::string> values;
    for (int h = 5; h <= 95; h += 5)
        values.push_back(HundredthsThreshold(h));
    std::vector<std::vector<std::string>> sets;
    for (const std::string& v : values)
        sets.push_back({v});
    // Starting at i + 1 gives each unordered pair once: 19 single values and 171 pairs, 190 sets
    // in all.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j)
            sets.push_back({values[i], values[j]});
    return sets;
}

std::vector<std::vector<std::string>> ParseThresholdSets(const std::string& text) {
    std::vector<std::vector<std::string>> sets;
    for (const std::string& setText : session::SplitList(text, ';')) {
        std::vector<std::string> set = session::SplitList(setText, ',');
        const std::string where =
            "--thresholds '" + session::Abbreviated(text) + "': set " + std::to_string(sets.size() + 1);
        // Tested before the search below, which would also match a lone empty text and give the
        // less fitting message.
        if (set.size() == 1 && set.front().empty()) throw session::InputError(where + " is empty");
        if (std::find(set.begin(), set.end(), std::string()) != set.end())
            throw session::InputError(where + " has an empty threshold");
        sets.push_back(std::move(set));
    }
    return sets;
}

std::string SetText(const std::vector<std::string>& set) {
    std::string text;
    for (const std::string& t : set)
        text += (text.empty() ? "" : ",") + t;
    return text;
}

std::vector<std::string> CheckSweep(const SweepPlan& plan) {
    // The real matrix must be checked here, as the sessions below only ever see the small probe.
    CheckStartSize(plan.matrix);
    // ADD and the parameter check do not look at the matrix, so a smallest all-zero matrix serves to
    // try every set without paying for the real one.
    MatrixData probe{kMinMatrixCount, kMinMatrixCount, BitMatrix(kMinMatrixCount, kMinMatrixCount)};
    // One warning per text and reason over every set, naming the first set and how many more.
    struct Cause {
        DroppedThreshold dropped;
        std::size_t firstSet = 0;
        std::size_t sets = 0;
    };
    std::vector<Cause> causes;
    std::map<std::pair<std::string, std::string>, std::size_t> seen;
    for (std::size_t i = 0; i < plan.sets.size(); ++i) {
        SolveSettings settings = plan.settings;
        settings.thresholds = plan.sets[i];
        try {
            const Session session(probe, settings);
            for (const DroppedThreshold& d : session.dropped) {
                // The map holds positions in `causes`. causes.size() is the position the new entry
                // is about to take, so this must come before the push_back.
                const auto [at, added] = seen.try_emplace({d.text, d.reason}, causes.size());
                if (added) causes.push_back({{d.text, d.reason, 0}, i, 0});
                causes[at->second].dropped.count += d.count;
                // Goes up once per set, because a session lists each text and reason only once;
                // the repeats inside a set go into `count`.
                ++causes[at->second].sets;
            }
        } catch (const session::InputError& e) {
            throw session::InputError("set " + session::Abbreviated(SetText(plan.sets[i])) + ": " + e.what());
        }
    }
    std::vector<std::string> warnings;
    for (const Cause& c : causes)
        warnings.push_back("set " + session::Abbreviated(SetText(plan.sets[c.firstSet])) +
                           (c.sets > 1 ? " and " + std::to_string(c.sets - 1) + " more" : "") + ": " +
                           DroppedWarning(c.dropped));
    return warnings;
}

int DefaultSweepThreads() {
    // hardware_concurrency may return 0 when the number is unknown; the lower bound turns that
    // into 1.
    return static_cast<int>(
        std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(optimize::kMaxThreads)));
}

std::vector<SweepRun> RunSweep(const SweepPlan& plan, int threads, const SweepProgress& progress,
                               const std::atomic<bool>* cancel) {
    const std::size_t total = plan.sets.size() * plan.seeds.size();
    // Sized in full before the workers start, so they write to separate elements without a lock
    // and the vector never reallocates.
    std::vector<SweepRun> runs(total);
    std::atomic<std::size_t> next{0};
    std::mutex reportMutex;
    std::size_t done = 0;
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    auto work = [&] {
        // fetch_add hands each index to exactly one worker. The cancel flag is read before each
        // run starts, so a claimed index may be left with ran == false.
        for (std::size_t i = next.fetch_add(1); i < total && !cancelled(); i = next.fetch_add(1)) {
            runs[i] = RunOne(plan, i, cancel);
            if (!runs[i].ran) continue;
            // Keeps `done` and the progress calls in step: one call at a time, with a rising
            // count. The callback runs on whichever worker finished, and a slow one holds up the
            // others.
            const std::lock_guard lock(reportMutex);
            ++done;
            if (progress) progress(done, runs[i]);
        }
    };
    const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1,
                                                        std::max<std::size_t>(total, 1));
    {
        // The jthreads join when this block ends, so every slot is written before `runs` is
        // returned.
        std::vector<std::jthread> pool;
        for (std::size_t w = 1; w < workers; ++w)
            pool.emplace_back(work);
        // The calling thread is a worker too, hence the pool starting at 1; with one thread none
        // is created.
        work();
    }
    return runs;
}

std::size_t BestRun(const std::vector<SweepRun>& runs) {
    std::size_t best = SetSummary::kNoRun;
    std::int64_t bestValue = -1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].ran || runs[i].status != RunStatus::Completed) continue;
        const std::int64_t value = EfficacyHundredths(runs[i].finalEfficacy);
        // The first test accepts a completed run even if its efficacy text gives -1; the strict
        // comparison leaves ties with the lower index.
        if (best == SetSummary::kNoRun || value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

// `best` is an index into `runs`, not a position within the set, so the summaries are only good
// together with this same vector.
std::vector<SetSummary> SummariseSets(const SweepPlan& plan, const std::vector<SweepRun>& runs) {
    std::vector<SetSummary> sets(plan.sets.size());
    std::vector<std::int64_t> bestValue(plan.sets.size(), -1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SweepRun& run = runs[i];
        if (!run.ran) continue;
        SetSummary& s = sets[run.set];
        if (run.status != RunStatus::Completed) {
            ++s.stopped[StatusName(run.status)];
            continue;
        }
        ++s.completed;
        const std::int64_t value = EfficacyHundredths(run.finalEfficacy);
        if (s.best == SetSummary::kNoRun || value > bestValue[run.set]) {
            s.best = i;
            bestValue[run.set] = value;
        }
    }
    return sets;
}

}  // namespace cellform::start
