/*
 * Holds the size limit for proofs and the fixed words for a proof's status and method.
 */
#include "proof_api/proof.h"

namespace cellform::proof {

bool FitsProof(const BitMatrix& matrix) {
    // Widened before multiplying, so that large sizes do not overflow int. The limit itself still
    // fits: 500 machines by 500 parts is 250000.
    return static_cast<long long>(matrix.Machines()) * matrix.Parts() <= kMaxProofPairs;
}

const char* ProofStatusName(ProofStatus status) {
    return status == ProofStatus::Optimal ? "optimal" : "bounded";
}

const char* ProofMethodName(ProofMethod method) {
    switch (method) {
        case ProofMethod::Pairs:
            return "pairs";
        case ProofMethod::Columns:
            return "columns";
        case ProofMethod::Both:
            break;
    }
    return "both";
}

}  // namespace cellform::proof
