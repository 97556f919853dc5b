/*
 * Hands the addresses of the caller's matrix, incumbent and options straight to the entry point of
 * the loaded module, which fills a local result or an error text. The returned outcome then
 * decides between giving back that result and throwing.
 */
#include "proof/prove_module.h"

#include <new>
#include <stdexcept>

#include "io/module_file.h"

namespace cellform::prove {

ProveResult ProveInModule(const BitMatrix& matrix, const Grouping& incumbent, const ProveOptions& options) {
    // Initialised on the first call and kept, so a load that ended without an entry throws the
    // same problem on every later call.
    static const ModuleEntry module = LoadModuleEntry(kProveModuleFile, kProveModuleEntry, "proofs");
    if (module.entry == nullptr) throw std::runtime_error(module.problem);
    const auto entry = reinterpret_cast<ProveModuleEntry>(module.entry);
    ProveResult result;
    std::string error;
    // The module's exceptions stay inside it; the engine's contract is kept by throwing them anew.
    switch (entry(&matrix, &incumbent, &options, &result, &error)) {
        case ModuleOutcome::Done: return result;
        case ModuleOutcome::BadInput: throw std::invalid_argument(error);
        case ModuleOutcome::EngineFailed: throw EngineError(error);
        case ModuleOutcome::OutOfMemory: throw std::bad_alloc();
        case ModuleOutcome::Failed: break;
    }
    throw std::runtime_error(error);
}

}  // namespace cellform::prove
