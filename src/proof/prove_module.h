#pragma once
// Proofs through the proof module (cellform-prove.so): the engine and COIN-OR CBC are built as a
// module of their own, loaded on the first proof, so that programs start without them.
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "proof/proof.h"

namespace cellform::prove {

// The engine's proof (prove/prove.h) run in the module, with the engine's contract: the same result,
// std::invalid_argument for a matrix or incumbent it does not take, EngineError when the engine
// fails. Throws std::runtime_error when the module cannot be loaded.
ProveResult ProveInModule(const BitMatrix& matrix, const Grouping& incumbent, const ProveOptions& options);

// The module's file name and its one entry point: fills `result`, or `error` with the reason it could
// not, and returns how the proof ended.
enum class ModuleOutcome : int { Done = 0, BadInput = 1, EngineFailed = 2, OutOfMemory = 3, Failed = 4 };
inline constexpr const char* kProveModuleFile = "cellform-prove.so";
inline constexpr const char* kProveModuleEntry = "cellform_prove";
using ProveModuleEntry = ModuleOutcome (*)(const BitMatrix* matrix, const Grouping* incumbent,
                                           const ProveOptions* options, ProveResult* result, std::string* error);

}  // namespace cellform::prove
