#pragma once
// Routing sheets: CSV exports of a shop's planning system. A header row names the columns
// (case-insensitive, in any order; other columns are ignored), in one of two forms:
//   part,machine[,operation][,volume]   one row per operation; without `operation` (a whole number
//                                       0 or more) the operations of a part follow row order; the
//                                       volume may stand on any or all of a part's rows, the same
//                                       value each time
//   part[,volume],route                 one row per part, the route being machine names separated
//                                       by '>' ("Saw > CNC-Lathe-2 > Drill")
// A volume is a number 0 or more (parts per period; 1 when not given). The operation form may add
// `time` (hours per unit of the operation) and `setup` (its set-up hours per period, 0 when empty).
// An optional machine sheet may follow in the same file, from a row that holds the column names
// `machine`, `cost` and optionally `max_copies`, `copies` and `hours`: one row per machine with what
// a second one costs, the most machines of it a design may hold, the machines of it the shop owns
// (1 when not given) and one machine's available hours per period; a machine the sheet leaves out
// cannot be copied (max_copies 1, cost 0). Times and hours go together: with either, every
// operation needs a time and every machine its hours, and the fault names what is missing.
// Fields are separated by commas (semicolons or tabs when the header row holds no comma); double
// quotes enclose fields holding the separator, quotes ("") or line breaks; a UTF-8 byte order mark
// and CR LF line ends are read as well. Machines and parts are numbered from 1 in the order they
// first appear. Every fault is refused with a FileError naming the file, the line and the column.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_error.h"
#include "io/names.h"
#include "model/routing.h"

namespace cellform {

using RoutingFileError = FileError;

// The largest routing sheet read: room for kMaxShopOperations rows of 128 bytes each. A sheet holds
// at most kMaxShopMachines machines, kMaxShopParts parts and kMaxShopOperations operations
// (model/limits.h).
inline constexpr std::size_t kMaxRoutingFileBytes = std::size_t{256} << 20;
// The largest volume a part may have, and the largest cost of a machine.
inline constexpr double kMaxVolume = 1e12;
inline constexpr double kMaxMachineCost = 1e15;
// The most hours an operation (per unit, or its set-up) and a machine's period may have, and the
// most machines of a kind a shop may own.
inline constexpr double kMaxOperationHours = 1e6;
inline constexpr double kMaxMachineHours = 1e6;
inline constexpr int kMaxOwnedMachines = 1000000;
// The most moves a sheet may hold, each part's moves between operations on different machines
// counted volume times: 2^53, below which every total of whole volumes is exact in a double.
inline constexpr double kMaxSheetMoves = 9007199254740992.0;
// The most fields a row may hold.
inline constexpr int kMaxRoutingColumns = 1000;

// Reads a routing sheet from a text, refusing it at its first fault.
Routing ParseRoutingText(std::string_view text, const std::string& fileName);
// Reads a routing sheet file, at most kMaxRoutingFileBytes of it (see ReadBoundedFile).
Routing ReadRoutingFile(const std::string& path);
// True when the path ends in ".csv" (any case): the ending of a routing sheet.
bool IsRoutingPath(std::string_view path);
// One operation of a part as a row of the sheet: the part and machine numbers and the operation's
// place in the part's sequence (1-based).
struct RowOfSheet {
    int part = 0, machine = 0, operation = 0;
    bool operator==(const RowOfSheet&) const = default;
};
// Every operation of the routing once, in an order whose rows bring in the parts and the machines in
// the order of their numbers, so that a sheet written in it is numbered as the routing is. Where no
// order can (a machine no part visits), the operations that are left follow in part order.
std::vector<RowOfSheet> RowsInNumberingOrder(const Routing& routing);
// The sheet in the part,machine,operation,volume form, rows in RowsInNumberingOrder (and its machine
// sheet, when it has costs), which ParseRoutingText reads back as the same routing.
std::string FormatRoutingSheet(const Routing& routing);

}  // namespace cellform
