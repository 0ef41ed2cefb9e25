#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Unsigned integers of any size, for the rare numbers the 64- and 128-bit shortcuts cannot
// decide: decimal texts of more than 19 digits whose extended value their first 19 do not settle
// (up to thousands of digits), and values far from 1 (up to 2^16384 and down to 2^-16445) whose
// exact decimal or binary expansion is that long. Only what those two conversions need:
// multiplying by small factors and powers of ten, a shift, comparison and a division whose
// quotient fits 64 bits.

namespace tolvex {

class BigNumber {
  public:
    BigNumber() = default;
    explicit BigNumber(std::uint64_t value);

    bool IsZero() const { return limbs_.empty(); }
    // The number of bits up to the highest set one; 0 for zero.
    int BitLength() const;

    // *this = *this * factor + addend.
    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend);
    // *this = *this * 10^count + the value of `digits` (a run of decimal digit characters).
    void AppendDigits(std::string_view digits);
    void MultiplyByPowerOfTen(int exponent);
    void ShiftLeft(int bits);

    // floor(*this / divisor) when that is below 2^64 (the caller's promise); *this becomes the
    // remainder.
    std::uint64_t DivideWithSmallQuotient(const BigNumber& divisor);

    friend int Compare(const BigNumber& a, const BigNumber& b);

  private:
    // The 128 bits from bit `from` up, (*this >> from) mod 2^128.
    unsigned __int128 BitsFrom(int from) const;
    // Whether any bit below bit `bit` is set.
    bool AnyBitBelow(int bit) const;
    // *this -= other, for other <= *this.
    void Subtract(const BigNumber& other);
    void Trim();

    std::vector<std::uint64_t> limbs_;  // least significant first, no zero limb at the top
};

}  // namespace tolvex
