// Feeds arbitrary bytes to the field scanners as one line and checks each call against the
// scanning rules, written out again here in the plainest form: what was skipped, what was
// taken, what is left and the value returned, which must be glibc's x87 reading of the text
// where long double is the x87 format (the engine's exact conversion elsewhere). Every call
// must also move forward, so that the callers' loops over a line always end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/strops.h"
#include "field_rules.h"
#include "x87_reference.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "scanner rule broken: %s\n", what);
        std::abort();
    }
}

bool Blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t Skip(std::string_view s, bool (*skip)(char)) {
    std::size_t n = 0;
    while (n < s.size() && skip(s[n])) {
        ++n;
    }
    return n;
}

// The expected token and the length consumed.
std::string_view ExpectedToken(std::string_view line, std::size_t& consumed) {
    std::size_t n = Skip(line, [](char c) { return c == ','; });
    n += Skip(line.substr(n), Blank);
    std::size_t start = n;
    n += Skip(line.substr(n), [](char c) { return !Blank(c) && c != ','; });
    consumed = n;
    return line.substr(start, n - start);
}

std::int32_t ExpectedInteger(std::string_view line, std::size_t& consumed) {
    std::size_t n = Skip(line, [](char c) { return static_cast<unsigned char>(c) < '0'; });
    std::size_t start = n;
    n += Skip(line.substr(n), Digit);
    consumed = n;
    std::string_view digits = line.substr(start, n - start);
    std::size_t first = Skip(digits, [](char c) { return c == '0'; });
    std::string_view significant = digits.substr(first);
    if (digits.empty() || significant.size() > 10) {
        return 0;
    }
    long long value = significant.empty() ? 0 : std::stoll(std::string(significant));
    return value > INT32_MAX ? 0 : static_cast<std::int32_t>(value);
}

// The collected text of CutReal and the length consumed.
std::string_view ExpectedRealText(std::string_view line, std::size_t& consumed) {
    std::string_view rest = line;
    const std::string_view token = tolvex::rules::NumberToken(rest);
    consumed = line.size() - rest.size();
    return token;
}

bool IsNumberText(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    std::size_t points = 0;
    for (char c : text) {
        digits += Digit(c);
        points += c == '.';
    }
    return digits > 0 && points <= 1 && digits + points == text.size();
}

// The value the rules give a collected text; false when it lies beyond the extended range.
bool ExpectedValue(std::string_view text, tolvex::Extended& value) {
    value = tolvex::Extended{};
    if (!IsNumberText(text)) {
        return true;
    }
#if defined(TOLVEX_HAS_X87_REFERENCE)
    long double reference = 0;
    const bool fits = tolvex::x87::Convert(text, reference);
    value = tolvex::x87::FromLongDouble(reference);
    return fits;
#else
    try {
        value = tolvex::ConvertRealExact(text);
        return true;
    } catch (const tolvex::FloatingPointOverflow&) {
        return false;
    }
#endif
}

void CheckToken(std::string_view& line) {
    std::size_t consumed = 0;
    std::string_view expected = ExpectedToken(line, consumed);
    std::string_view before = line;
    std::string_view token = tolvex::CutToken(line);
    Check(token == expected, "CutToken returns the collected characters");
    Check(line.data() == before.data() + consumed && line.size() == before.size() - consumed,
          "CutToken removes exactly what it skipped and collected");
}

void CheckInteger(std::string_view& line) {
    std::size_t consumed = 0;
    std::int32_t expected = ExpectedInteger(line, consumed);
    std::string_view before = line;
    std::int32_t value = tolvex::CutInteger(line);
    Check(value == expected, "CutInteger converts the run of digits");
    Check(value >= 0, "CutInteger never returns a negative value");
    Check(line.data() == before.data() + consumed && line.size() == before.size() - consumed,
          "CutInteger removes exactly what it skipped and collected");
}

void CheckReal(std::string_view& line) {
    std::size_t consumed = 0;
    std::string_view text = ExpectedRealText(line, consumed);
    tolvex::Extended expected;
    const bool overflowExpected = !ExpectedValue(text, expected);
    std::string_view before = line;
    bool overflowed = false;
    tolvex::Extended value;
    try {
        value = tolvex::CutReal(line);
    } catch (const tolvex::FloatingPointOverflow&) {
        overflowed = true;
    }
    Check(overflowed == overflowExpected, "CutReal overflows exactly beyond the extended range");
    Check(overflowed || value == expected, "CutReal rounds to the nearest extended value");
    Check(value.biasedExponent <= tolvex::kLargestBiasedExponent &&
              (value.biasedExponent == 0) == (value.significand < tolvex::kIntegerBit),
          "CutReal returns a finite extended value in its one encoding");
    if (overflowed) {
        // The run ends there; carry on past the number to scan the rest of the line too.
        line = before.substr(consumed);
        return;
    }
    Check(line.data() == before.data() + consumed && line.size() == before.size() - consumed,
          "CutReal removes exactly what it skipped and collected");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the order of the calls, two bits per call; the rest is the line.
    const unsigned order = data[0];
    // A copy of exactly the line's bytes on the heap, so that a read past its end is caught.
    std::unique_ptr<char[]> bytes(new char[size - 1]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    std::string_view line(bytes.get(), size - 1);
    // Every scanner consumes at least one byte, or else two calls in a row consume one:
    // CutToken can stop at a "," after blanks, and the next call removes it.
    std::size_t calls = 0;
    const std::size_t limit = 2 * line.size() + 8;
    while (!line.empty()) {
        Check(++calls <= limit, "the scanners move forward through the line");
        switch ((order >> (2 * (calls % 4))) & 3) {
            case 0:
                CheckToken(line);
                break;
            case 1:
                CheckInteger(line);
                // A letter stops CutInteger without consuming it; drop it as a caller would.
                if (!line.empty() && !Digit(line.front())) {
                    line.remove_prefix(1);
                }
                break;
            case 2:
            case 3:
                CheckReal(line);
                break;
        }
    }
    return 0;
}
