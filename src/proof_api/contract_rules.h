#pragma once
// The rules of a proof in the flat form the proof module's contract carries them
// (module_contract.h), and back. Both sides of the contract use these.
#include <array>
#include <cstdint>
#include <vector>

#include "proof_api/module_contract.h"
#include "proof_api/proof_rules.h"

namespace cellform::proof {

// The numbers of every pair list, owned here; View() lends them to a contract struct.
class FlatRules {
  public:
    explicit FlatRules(const ProofRules& rules);
    CellformProofRules View() const;

  private:
    ProofRules rules_;
    std::array<std::vector<std::int32_t>, 6> numbers_;
};

// The rules a contract struct carries; std::invalid_argument for a negative pair count.
ProofRules RulesOf(const CellformProofRules& flat);

}  // namespace cellform::proof
