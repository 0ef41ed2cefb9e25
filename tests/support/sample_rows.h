#pragma once

#include <string>

namespace tolvex::testing {

// A small data file's header groups and their repaired form, for tests that wrap faults
// around a known-good repair.
inline const std::string kHeader =
    "Title\r\ninfo\r\nc1\r\nc2\r\nc3\r\n1, 2.5, 3\r\n\r\nTime, Ia, Va\r\n";
inline const std::string kRepairedHeader =
    "Repaired Title\r\ninfo   , , , , , , 0, , , , , 0.00, \r\nc1\r\nc2\r\nc3\r\n"
    "1, 0.0, 0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, 0000000000.000, "
    "0000000000.000,  0.0,  0.0, 0.0000, 0.0000, 0.0000, 0.0000, 0.000, 0.000, "
    "0000000000.000, 0000000000.000,   00.0,   00.0\r\n\r\nTime, Ia, Va\r\n";
inline const std::string kGoodRow =
    "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F";
inline const std::string kGoodRepaired =
    "12.5000, 5.000, 2.0000, 3.0000, 15.0, 1.000, 6.0000, 7.0000, 7.0, 9.00, 10.00, T, F";
inline const std::string kZeroDataRow =
    " 0.0000, 0.000, 0.0000, 0.0000, 0.0, 0.000, 0.0000, 0.0000, 0.0, 0.00, 0.00, F, F";
// The repaired copy of an empty data file: every line it reads is empty.
inline const std::string kRepairedEmpty =
    "Repaired \r\n   , , , , , , 0, , , , , 0.00, \r\n\r\n\r\n\r\n\r\n\r\n" + kZeroDataRow + "\r\n";

}  // namespace tolvex::testing
