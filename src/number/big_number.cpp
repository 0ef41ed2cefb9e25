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

void BigNumber::ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t above = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
        limbs_[i] = (limbs_[i] >> 1) | (above << 63);
    }
    Trim();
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

std::uint64_t BigNumber::DivideWithSmallQuotient(const BigNumber& divisor) {
    // Restoring division, one quotient bit at a time from the highest: 64 comparisons and
    // subtractions of numbers of the divisor's size, which only the rare numbers come to.
    BigNumber shifted = divisor;
    int top = std::min(63, std::max(0, BitLength() - divisor.BitLength()));
    shifted.ShiftLeft(top);
    std::uint64_t quotient = 0;
    for (int bit = top; bit >= 0; --bit) {
        if (Compare(*this, shifted) >= 0) {
            Subtract(shifted);
            quotient |= 1ULL << bit;
        }
        shifted.ShiftRightOne();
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
