#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex {

// A data row too long to hold, reduced as it streams through (in pieces of any size) to a short
// stand-in row that has the same shape and repairs to the same text, or fails the same way.
//
// The repair of a row reads eleven numbers, each the longest run of digits, "." and "-" that
// starts at a digit or "-" after the bytes before it (which it passes over), then two flags,
// each a CutToken of what follows the eleventh number. What it reads of each part is kept:
// - between two numbers, only that something stands there: the first byte;
// - a number of at most kVerbatimNumber bytes, as it is;
// - a longer number that is not plain (a second "." or an inner "-"), which reads as zero and
//   never fails: "--", which is such a number;
// - a longer plain number, by the digits that decide its value, since the value is all that its
//   repair depends on (printing and the products take it, and the fast paths agree with the
//   value; see number/reading.h): up to 20 leading zeros (it stays more than 19 digits long,
//   so it takes the same paths), up to kMostIntegerDigits significant digits before the point
//   (any such number overflows whatever field it is in: its value is 10^4939 or more), up to
//   kMostLeadingFractionZeros zeros after the point before its first significant digit (beyond
//   them a value rounds to zero, keeping its sign), and its first kDigitsThatMatter significant
//   digits followed by a 1 when any digit after them is not 0 (the exact conversion cuts there
//   and does the same);
// - of the flags, the commas and blanks before each token as one of each, and each token by its
//   first two bytes (a token reads as T only when it is "T"); nothing after the second token.
class LongRow {
  public:
    static constexpr std::size_t kVerbatimNumber = 64;
    static constexpr std::uint64_t kMostIntegerDigits = 4940;
    static constexpr std::uint64_t kMostLeadingFractionZeros = 4960;

    // `verbatimNumber` below the usual is for tests, which reduce short rows the way long ones
    // are.
    explicit LongRow(std::size_t verbatimNumber = kVerbatimNumber);

    // Starts a new row.
    void Clear();
    void Take(std::string_view piece);
    // False once what is left of the row can change neither its shape nor its stand-in.
    bool NeedsMore() const;
    // Whether the row has the shape of a data row (HasDataRowShape), once it has been taken.
    bool HasShape() const;
    // For a row of the shape of a data row: its stand-in, valid until the next Clear.
    std::string_view StandIn();

  private:
    // What the next byte of the row is read as: what lies before a number, a number, the flags;
    // Done once nothing after it can change the stand-in.
    enum class Reading { Separator, Number, Flags, Done };
    enum class Plainness { Start, Integer, Fraction, NotPlain };

    void TrackShape(std::string_view piece);
    std::size_t TakeSeparator(std::string_view piece);
    std::size_t TakeNumber(std::string_view piece);
    std::size_t TakeFlags(std::string_view piece);
    void StartNumber();
    void AddToNumber(char c);
    void AddDigit(char c);
    std::size_t PassDigitsThatDoNotMatter(std::string_view piece);
    void EndNumber();

    std::size_t verbatimNumber_;
    std::uint64_t seen_ = 0;        // bytes of the row taken so far
    std::uint64_t firstPoint_ = 0;  // where its first "." is, when pointSeen_
    bool pointSeen_ = false;
    Reading reading_ = Reading::Separator;
    int field_ = 0;  // the number read, or passed over to, now: 0 to 10
    bool separatorKept_ = false;
    std::string reduced_;  // the stand-in's prefix, then the row reduced
    // The number being read.
    std::string verbatim_;  // its first verbatimNumber_ + 1 bytes at most
    std::uint64_t length_ = 0;
    Plainness plainness_ = Plainness::Start;
    std::string digits_;               // its reduced form, for a long plain number
    std::uint64_t integerZeros_ = 0;   // leading zeros before the point
    std::uint64_t integerDigits_ = 0;  // significant digits before the point
    std::uint64_t fractionZeros_ = 0;  // zeros after the point before the first significant one
    std::uint64_t significant_ = 0;    // significant digits kept
    bool anyDigit_ = false;
    bool sticky_ = false;  // a digit beyond those kept is not 0
    // The flags: CutToken's steps for the first token (0 to 2) and the second (3 to 5).
    int flagStep_ = 0;
    std::size_t flagBytes_ = 0;  // of the step's commas, blanks or token, kept so far
};

}  // namespace tolvex
