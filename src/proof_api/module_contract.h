#pragma once
/* The calling contract of the proof module (cellform-prove.so), included by both sides: the loader in
 * the programs (proof_api/proof_module.cpp) and the module's entry point
 * (proof_engine/module_entry.cpp). The module is loaded with dlopen and may carry a C++ runtime of
 * its own (the command line links its runtime in), so only plain C types cross: numbers, arrays the
 * caller owns, and callbacks with a context pointer. No exception leaves the module.
 *
 * A grouping crosses as two flat member lists with their group starts: cell k holds the machines
 * machines[machineStarts[k] .. machineStarts[k + 1] - 1], in their order, and family k likewise the
 * parts. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this contract: the request carries the caller's, and a module built for another
 * refuses it. */
#define CELLFORM_PROOF_CONTRACT_VERSION 2

typedef struct CellformProofGrouping {
    int32_t cells;          /* machine groups */
    int32_t families;       /* part groups: as many as cells in a grouping the engine takes */
    int32_t* machineStarts; /* cells + 1 entries, the first 0 */
    int32_t* machines;      /* machineStarts[cells] machine numbers from 1 */
    int32_t* partStarts;    /* families + 1 entries, the first 0 */
    int32_t* parts;         /* partStarts[families] part numbers from 1 */
} CellformProofGrouping;

/* `count` pairs of member numbers from 1, the k-th at numbers[2k] and numbers[2k + 1]. */
typedef struct CellformProofPairs {
    int32_t count;
    const int32_t* numbers;
} CellformProofPairs;

/* The rules a proof holds under; 0 for a bound and no pairs: the plain problem of the variant. */
typedef struct CellformProofRules {
    int32_t minCells;
    int32_t maxCells;
    int32_t minMachines; /* per cell that holds machines */
    int32_t maxMachines;
    int32_t minParts; /* per family that holds parts */
    int32_t maxParts;
    CellformProofPairs machinesTogether;
    CellformProofPairs machinesApart;
    CellformProofPairs partsTogether;
    CellformProofPairs partsApart;
    CellformProofPairs machinePartTogether; /* machine first, part second */
    CellformProofPairs machinePartApart;
} CellformProofRules;

/* What a proof bounds. */
enum CellformProofObjective {
    CELLFORM_PROOF_EFFICACY = 0,
    CELLFORM_PROOF_WEIGHTED_EFFICACY = 1, /* partVolumes weigh each part's entries */
    CELLFORM_PROOF_MOVES = 2              /* the flow between machines that crosses cells, minimised */
};

/* Which models bound the objective. */
enum CellformProofMethod { CELLFORM_PROOF_BOTH = 0, CELLFORM_PROOF_PAIRS = 1, CELLFORM_PROOF_COLUMNS = 2 };

typedef struct CellformProofProgress {
    double incumbentPercent;
    double boundPercent;
    double elapsedMs;
} CellformProofProgress;

typedef struct CellformProofRequest {
    int32_t contractVersion; /* CELLFORM_PROOF_CONTRACT_VERSION */
    /* The matrix as its bit words: part j (from 1) holds wordsPerPart words from
     * words + (j - 1) * wordsPerPart; machine i (from 1) is bit (i - 1) % 64 of word (i - 1) / 64. */
    int32_t machines;
    int32_t parts;
    int32_t wordsPerPart;
    const uint64_t* words;
    CellformProofGrouping incumbent; /* read only */
    double timeLimitSeconds;         /* <= 0 or not a number: no limit */
    int32_t threads;
    int32_t residual; /* nonzero: cells with machines only or parts only are allowed */
    CellformProofRules rules;
    int32_t objective;         /* a CellformProofObjective */
    int32_t method;            /* a CellformProofMethod */
    const double* partVolumes; /* `parts` volumes, whole numbers from 1 (weighted efficacy); may be null */
    /* Moves: `flowLinks` links between two machines (numbers from 1 at flowMachines[2k], [2k + 1])
     * with the volume passing between them, flowVolumes[k]. */
    int32_t flowLinks;
    const int32_t* flowMachines;
    const double* flowVolumes;
    /* Asked from the proving module, often, whether to stop (nonzero: stop); may be null. */
    int32_t (*stopRequested)(void* context);
    void* stopContext;
    /* Told from the proving thread as the incumbent and the bound move; may be null. */
    void (*progress)(void* context, const CellformProofProgress* progress);
    void* progressContext;
} CellformProofRequest;

/* How a proof ended. */
enum CellformProofOutcome {
    CELLFORM_PROOF_DONE = 0,
    CELLFORM_PROOF_BAD_INPUT = 1,     /* the matrix or incumbent is not one the engine takes */
    CELLFORM_PROOF_ENGINE_FAILED = 2, /* the engine failed */
    CELLFORM_PROOF_OUT_OF_MEMORY = 3,
    CELLFORM_PROOF_FAILED = 4 /* anything else */
};

enum CellformProofStatus { CELLFORM_PROOF_OPTIMAL = 0, CELLFORM_PROOF_BOUNDED = 1 };

/* Size of the reason text of an answer, its end included. */
#define CELLFORM_PROOF_MESSAGE_SIZE 1024

typedef struct CellformProofAnswer {
    int32_t status; /* a CellformProofStatus */
    int32_t improved;
    int32_t cancelled;
    /* The final incumbent, written into arrays the caller gives: machineStarts and partStarts of
     * machines + parts + 1 entries, machines of `machines` entries, parts of `parts` entries. */
    CellformProofGrouping best;
    int64_t ratioNum;
    int64_t ratioDen;
    double efficacy;
    double upperBound;
    double value; /* the objective's value of `best`: a percent, or the moves */
    double bound; /* no grouping under the rules does better: an upper bound, or a lower one for moves */
    double gap;
    double elapsedMs;
    int64_t nodes;
    int64_t cuts;
    int32_t steps;
    char message[CELLFORM_PROOF_MESSAGE_SIZE]; /* the reason when the outcome is not DONE */
} CellformProofAnswer;

/* The module's one entry point (named by kProofModuleEntry): returns a CellformProofOutcome, and
 * fills `answer` when DONE, its message else. */
typedef int32_t (*CellformProveEntry)(const CellformProofRequest* request, CellformProofAnswer* answer);

#ifdef __cplusplus
}
#endif
