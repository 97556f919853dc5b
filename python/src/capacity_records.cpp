/*
 * Turns measured capacity rows into Python dicts, in the order of the capacity's rows.
 */
#include "capacity_records.h"

#include <cstddef>

namespace cellform::python {

namespace py = pybind11;

py::list CapacityRecords(const Capacity& capacity, const std::vector<std::string>& machineNames) {
    py::list rows;
    for (const CapacityRow& row : capacity.rows) {
        py::dict record;
        record["cell"] = row.cell;
        record["machine"] = row.machine;
        // Machine numbers start at 1, so machine 1 takes name 0; machineNames must cover the
        // highest number in the rows.
        record["machine_name"] = machineNames[static_cast<std::size_t>(row.machine - 1)];
        record["load"] = row.load;
        record["machines_needed"] = row.machinesNeeded;
        record["utilisation"] = row.utilisation;
        rows.append(record);
    }
    return rows;
}

}  // namespace cellform::python
