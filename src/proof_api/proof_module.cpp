/*
 * Translates a proof call into the C contract and its answer back. The options, incumbent and
 * rules are flattened into locals of ProveInModule, the request points at them, and the entry runs
 * the proof before returning, calling back for cancellation and progress on the way. Those locals
 * and the caller's options must therefore stay alive and unmoved until the entry returns. The
 * outcome code is then turned into a result or an exception.
 */
#include "proof_api/proof_module.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/module_file.h"
#include "proof_api/contract_grouping.h"
#include "proof_api/contract_rules.h"
#include "proof_api/module_contract.h"

namespace cellform::proof {

namespace {

// The context is the caller's cancel flag; it is read afresh at each call, so setting it from
// another thread during the proof is seen.
std::int32_t StopRequested(void* context) {
    return static_cast<const std::atomic<bool>*>(context)->load() ? 1 : 0;
}

// The context is the caller's whole ProveOptions. It is installed only when onProgress is set,
// since calling an empty std::function would throw.
void TellProgress(void* context, const CellformProofProgress* progress) {
    (*static_cast<const ProveOptions*>(context))
        .onProgress(ProveProgress{progress->incumbentPercent, progress->boundPercent, progress->elapsedMs});
}

}  // namespace

ProveResult ProveInModule(const BitMatrix& matrix, const Grouping& incumbent, const ProveOptions& options) {
    // Loaded once, on the first call; a returned problem is kept and thrown again by later calls.
    static const ModuleEntry module = LoadModuleEntry(kProofModuleFile, kProofModuleEntry, "proofs");
    if (module.entry == nullptr) throw std::runtime_error(module.problem);
    const auto entry = reinterpret_cast<CellformProveEntry>(module.entry);

    FlatGrouping start = FlatGrouping::Of(incumbent);
    // Zeroed, so that whatever is not set below crosses as null or 0: no part volumes, no stop
    // callback, no progress callback.
    CellformProofRequest request{};
    request.contractVersion = CELLFORM_PROOF_CONTRACT_VERSION;
    request.machines = matrix.Machines();
    request.parts = matrix.Parts();
    request.wordsPerPart = matrix.WordsPerPart();
    // Part j's words are found from here at (j - 1) * wordsPerPart, which needs the rows to lie
    // back to back. Without parts there is no row 1 to point at.
    request.words = matrix.Parts() > 0 ? matrix.Row(1) : nullptr;
    request.incumbent = start.View();
    request.timeLimitSeconds = options.timeLimitSeconds;
    request.threads = options.threads;
    request.residual = options.residual ? 1 : 0;
    // A named local, because the view on the next line points into it; a temporary would leave the
    // request with dangling pointers.
    const FlatRules rules(options.rules);
    request.rules = rules.View();
    // The plain casts rely on ProofObjective and ProofMethod listing their values in the order of
    // the contract's enums, from 0. A value added to one must be added to the other at the same
    // place.
    request.objective = static_cast<std::int32_t>(options.objective);
    request.method = static_cast<std::int32_t>(options.method);
    if (!options.partVolumes.empty()) {
        // The contract passes no length for the volumes, so the count has to be checked on this
        // side.
        if (options.partVolumes.size() != static_cast<std::size_t>(matrix.Parts()))
            throw std::invalid_argument("the part volumes do not match the matrix");
        request.partVolumes = options.partVolumes.data();
    }
    // Link k takes two numbers in flowMachines, at 2k and 2k + 1, and one in flowVolumes. The
    // pointers are taken only after the loop, since push_back may move the arrays.
    std::vector<std::int32_t> flowMachines;
    std::vector<double> flowVolumes;
    for (const FlowLink& link : options.flow) {
        flowMachines.push_back(link.from);
        flowMachines.push_back(link.to);
        flowVolumes.push_back(link.volume);
    }
    request.flowLinks = static_cast<std::int32_t>(flowVolumes.size());
    request.flowMachines = flowMachines.data();
    request.flowVolumes = flowVolumes.data();
    if (options.cancel != nullptr) {
        request.stopRequested = StopRequested;
        // The contract's context is a plain void*, so const is cast away here; StopRequested puts
        // it back before reading.
        request.stopContext = const_cast<std::atomic<bool>*>(options.cancel);
    }
    if (options.onProgress) {
        request.progress = TellProgress;
        request.progressContext = const_cast<ProveOptions*>(&options);
    }

    // The answer's arrays belong to this side, sized in advance for the largest grouping the
    // matrix allows.
    FlatGrouping best = FlatGrouping::WithRoomFor(matrix.Machines(), matrix.Parts());
    CellformProofAnswer answer{};
    answer.best = best.View();
    const std::int32_t outcome = entry(&request, &answer);
    // The module's exceptions stay inside it; the engine's contract is kept by throwing them anew.
    answer.message[CELLFORM_PROOF_MESSAGE_SIZE - 1] = '\0';
    // Copied as a C string, for which the terminator set above guarantees an end within the array.
    const std::string message(answer.message);
    switch (outcome) {
        case CELLFORM_PROOF_DONE:
            break;
        case CELLFORM_PROOF_BAD_INPUT:
            throw std::invalid_argument(message);
        case CELLFORM_PROOF_ENGINE_FAILED:
            throw EngineError(message);
        case CELLFORM_PROOF_OUT_OF_MEMORY:
            throw std::bad_alloc();
        default:
            throw std::runtime_error(message);
    }
    ProveResult result;
    result.status = answer.status == CELLFORM_PROOF_OPTIMAL ? ProofStatus::Optimal : ProofStatus::Bounded;
    result.improved = answer.improved != 0;
    result.cancelled = answer.cancelled != 0;
    // Copies out of the arrays of the local best, so the result does not depend on them after the
    // return.
    result.best = GroupingOf(answer.best);
    result.ratio = Ratio{answer.ratioNum, answer.ratioDen};
    result.efficacy = answer.efficacy;
    result.upperBound = answer.upperBound;
    result.value = answer.value;
    result.bound = answer.bound;
    result.gap = answer.gap;
    result.elapsedMs = answer.elapsedMs;
    result.nodes = answer.nodes;
    result.cuts = answer.cuts;
    result.steps = answer.steps;
    return result;
}

}  // namespace cellform::proof
