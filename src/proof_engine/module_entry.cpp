// The entry point of the proof module (cellform-prove.so), loaded by proof_api/proof_module on first
// use and called through the C contract of proof_api/module_contract.h.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "proof_api/contract_grouping.h"
#include "proof_api/contract_rules.h"
#include "proof_api/module_contract.h"
#include "proof_engine/prove.h"

namespace cellform::proof_engine {

namespace {

// How often the caller is asked whether to stop: the engine reads a flag of its own, which a
// watcher sets when the caller says so.
constexpr std::chrono::milliseconds kStopPoll{10};

// Turns the caller's stop callback into an atomic flag for the engine to read. The callback runs
// once on the constructing thread and afterwards on the watcher's own thread, so it must tolerate
// both. The request is held by reference and must outlive the watcher.
class StopWatcher {
  public:
    explicit StopWatcher(const CellformProofRequest& request) : request_(request) {
        if (request_.stopRequested == nullptr) return;
        // A proof asked to stop before it starts does not start.
        if (request_.stopRequested(request_.stopContext) != 0) {
            // No thread is started on this path: the flag is already set and the destructor has
            // nothing to join.
            stop_.store(true);
            return;
        }
        // Started in the constructor's body, after the members are initialised, because the thread
        // uses the mutex, the condition and the flags at once.
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!done_) {
                if (request_.stopRequested(request_.stopContext) != 0) {
                    stop_.store(true);
                    return;
                }
                // The wait releases the mutex, which lets the destructor set done_; the predicate
                // then ends the wait early and ignores spurious wake-ups. A stop is noticed
                // roughly 10 ms after the caller asks, plus the callback's own time.
                finished_.wait_for(lock, kStopPoll, [this] { return done_; });
            }
        });
    }
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;
    ~StopWatcher() {
        // A watcher that saw the stop has left its loop but is still joinable, and destroying a
        // joinable std::thread would end the program.
        if (!thread_.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so that the change cannot fall between the thread's test of
            // done_ and its wait, which would lose the wake-up and delay the join by a poll.
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }
    // Without a callback there is nothing to watch, and the engine gets a null flag. Otherwise the
    // pointer is valid only while this watcher lives.
    const std::atomic<bool>* Flag() const { return request_.stopRequested != nullptr ? &stop_ : nullptr; }

  private:
    const CellformProofRequest& request_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

BitMatrix MatrixOf(const CellformProofRequest& request) {
    BitMatrix matrix(request.machines, request.parts);
    // Checked before copying, since each row is copied as wordsPerPart whole words into the
    // matrix's own storage.
    if (matrix.WordsPerPart() != request.wordsPerPart)
        throw std::invalid_argument("the matrix's words do not match its size");
    for (int part = 1; part <= request.parts; ++part)
        std::copy_n(request.words +
                        static_cast<std::size_t>(part - 1) * static_cast<std::size_t>(request.wordsPerPart),
                    request.wordsPerPart, matrix.Row(part));
    return matrix;
}

// Writes a grouping into the caller's arrays; false when they have no room for it.
bool WriteGrouping(const Grouping& grouping, int machines, int parts, CellformProofGrouping& out) {
    // Even with each machine and part in an entry of its own there are no more entries than this.
    // The size checks come before the first write, so a refused grouping leaves the caller's
    // arrays untouched.
    const std::size_t room = static_cast<std::size_t>(machines) + static_cast<std::size_t>(parts);
    if (grouping.cells.size() > room || grouping.families.size() > room) return false;
    const proof::FlatGrouping flat = proof::FlatGrouping::Of(grouping);
    if (flat.machines.size() > static_cast<std::size_t>(machines) ||
        flat.parts.size() > static_cast<std::size_t>(parts))
        return false;
    out.cells = static_cast<std::int32_t>(grouping.cells.size());
    out.families = static_cast<std::int32_t>(grouping.families.size());
    std::copy(flat.machineStarts.begin(), flat.machineStarts.end(), out.machineStarts);
    std::copy(flat.machines.begin(), flat.machines.end(), out.machines);
    std::copy(flat.partStarts.begin(), flat.partStarts.end(), out.partStarts);
    std::copy(flat.parts.begin(), flat.parts.end(), out.parts);
    return true;
}

void SetMessage(CellformProofAnswer& answer, const char* text) {
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand;
    // longer texts are cut.
    std::strncpy(answer.message, text, CELLFORM_PROOF_MESSAGE_SIZE - 1);
    answer.message[CELLFORM_PROOF_MESSAGE_SIZE - 1] = '\0';
}

std::int32_t Run(const CellformProofRequest& request, CellformProofAnswer& answer) {
    // Tested before other fields are read, because another contract version may lay the request
    // out differently.
    if (request.contractVersion != CELLFORM_PROOF_CONTRACT_VERSION) {
        SetMessage(answer, "the proof module was built for another version of the program");
        return CELLFORM_PROOF_FAILED;
    }
    const BitMatrix matrix = MatrixOf(request);
    const Grouping incumbent = proof::GroupingOf(request.incumbent);
    // Must live until the proof returns, since options.cancel points into it. If a later check
    // throws, its destructor still joins the thread.
    StopWatcher watcher(request);
    proof::ProveOptions options;
    options.timeLimitSeconds = request.timeLimitSeconds;
    options.threads = request.threads;
    options.residual = request.residual != 0;
    options.rules = proof::RulesOf(request.rules);
    if (request.objective < CELLFORM_PROOF_EFFICACY || request.objective > CELLFORM_PROOF_MOVES)
        throw std::invalid_argument("the proof's objective is not one the engine knows");
    // The cast carries the number over unchanged, so the contract's constants and the enum must
    // agree in value.
    options.objective = static_cast<proof::ProofObjective>(request.objective);
    if (request.method < CELLFORM_PROOF_BOTH || request.method > CELLFORM_PROOF_COLUMNS)
        throw std::invalid_argument("the proof's method is not one the engine knows");
    options.method = static_cast<proof::ProofMethod>(request.method);
    if (request.partVolumes != nullptr)
        options.partVolumes.assign(request.partVolumes, request.partVolumes + request.parts);
    if (request.flowLinks < 0 ||
        (request.flowLinks > 0 && (request.flowMachines == nullptr || request.flowVolumes == nullptr)))
        throw std::invalid_argument("the proof's flow is not readable");
    // Machines are stored two per link: link 2 reads machine entries 4 and 5 and volume entry 2.
    for (std::int32_t k = 0; k < request.flowLinks; ++k)
        options.flow.push_back(proof::FlowLink{request.flowMachines[2 * k], request.flowMachines[2 * k + 1],
                                               request.flowVolumes[k]});
    options.cancel = watcher.Flag();
    if (request.progress != nullptr)
        options.onProgress = [&request](const proof::ProveProgress& progress) {
            // The struct lives on the stack, so the caller may use the pointer only during the
            // call.
            const CellformProofProgress told{progress.incumbentPercent, progress.boundPercent,
                                             progress.elapsedMs};
            request.progress(request.progressContext, &told);
        };
    const proof::ProveResult result = Prove(matrix, incumbent, options);
    // The grouping goes first: if it does not fit, none of the result's figures is written.
    if (!WriteGrouping(result.best, request.machines, request.parts, answer.best)) {
        SetMessage(answer, "the proof's grouping does not fit the matrix");
        return CELLFORM_PROOF_FAILED;
    }
    answer.status =
        result.status == proof::ProofStatus::Optimal ? CELLFORM_PROOF_OPTIMAL : CELLFORM_PROOF_BOUNDED;
    answer.improved = result.improved ? 1 : 0;
    answer.cancelled = result.cancelled ? 1 : 0;
    answer.ratioNum = result.ratio.num;
    answer.ratioDen = result.ratio.den;
    answer.efficacy = result.efficacy;
    answer.upperBound = result.upperBound;
    answer.value = result.value;
    answer.bound = result.bound;
    answer.gap = result.gap;
    answer.elapsedMs = result.elapsedMs;
    answer.nodes = result.nodes;
    answer.cuts = result.cuts;
    answer.steps = result.steps;
    return CELLFORM_PROOF_DONE;
}

}  // namespace

}  // namespace cellform::proof_engine

extern "C" __attribute__((visibility("default"))) std::int32_t cellform_prove(
    const CellformProofRequest* request, CellformProofAnswer* answer) {
    // Exceptions stay inside the module: the caller gets their kind and reason.
    try {
        // Both pointers must be non-null. The handlers for specific types stand before
        // std::exception, which would also match std::invalid_argument and std::bad_alloc.
        return cellform::proof_engine::Run(*request, *answer);
    } catch (const std::invalid_argument& e) {
        cellform::proof_engine::SetMessage(*answer, e.what());
        return CELLFORM_PROOF_BAD_INPUT;
    } catch (const cellform::proof::EngineError& e) {
        cellform::proof_engine::SetMessage(*answer, e.what());
        return CELLFORM_PROOF_ENGINE_FAILED;
    } catch (const std::bad_alloc&) {
        // The result code alone tells the reason; no message is written.
        return CELLFORM_PROOF_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        cellform::proof_engine::SetMessage(*answer, e.what());
    } catch (...) {
        cellform::proof_engine::SetMessage(*answer, "the proof engine failed");
    }
    return CELLFORM_PROOF_FAILED;
}

// The type the loader expects.
static_assert(std::is_same_v<decltype(&cellform_prove), CellformProveEntry>);
