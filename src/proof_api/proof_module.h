#pragma once
// Proofs through the proof module (cellform-prove.so): the engine and COIN-OR CBC are built as a
// module of their own, loaded on the first proof, so that programs start without them. The module
// is called through the C contract of proof_api/module_contract.h.
#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "proof_api/proof.h"

namespace cellform::proof {

// The engine's proof (proof_engine/prove.h) run in the module, with the engine's contract: the same
// result, std::invalid_argument for a matrix or incumbent it does not take, EngineError when the
// engine fails. Throws std::runtime_error when the module cannot be loaded.
ProveResult ProveInModule(const BitMatrix& matrix, const Grouping& incumbent, const ProveOptions& options);

// The module's file name and its one entry point (a CellformProveEntry).
inline constexpr const char* kProofModuleFile = "cellform-prove.so";
inline constexpr const char* kProofModuleEntry = "cellform_prove";

}  // namespace cellform::proof
