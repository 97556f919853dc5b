// The textbook methods' rows of the comparison: a grouping and its measures for each method, and
// rows without a grouping, saying why, once the cancel flag is set.
#include <gtest/gtest.h>

#include <atomic>

#include "io/matrix_file.h"
#include "session/compare_run.h"
#include "test_support.h"

namespace cellform {
namespace {

TEST(CompareRun, MethodRowsStopAtTheCancelFlag) {
    const BitMatrix bits = BitsOf(ReadMatrixFile(testing::kStandard5x7));
    const std::vector<session::CompareRow> rows = session::MethodRows(bits);
    const std::atomic<bool> cancel{true};
    const std::vector<session::CompareRow> stopped = session::MethodRows(bits, 0, &cancel);
    ASSERT_EQ(stopped.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].method);
        EXPECT_TRUE(rows[r].grouping.has_value());
        EXPECT_EQ(stopped[r].method, rows[r].method);
        EXPECT_FALSE(stopped[r].grouping.has_value());
        EXPECT_EQ(stopped[r].note, "stopped before it finished");
    }
    // A row without a grouping has null measures in the JSON.
    const nlohmann::ordered_json json = session::CompareJson(bits, stopped);
    EXPECT_FALSE(json["rows"][0]["completed"].get<bool>());
}

}  // namespace
}  // namespace cellform
