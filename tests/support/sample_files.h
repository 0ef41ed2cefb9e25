#pragma once

#include <string>

// The sample data file and its repaired copy, as the tests of the real programs use them. A test
// target that includes this defines TOLVEX_EXAMPLES, the examples folder.

namespace tolvex::testing {

inline const std::string kSample = TOLVEX_EXAMPLES "/Day1.csv";
inline const std::string kRepairedSample = TOLVEX_EXAMPLES "/Day1.repaired.csv";

}  // namespace tolvex::testing
