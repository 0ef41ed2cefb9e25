// tolvex-generate: writes a realistic data file of a given number of rows, the same bytes for
// the same seed on every machine, for timing the repair on files of any size.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsageText =
    "Usage: tolvex-generate --rows N [--seed S] -o FILE\n"
    "Writes a data file of N data rows (about 125 bytes each); the same seed gives the same\n"
    "bytes. FILE \"-\" writes to standard output.\n";

// A small generator of our own (splitmix64) rather than a standard distribution, whose
// results differ between standard libraries: the same seed must give the same file anywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number in [0, bound).
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    // True `percent` in a thousand times.
    bool PerMille(unsigned perMille) { return Below(1000) < perMille; }

  private:
    std::uint64_t state_;
};

void AppendDigits(std::string& out, Random& random, int count, bool leadingNonZero) {
    for (int i = 0; i < count; ++i) {
        unsigned digit = static_cast<unsigned>(random.Below(10));
        if (i == 0 && leadingNonZero && digit == 0) {
            digit = 1 + static_cast<unsigned>(random.Below(9));
        }
        out += static_cast<char>('0' + digit);
    }
}

// A measured value: mostly a few digits each side of the point, sometimes negative, now and
// then very large, very small or written with more digits than any instrument has.
void AppendValue(std::string& out, Random& random, int decimals) {
    if (random.PerMille(150)) {
        out += '-';
    }
    if (random.PerMille(5)) {
        decimals = 15 + static_cast<int>(random.Below(10));  // more digits than a double holds
    }
    if (random.PerMille(10)) {
        out += "0.0000";  // a small value
        AppendDigits(out, random, decimals, false);
        return;
    }
    int integerDigits = 1 + static_cast<int>(random.Below(4));
    if (random.PerMille(10)) {
        integerDigits = 7 + static_cast<int>(random.Below(14));  // up to 10^18 and beyond
    }
    AppendDigits(out, random, integerDigits, integerDigits > 1);
    out += '.';
    AppendDigits(out, random, decimals, false);
}

void AppendDataRow(std::string& out, Random& random, std::uint64_t index) {
    if (random.PerMille(2)) {
        // Wrong-shape rows seen in damaged files: a cut row, an empty row, a stray note.
        static constexpr const char* kDamaged[] = {"12.5, 1.0, 2.0", "", "restart", ",,,"};
        out += kDamaged[random.Below(4)];
        return;
    }
    char lead[32];
    std::snprintf(lead, sizeof lead, "%011.3f", static_cast<double>(index) * 0.25);
    out += lead;
    static constexpr int kDecimals[] = {4, 5, 5, 4, 5, 5, 5, 4, 4, 4};
    for (int decimals : kDecimals) {
        out += ", ";
        AppendValue(out, random, decimals);
    }
    out += random.PerMille(500) ? ", T" : ", F";
    out += random.PerMille(200) ? ", T" : ", F";
}

bool ParseCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t rows = 0;
    std::uint64_t seed = 1;
    bool haveRows = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--rows" && hasValue && ParseCount(argv[i + 1], rows)) {
            haveRows = true;
            ++i;
        } else if (arg == "--seed" && hasValue && ParseCount(argv[i + 1], seed)) {
            ++i;
        } else if ((arg == "-o" || arg == "--output") && hasValue) {
            path = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsageText, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tolvex-generate: bad argument %s\n%s", argv[i], kUsageText);
            return 2;
        }
    }
    if (!haveRows || path.empty()) {
        std::fprintf(stderr, "tolvex-generate: --rows and -o are required\n%s", kUsageText);
        return 2;
    }
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "tolvex-generate: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    Random random(seed);
    std::string text =
        "Tolvex TX-400 Run Log, Station 2, Generated\r\n"
        "TX400 SN 40217 v3.2, 2026-03-14, 08:15:02, 21.4, 1013, 17, 0.25, 500, 2.0, 12, 184.55, "
        "operator KL, shift A\r\n"
        "Sample: buffer B7, lot 2231\r\n"
        "Probe: P-12 calibrated 2026-03-01\r\n"
        "Notes: generated\r\n";
    for (int i = 1; i <= 6; ++i) {
        // Drawn one at a time: the operands of one expression may be evaluated in any order,
        // and compilers for different processors chose differently. This is the order the
        // x86-64 builds took, so files generated before keep their bytes.
        const std::uint64_t count = random.Below(10);
        const std::uint64_t tenths = random.Below(400);
        text += std::to_string(i) + ", " + std::to_string(tenths / 10.0).substr(0, 4) + ", " +
                std::to_string(count) + "\r\n";
    }
    text += "\r\nTime, Ia, Va, Ta, Pa, Ib, Vb, Tb, Pb, Xa, Xb, Valid, Alarm\r\n";
    bool ok = true;
    for (std::uint64_t row = 1; row <= rows && ok; ++row) {
        AppendDataRow(text, random, row);
        text += "\r\n";
        if (text.size() >= (1u << 20) || row == rows) {
            ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            text.clear();
        }
    }
    if (ok && !text.empty()) {
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
    int code = errno;
    if (file == stdout ? std::fflush(file) != 0 : std::fclose(file) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        std::fprintf(stderr, "tolvex-generate: cannot write %s: %s\n", path.c_str(),
                     std::strerror(code));
        return 1;
    }
    return 0;
}
