#include "data_row.h"

#include <cmath>
#include <cstring>

#include "errors.h"
#include "format.h"
#include "strops.h"

namespace tolvex {
namespace {

constexpr std::size_t kFirstPointAtLeast = 7;  // zero-based: the 8th byte

// The value as it is stored in a double field: a second rounding, from extended to double.
// A finite extended value that rounds to infinity does not fit.
double StoreDouble(long double value) {
    double stored = static_cast<double>(value);
    if (std::isinf(stored)) {
        throw FloatingPointOverflow();
    }
    return stored;
}

double CutStoredReal(std::string_view& line) {
    return StoreDouble(CutReal(line));
}

// A product that is negative (or not a number) becomes 0; minus zero passes, it is not below 0.
double ClampedProduct(double a, double b) {
    double product = a * b;
    if (std::isinf(product)) {
        throw FloatingPointOverflow();
    }
    return product >= 0.0 ? product : 0.0;
}

}  // namespace

bool HasDataRowShape(std::string_view row) {
    std::size_t point = row.find('.');
    return point != std::string_view::npos && point >= kFirstPointAtLeast;
}

DataRow ReadDataRow(std::string_view row, long double lead) {
    DataRow r;
    r.Lead = lead;
    if (HasDataRowShape(row)) {
        std::string_view rest = row;
        r.Lead = CutReal(rest);
        r.A1 = CutStoredReal(rest);
        r.A2 = CutStoredReal(rest);
        r.A3 = CutStoredReal(rest);
        CutReal(rest);
        r.B1 = CutStoredReal(rest);
        r.B2 = CutStoredReal(rest);
        r.B3 = CutStoredReal(rest);
        CutReal(rest);
        while (!rest.empty() && !IsDigit(rest.front()) && rest.front() != '-') {
            rest.remove_prefix(1);
        }
        if (!rest.empty()) {
            r.X1 = CutStoredReal(rest);
            r.X2 = CutStoredReal(rest);
            r.F1 = CutToken(rest) == "T";
            r.F2 = CutToken(rest) == "T";
        }
    }
    std::swap(r.A1, r.B1);
    r.A4 = ClampedProduct(r.A1, r.A3);
    r.B4 = ClampedProduct(r.B1, r.B3);
    return r;
}

void AppendDataRow(std::string& out, const DataRow& r) {
    // The row is laid out in a buffer of its own and appended once. Room: each value's
    // kFixedRoom + width + decimals (at most 7 + 4) and its ", " or flags.
    char buffer[11 * (kFixedRoom + 11 + 3) + 8];
    char* p = buffer;
    auto separator = [&p] {
        std::memcpy(p, ", ", 2);
        p += 2;
    };
    p = PrintFixed(p, r.Lead, 7, 4);
    separator();
    p = PrintFixedDoubleWith<3>(p, r.A1, 4);
    separator();
    p = PrintFixedDoubleWith<4>(p, r.A2, 2);
    separator();
    p = PrintFixedDoubleWith<4>(p, r.A3, 4);
    separator();
    p = PrintFixedDoubleWith<1>(p, r.A4, 3);
    separator();
    p = PrintFixedDoubleWith<3>(p, r.B1, 4);
    separator();
    p = PrintFixedDoubleWith<4>(p, r.B2, 2);
    separator();
    p = PrintFixedDoubleWith<4>(p, r.B3, 4);
    separator();
    p = PrintFixedDoubleWith<1>(p, r.B4, 3);
    separator();
    p = PrintFixedDoubleWith<2>(p, r.X1, 2);
    separator();
    p = PrintFixedDoubleWith<2>(p, r.X2, 2);
    std::memcpy(p, r.F1 ? ", T" : ", F", 3);
    std::memcpy(p + 3, r.F2 ? ", T" : ", F", 3);
    p += 6;
    out.append(buffer, static_cast<std::size_t>(p - buffer));
}

void AppendRepairedDataRow(std::string& out, std::string_view row, long double& lead) {
    DataRow r = ReadDataRow(row, lead);
    lead = r.Lead;
    AppendDataRow(out, r);
}

std::string RepairDataRow(std::string_view row, long double& lead) {
    std::string out;
    AppendRepairedDataRow(out, row, lead);
    return out;
}

}  // namespace tolvex
