#include "proof_api/proof.h"

namespace cellform::proof {

bool FitsProof(const BitMatrix& matrix) {
    return static_cast<long long>(matrix.Machines()) * matrix.Parts() <= kMaxProofPairs;
}

const char* ProofStatusName(ProofStatus status) {
    return status == ProofStatus::Optimal ? "optimal" : "bounded";
}

}  // namespace cellform::proof
