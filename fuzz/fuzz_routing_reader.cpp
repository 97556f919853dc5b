// Fuzzes the routing sheet reader: any text is either refused with a RoutingFileError naming the file,
// or read as a routing within the bounds (2..2000 machines and parts, every sequence naming machines
// of the routing, volumes 0 or more) that writes back to a sheet reading as the same machines, parts,
// volumes, routes and costs by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "io/routing_file.h"
#include "io/routing_matrix.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// A routing as named data, independent of the numbering.
struct ByName {
    std::map<std::string, std::pair<double, std::vector<std::string>>> parts;
    std::map<std::string, std::pair<double, int>> machines;
    bool operator==(const ByName&) const = default;
};

ByName Named(const cellform::Routing& r) {
    ByName out;
    for (int p = 0; p < r.Parts(); ++p) {
        std::vector<std::string> route;
        for (int m : r.sequences[static_cast<std::size_t>(p)])
            route.push_back(r.machineNames[static_cast<std::size_t>(m - 1)]);
        out.parts[r.partNames[static_cast<std::size_t>(p)]] = {r.volumes[static_cast<std::size_t>(p)], route};
    }
    for (int m = 0; m < r.Machines(); ++m) {
        const auto k = static_cast<std::size_t>(m);
        out.machines[r.machineNames[k]] =
            r.HasCosts() ? std::pair(r.machineCosts[k], r.maxCopies[k]) : std::pair(-1.0, -1);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const cellform::Routing r = cellform::ParseRoutingText(text, "fuzz.csv");
        Check(r.Machines() >= cellform::kMinCount && r.Machines() <= cellform::kMaxShopMachines);
        Check(r.Parts() >= cellform::kMinCount && r.Parts() <= cellform::kMaxShopParts);
        Check(r.volumes.size() == r.partNames.size() && r.sequences.size() == r.partNames.size());
        for (std::size_t p = 0; p < r.sequences.size(); ++p) {
            Check(!r.sequences[p].empty() && r.volumes[p] >= 0);
            for (int m : r.sequences[p])
                Check(m >= 1 && m <= r.Machines());
        }
        const cellform::MatrixData matrix = cellform::MatrixOfRouting(r);
        Check(matrix.bits.Machines() == r.Machines() && matrix.bits.Parts() == r.Parts());
        const cellform::Routing again =
            cellform::ParseRoutingText(cellform::FormatRoutingSheet(r), "again.csv");
        Check(Named(again) == Named(r));
    } catch (const cellform::RoutingFileError& e) {
        Check(e.file == "fuzz.csv" && e.line >= 0 && !e.reason.empty());
    }
    return 0;
}
