#pragma once
// The sample routing sheets of data/routings that the tests read: the worked example (its README
// works its numbers out part by part) and its three-cell design.
#include <string>

namespace cellform::testing {

inline std::string RoutingSample(const std::string& file) {
    std::string path = CELLFORM_ROUTINGS_DIR;
    path.append("/").append(file);
    return path;
}

inline const std::string kWorkedExample = RoutingSample("worked_example.csv");
inline const std::string kWorkedExampleSolution = RoutingSample("worked_example_solution.txt");

}  // namespace cellform::testing
