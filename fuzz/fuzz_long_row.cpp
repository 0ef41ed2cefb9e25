// A data row against the stand-in that a long row is reduced to as it streams through: the
// same shape, and the same repair (text and the Lead carried on) or the same overflow. The
// first byte of the input picks the size of the pieces the row is taken in and whether short
// numbers are reduced too (as only long ones are in a run), so that every rule of the reduction
// is tried on rows short enough for the fuzzer to find; the rest is the row.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/data_row_repair.h"
#include "engine/errors.h"
#include "engine/long_row.h"
#include "reference_repair.h"

namespace {

void Check(bool condition, const char* what, std::string_view row, std::string_view standIn) {
    if (!condition) {
        std::fprintf(stderr, "long row rule broken: %s\nrow: %.*s\nstand-in: %.*s\n", what,
                     static_cast<int>(row.size()), row.data(), static_cast<int>(standIn.size()),
                     standIn.data());
        std::abort();
    }
}

struct Repair {
    std::string text;
    tolvex::Extended lead;
    bool overflow = false;
    bool operator==(const Repair&) const = default;
};

Repair RepairOf(std::string_view row) {
    Repair repair;
    repair.lead = tolvex::Extended{0xC000000000000000ULL, 16383 + 2, false};  // 6, carried in
    try {
        repair.text = tolvex::RepairDataRow(row, repair.lead);
    } catch (const tolvex::FloatingPointOverflow&) {
        repair = Repair();
        repair.overflow = true;
    }
    return repair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t piece = data[0] % 32 + 1;
    const std::size_t verbatim = data[0] & 0x80 ? 0 : tolvex::LongRow::kVerbatimNumber;
    const std::string_view row(reinterpret_cast<const char*>(data) + 1, size - 1);
    tolvex::LongRow longRow(verbatim);
    for (std::size_t at = 0; at < row.size() && longRow.NeedsMore(); at += piece) {
        longRow.Take(row.substr(at, piece));
    }
    const bool shaped = tolvex::HasDataRowShape(row);
    Check(longRow.HasShape() == shaped, "the stand-in's shape is the row's", row, {});
    if (!shaped) {
        return 0;
    }
    const std::string_view standIn = longRow.StandIn();
    Check(tolvex::HasDataRowShape(standIn), "a stand-in has the shape", row, standIn);
    Check(RepairOf(row) == RepairOf(standIn), "the stand-in repairs as the row", row, standIn);
    return 0;
}
