// The engine's shortcuts against the rules they stand in for, on hundreds of thousands of random
// and boundary texts: the field scanner's sixteen- and eight-byte reads against CutReal's token
// rule, and a data row printed from its digits against reading its values and printing them.
// TOLVEX_FAST_PATH_CHECKS scales the random counts (default 1; sanitizer builds run a twentieth
// of them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "check_counts.h"
#include "engine/data_row_repair.h"
#include "engine/errors.h"
#include "engine/strops.h"
#include "extended_values.h"
#include "field_rules.h"
#include "number/scanning.h"
#include "reference_repair.h"

namespace tolvex {
namespace {

using test::InsertAt;
using test::RandomDigits;
using test::Scaled;

// What a scan that calls a token simple promises: a plain decimal number, an optional "-",
// digits and at most one point, of at most 19 digits, that `number` holds exactly.
void ExpectSimpleNumberHolds(std::string_view token, const ScannedReal& number) {
    bool negative = !token.empty() && token.front() == '-';
    std::string_view unsigned_ = token.substr(negative ? 1 : 0);
    std::size_t point = unsigned_.find('.');
    std::string digits(unsigned_.substr(0, point));
    int decimals = 0;
    if (point != std::string_view::npos) {
        std::string_view fraction = unsigned_.substr(point + 1);
        digits += fraction;
        decimals = static_cast<int>(fraction.size());
    }
    ASSERT_FALSE(digits.empty()) << '"' << token << '"';
    ASSERT_LE(digits.size(), 19u) << '"' << token << '"';
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << '"' << token << '"';
    ASSERT_EQ(number.negative, negative) << '"' << token << '"';
    ASSERT_EQ(number.decimals, decimals) << '"' << token << '"';
    ASSERT_EQ(number.digits, std::strtoull(digits.c_str(), nullptr, 10)) << '"' << token << '"';
}

// Cuts numbers off a line with CutReal, ScanReal and ScanRealText, against the slow token
// rules, until the line is used up: the same tokens, the same values, the same rest of the
// line. The line is an exactly sized heap copy, so that a sanitizer build catches a read past
// its end.
void ExpectSameScan(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    std::string_view line(copy.get(), text.size());
    std::string_view slow = line;
    std::string_view cut = line;
    std::string_view scanned = line;
    std::string_view passed = line;
    std::string_view inLine = line;
    while (!slow.empty()) {
        std::string_view token = rules::NumberToken(slow);
        const Extended expected = ConvertRealExact(token);
        ASSERT_EQ(CutReal(cut), expected) << '"' << text << '"';
        ASSERT_EQ(cut.data(), slow.data()) << '"' << text << '"';
        ScannedReal number = ScanReal(scanned);
        ASSERT_EQ(scanned.data(), slow.data()) << '"' << text << '"';
        ASSERT_EQ(number.text.data(), token.data()) << '"' << text << '"';
        ASSERT_EQ(number.text.size(), token.size()) << '"' << text << '"';
        ASSERT_EQ(ValueOf(number), expected) << '"' << text << '"';
        // The scan that may read the line's bytes before the number, near its end.
        ScannedReal atEnd = ScanReal(inLine, copy.get());
        ASSERT_EQ(inLine.data(), slow.data()) << '"' << text << '"';
        ASSERT_EQ(atEnd.text.data(), token.data()) << '"' << text << '"';
        ASSERT_EQ(atEnd.text.size(), token.size()) << '"' << text << '"';
        ASSERT_EQ(atEnd.simple, number.simple) << '"' << text << '"';
        ASSERT_EQ(ValueOf(atEnd), expected) << '"' << text << '"';
        if (atEnd.simple) {
            ExpectSimpleNumberHolds(token, atEnd);
        }
        const std::string_view passedText = ScanRealText(passed);
        ASSERT_EQ(passed.data(), slow.data()) << '"' << text << '"';
        ASSERT_EQ(passedText.data(), token.data()) << '"' << text << '"';
        ASSERT_EQ(passedText.size(), token.size()) << '"' << text << '"';
        if (number.simple) {
            ExpectSimpleNumberHolds(token, number);
        }
    }
}

TEST(CutRealFastScan, TakesTheSameTokenAsTheFieldRules) {
    static constexpr char kAlphabet[] = "0123456789..--,, aT\t\x80";
    std::mt19937_64 random(99);
    for (int i = Checks(300'000); i > 0; --i) {
        std::string text;
        for (int n = static_cast<int>(random() % 40); n > 0; --n) {
            text += kAlphabet[random() % (sizeof kAlphabet - 1)];
        }
        ExpectSameScan(text);
    }
}

TEST(CutRealFastScan, StopsAtEveryByteAfterEveryRunOfDigits) {
    // Digits are read eight bytes at a time while eight remain, and a short number, sign and
    // stopping byte included, in one sixteen-byte window while seventeen remain: every byte
    // value ends runs of every length within and across such blocks, with the line ending right
    // there, exactly at the end of the window, or later.
    std::mt19937_64 random(8);
    for (int whole = 0; whole <= 17; ++whole) {
        for (int fraction = -1; fraction <= 17; ++fraction) {
            std::string number = RandomDigits(random, whole);
            if (fraction >= 0) {
                number += '.';
                number += RandomDigits(random, fraction);
            }
            for (int byte = 0; byte < 256; ++byte) {
                for (const char* sign : {"", "-"}) {
                    std::string text = sign + number;
                    text += static_cast<char>(byte);
                    for (std::size_t length : {text.size(), std::max<std::size_t>(text.size(), 15),
                                               std::max<std::size_t>(text.size(), 16),
                                               std::max<std::size_t>(text.size(), 17),
                                               std::max<std::size_t>(text.size(), 18)}) {
                        std::string padded = text + std::string(length - text.size(), ' ');
                        ASSERT_NO_FATAL_FAILURE(ExpectSameScan(padded));
                    }
                    ASSERT_NO_FATAL_FAILURE(ExpectSameScan(text + "7, 12345678"));
                }
            }
        }
    }
}

// The repair of one data row against its reference, reading the values and then printing
// them: the same text, the same Lead, and an overflow in the same rows.
void ExpectSameRepair(const std::string& row, const Extended& lead) {
    std::unique_ptr<char[]> copy(new char[row.size()]);
    std::memcpy(copy.get(), row.data(), row.size());
    const std::string_view text(copy.get(), row.size());
    std::string repaired = "before, ";
    Extended repairedLead = lead;
    bool repairedOverflows = false;
    try {
        AppendRepairedDataRow(repaired, text, repairedLead);
    } catch (const FloatingPointOverflow&) {
        repairedOverflows = true;
    }
    std::string reference = "before, ";
    Extended referenceLead = lead;
    bool referenceOverflows = false;
    try {
        DataRow values = ReadDataRow(text, lead);
        AppendDataRow(reference, values);
        referenceLead = values.Lead;
    } catch (const FloatingPointOverflow&) {
        referenceOverflows = true;
    }
    ASSERT_EQ(repairedOverflows, referenceOverflows) << '"' << row << '"';
    if (!referenceOverflows) {
        ASSERT_EQ(repaired, reference) << '"' << row << '"';
    }
    ASSERT_EQ(repairedLead, referenceLead) << '"' << row << '"';
}

// A field as damaged files hold them: usual measurements mostly, then long, tied, signed,
// malformed, empty and out-of-range ones.
// Two numbers run together where a separator was lost: 20 to 45 digits, a point among them
// after at least `integerDigits` of them.
std::string MergedNumber(std::mt19937_64& random, int integerDigits) {
    const int count = 20 + static_cast<int>(random() % 26);
    const std::string digits = RandomDigits(random, count);
    const auto point = static_cast<std::size_t>(integerDigits + random() % (count - integerDigits));
    std::string number = random() % 8 == 0 ? "-" : "";
    return number.append(InsertAt(digits, point, "."));
}

std::string RandomField(std::mt19937_64& random) {
    switch (random() % 13) {
        case 12:
            return MergedNumber(random, 1);
        case 0:
            return RandomDigits(random, 1 + static_cast<int>(random() % 25));
        case 1: {
            // Built a step at a time: the draws keep one order on every compiler, and GCC 12
            // warns falsely (-Wrestrict) on a literal added in front of a temporary string.
            std::string field = "-";
            field += RandomDigits(random, static_cast<int>(random() % 4));
            field += '.';
            field += RandomDigits(random, static_cast<int>(random() % 6));
            return field;
        }
        case 2:
            return RandomDigits(random, 1 + static_cast<int>(random() % 3)) + ".5";
        case 3:
            return RandomDigits(random, 2) + "." + RandomDigits(random, 2) + "." +
                   RandomDigits(random, 1);
        case 4:
            return RandomDigits(random, 1) + "-" + RandomDigits(random, 2);
        case 5:
            return random() % 2 == 0 ? "" : "-";
        case 6:
            return "0." + std::string(random() % 30, '0') + RandomDigits(random, 3);
        case 7:
            return random() % 64 == 0 ? "1" + std::string(5000, '0') : "1" + std::string(320, '0');
        default: {
            std::string digits = RandomDigits(random, 1 + static_cast<int>(random() % 16));
            return InsertAt(digits, random() % (digits.size() + 1), ".");
        }
    }
}

std::string RandomRow(std::mt19937_64& random) {
    static const char* const kSeparators[] = {", ", ", ", ", ", ",", " ; ", ", x"};
    std::string row = random() % 8 == 0 ? RandomField(random)
                      : random() % 16 == 0
                          ? MergedNumber(random, 7)
                          : RandomDigits(random, 7) + "." + RandomDigits(random, 3);
    const int fields = random() % 8 == 0 ? static_cast<int>(random() % 12) : 10;
    for (int i = 0; i < fields; ++i) {
        row += kSeparators[random() % std::size(kSeparators)];
        row += RandomField(random);
    }
    if (random() % 4 != 0) {
        row += random() % 2 == 0 ? ", T" : ", F";
        row += random() % 2 == 0 ? ", T" : ", Tx";
    }
    return row;
}

TEST(RepairedDataRowFastPath, MatchesReadingThenPrintingOnRandomRows) {
    std::mt19937_64 random(4096);
    Extended lead;
    for (int i = Checks(300'000); i > 0 && !HasFailure(); --i) {
        ExpectSameRepair(RandomRow(random), lead);
        lead = Scaled(random() % 1000, -3);
    }
}

TEST(RepairedDataRowFastPath, MatchesReadingThenPrintingOnHandMadeRows) {
    const std::string rows[] = {
        "",
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F",
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0",
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, , , T",
        "12.5, 1.0, 2.0",
        "1234567890, 1, 2",
        // Ties at the printed decimals in every field, and minus zero.
        "0000002.67505, 2.6755, 2.67505, 2.67505, 0.05, 1.0005, 0.00005, -0.00005, 0.05, "
        "0.005, -0.005, T, T",
        "-000000.00000, -0, -0.0, -0.00, -0, -0.0, -0.00, -0.000, -0, -0.0, -0.00, F, F",
        // Products beyond the double range and values beyond it; one beyond the extended range.
        "0000001.000, 1, 1" + std::string(200, '0') + ", 1" + std::string(200, '0') + ", 0, 1" +
            std::string(200, '0') + ", 0, 1" + std::string(200, '0') + ", 0, 1, 2, T, T",
        "0000001.000, 1, 2, 3, 4, 5, 6, 1" + std::string(400, '0') + ", 8, 9, 10, T, T",
        "0000001.000, 1, 2, 3, 1" + std::string(5000, '0') + ", 5, 6, 7, 8, 9, 10, T, T",
        // Numbers of 15 to 20 digits, where the shortcuts stop.
        "999999999999999.9, 99999999999999.99, 999999999999999, 1234567890123456789, "
        "12345678901234567890, 0.1234567890123456789, 99999999999999.995, 1e14, 1, 2, 3, T, F",
    };
    for (const std::string& row : rows) {
        for (const Extended& lead : {Extended{}, ExtendedFromDouble(-1.5)}) {
            ExpectSameRepair(row, lead);
        }
    }
}

}  // namespace
}  // namespace tolvex
