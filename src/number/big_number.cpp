#include "big_number.h"

#include <algorithm>

#include "digit_tables.h"

namespace tolvex {

BigNumber::BigNumber(std::uint64_t value) {
    if (value != 0) {
        limbs_.push_back(value);
    }
}

int BigNumber::BitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    return static_cast<int>(limbs_.size()) * 64 - __builtin_clzll(limbs_.back());
}

void BigNumber::MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (std::uint64_t& limb : limbs_) {
        const unsigned __int128 product = static_cast<unsigned __int128>(limb) * factor + carry;
        limb = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) {
        limbs_.push_back(carry);
    }
    Trim();
}

void BigNumber::AppendDigits(std::string_view digits) {
    // Nineteen digits at a time, the most a 64-bit factor of ten holds.
    while (!digits.empty()) {
        const std::size_t count = std::min<std::size_t>(digits.size(), kMaxPowerOfTen);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        }
        MultiplyAdd(kPowersOfTen[count], value);
        digits.remove_prefix(count);
    }
}

void BigNumber::MultiplyByPowerOfTen(int exponent) {
    // 10^k = 5^k * 2^k: the fives 27 at a time (5^27 < 2^63), the twos as one shift.
    constexpr int kFivesAtOnce = 27;
    constexpr std::uint64_t kLargestPowerOfFive = 7450580596923828125ULL;  // 5^27
    const int twos = exponent;
    for (; exponent >= kFivesAtOnce; exponent -= kFivesAtOnce) {
        MultiplyAdd(kLargestPowerOfFive, 0);
    }
    std::uint64_t fives = 1;
    for (; exponent > 0; --exponent) {
        fives *= 5;
    }
    MultiplyAdd(fives, 0);
    ShiftLeft(twos);
}

void BigNumber::ShiftLeft(int bits) {
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const int whole = bits / 64;
    const int part = bits % 64;
    if (part != 0) {
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs_) {
            const std::uint64_t next = limb >> (64 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0);
}

void BigNumber::Subtract(const BigNumber& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t subtrahend = i < other.limbs_.size() ? other.limbs_[i] : 0;
        const std::uint64_t difference = limbs_[i] - subtrahend - borrow;
        borrow = (limbs_[i] < subtrahend || (limbs_[i] == subtrahend && borrow != 0)) ? 1 : 0;
        limbs_[i] = difference;
    }
    Trim();
}

unsigned __int128 BigNumber::BitsFrom(int from) const {
    const auto first = static_cast<std::size_t>(from / 64);
    const int offset = from % 64;
    auto limb = [&](std::size_t i) -> unsigned __int128 {
        return i < limbs_.size() ? limbs_[i] : 0;
    };
    const unsigned __int128 low = limb(first) | limb(first + 1) << 64;
    return offset == 0 ? low : low >> offset | limb(first + 2) << (128 - offset);
}

bool BigNumber::AnyBitBelow(int bit) const {
    const auto whole = std::min(static_cast<std::size_t>(bit / 64), limbs_.size());
    for (std::size_t i = 0; i < whole; ++i) {
        if (limbs_[i] != 0) {
            return true;
        }
    }
    const int part = bit % 64;
    return part != 0 && whole < limbs_.size() && (limbs_[whole] << (64 - part)) != 0;
}

// The quotient is estimated from the top bits and then corrected, as in long division by hand.
// With s = bits(D) - 64 (0 for a divisor of one limb), D' = D / 2^s lies in [2^63, 2^64), and
// N' = floor(N / 2^s) < 2^64 * D' < 2^128 since N < 2^64 * D. The estimate floor(N' / ceil(D'))
// divides less by more, so it is at most q = floor(N / D), and it falls short of q by at most
// 3: with x = N / 2^s, N' > x - 1 and ceil(D') < D' + 1, so
//   q - estimate < x / D' - (x - 1) / (D' + 1) + 1 = (x + D') / (D' (D' + 1)) + 1
//                < x / D'^2 + 1 / D' + 1 < 2^64 / 2^63 + 2^-63 + 1,
// as x / D' = N / D < 2^64 and D' >= 2^63. A divisor of one limb gives the exact quotient at
// once. So N - estimate * D is brought below D by at most three subtractions of D.
std::uint64_t BigNumber::DivideWithSmallQuotient(const BigNumber& divisor) {
    const int s = std::max(0, divisor.BitLength() - 64);
    unsigned __int128 top = divisor.BitsFrom(s);
    if (divisor.AnyBitBelow(s)) {
        ++top;
    }
    auto quotient = static_cast<std::uint64_t>(BitsFrom(s) / top);
    BigNumber product = divisor;
    product.MultiplyAdd(quotient, 0);
    Subtract(product);
    while (Compare(*this, divisor) >= 0) {
        Subtract(divisor);
        ++quotient;
    }
    return quotient;
}

int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

void BigNumber::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

}  // namespace tolvex
