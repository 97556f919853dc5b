#pragma once
// The problem as the program holds it: the working tables and the program-wide values. The window
// shows the tables; the search reads the problem from them and writes its solutions back.
#include <cstddef>
#include <memory>
#include <string>

#include "model/bit_matrix.h"
#include "model/group_list.h"
#include "model/limits.h"
#include "model/pseudo_random.h"
#include "model/table.h"
#include "model/tabu_list.h"
#include "model/threshold_list.h"

namespace cellform {

struct ProgramState {
    ProgramState();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // One text pool shared by all tables, so that cells copy between tables as ids.
    std::shared_ptr<TextPool> pool;

    // --- Program-wide values ---
    int MachineCount = 0;
    int PartCount = 0;
    GroupList BestFamilies;
    GroupList BestCells;
    std::string EfficacyText;
    ThresholdList ProductThresholds;
    ThresholdList MachineThresholds;
    TabuList CellTabuList;
    TabuList PartTabuList;
    PseudoRandom random;
    // The incidence matrix of GridSource as bits, kept equal to its body texts.
    BitMatrix sourceBits;
    // What the log's lines hold, as the evolution log counts them since it last cleared them, and the
    // most a run's log may hold.
    std::size_t logBytes = 0;
    std::size_t logLimitBytes = kMaxLogBytes;
    // False for a run whose log no one reads (a sweep's): its lines are counted against the bound
    // as usual but not kept.
    bool logLinesKept = true;

    // --- The working tables ---
    Table GridSource;  // the incidence matrix
    Table GridFamily;  // the part similarities
    Table GridMachine;
    Table GridFS;     // the initial solution
    Table GridFinal;  // the best solution
    Table GridTemp;   // the candidate under evaluation, never shown
};

}  // namespace cellform
