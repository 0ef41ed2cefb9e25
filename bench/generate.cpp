// tolvex-generate: writes a realistic data file of a given number of rows, the same bytes for
// the same seed on every machine, for timing the repair on files of any size; with --damage,
// the same file as damage leaves it: spaced and lost separators, merged numbers, rows of the
// wrong shape, empty fields, lone CRs and a garbled numbered row.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsageText =
    "Usage: tolvex-generate --rows N [--seed S] [--damage] -o FILE\n"
    "Writes a data file of N data rows (about 125 bytes each); the same seed gives the same\n"
    "bytes. --damage writes the same rows as a damaged file holds them. FILE \"-\" writes to\n"
    "standard output.\n";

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

// A data row as the instrument writes it: its thirteen fields, Lead, ten values and two flags.
// False, with the row's whole text in `text` instead, for the few rows of the wrong shape that
// even a file without other damage holds.
bool MakeDataRow(Random& random, std::uint64_t index, std::vector<std::string>& fields,
                 std::string& text) {
    fields.clear();
    if (random.PerMille(2)) {
        // Wrong-shape rows seen in damaged files: a cut row, an empty row, a stray note.
        static constexpr const char* kDamaged[] = {"12.5, 1.0, 2.0", "", "restart", ",,,"};
        text = kDamaged[random.Below(4)];
        return false;
    }
    char lead[32];
    std::snprintf(lead, sizeof lead, "%011.3f", static_cast<double>(index) * 0.25);
    fields.emplace_back(lead);
    static constexpr int kDecimals[] = {4, 5, 5, 4, 5, 5, 5, 4, 4, 4};
    for (int decimals : kDecimals) {
        fields.emplace_back();
        AppendValue(fields.back(), random, decimals);
    }
    fields.emplace_back(random.PerMille(500) ? "T" : "F");
    fields.emplace_back(random.PerMille(200) ? "T" : "F");
    return true;
}

void AppendJoined(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += fields[i];
    }
}

// Two numbers run together where the separator between them was lost: 20 to 45 digits with
// one point among them, such as 35486692092320775249849469.59696968762420.
std::string MergedNumber(Random& damage) {
    const int count = 20 + static_cast<int>(damage.Below(26));
    const int integerDigits =
        1 + static_cast<int>(damage.Below(static_cast<std::uint64_t>(count - 1)));
    std::string number = damage.PerMille(150) ? "-" : "";
    AppendDigits(number, damage, integerDigits, integerDigits > 1);
    number += '.';
    AppendDigits(number, damage, count - integerDigits, false);
    return number;
}

// What a damaged file holds between two fields: mostly the comma and its space, now and then
// spaces before the comma, more or none after it.
const char* DamagedSeparator(Random& damage) {
    static constexpr const char* kSpaced[] = {" , ", " ,  ", ",", ",  ", "  , ", " ,"};
    return damage.PerMille(800) ? ", " : kSpaced[damage.Below(std::size(kSpaced))];
}

// A row in the wrong shape, one of the ways damage leaves them (7.5% of rows): fields lost or
// repeated, a semicolon for a comma, the two flags run together, the row cut short, its Lead
// without the leading zeros, or no data at all.
void DamageShape(Random& damage, std::vector<std::string>& fields, std::string& separatorOf2) {
    switch (damage.Below(7)) {
        case 0:  // one to three fields lost
            for (std::uint64_t n = 1 + damage.Below(3); n > 0 && fields.size() > 2; --n) {
                fields.erase(fields.begin() + 1 +
                             static_cast<long>(damage.Below(fields.size() - 1)));
            }
            break;
        case 1:  // a field written twice
        {
            const std::size_t at = 1 + damage.Below(10);
            fields.insert(fields.begin() + static_cast<long>(at), fields[at]);
        } break;
        case 2:  // a semicolon for a comma
            separatorOf2 = damage.PerMille(500) ? "; " : ";";
            break;
        case 3:  // the flags run together
            fields[fields.size() - 2] += fields.back();
            fields.pop_back();
            break;
        case 4:  // cut short
            fields.resize(1 + damage.Below(fields.size() - 1));
            break;
        case 5:  // Lead without its leading zeros: its point comes too early
            fields[0].erase(0, fields[0].find_first_not_of('0'));
            if (fields[0].empty() || fields[0][0] == '.') {
                fields[0] = "0" + fields[0];
            }
            break;
        default: {
            static constexpr const char* kNotData[] = {"", "restart", ",,,", "-- pause --"};
            fields.assign(1, kNotData[damage.Below(std::size(kNotData))]);
            break;
        }
    }
}

void AppendDamagedRow(std::string& out, Random& damage, std::vector<std::string>& fields) {
    for (std::size_t i = 0; i + 2 < fields.size(); ++i) {
        if (damage.PerMille(7)) {
            fields[i] = MergedNumber(damage);
        } else if (i > 0 && damage.PerMille(10)) {
            fields[i].clear();  // an empty field
        }
    }
    // The separator before the field at index 2, when a semicolon takes its comma's place.
    std::string separatorOf2;
    if (damage.PerMille(75)) {
        DamageShape(damage, fields, separatorOf2);
    }
    const std::size_t rowStart = out.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out +=
                i == 2 && !separatorOf2.empty() ? separatorOf2.c_str() : DamagedSeparator(damage);
        }
        out += fields[i];
    }
    if (damage.PerMille(5) && out.size() > rowStart) {
        // A lone CR within the row, which does not end it.
        out.insert(rowStart + damage.Below(out.size() - rowStart), 1, '\r');
    }
}

// A numbered row with a few of its bytes overwritten by noise (never a line end or 0x1A).
void Garble(std::string& row, Random& damage) {
    for (int n = 0; n < 3 && !row.empty(); ++n) {
        char noise;
        do {
            noise = static_cast<char>(damage.Below(256));
        } while (noise == '\n' || noise == '\r' || noise == 0x1A);
        row[damage.Below(row.size())] = noise;
    }
    row = (damage.PerMille(500) ? "#" : "~") + row;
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
    bool damaged = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--rows" && hasValue && ParseCount(argv[i + 1], rows)) {
            haveRows = true;
            ++i;
        } else if (arg == "--seed" && hasValue && ParseCount(argv[i + 1], seed)) {
            ++i;
        } else if (arg == "--damage") {
            damaged = true;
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
    // The damage draws from a stream of its own, so that a damaged file holds the very rows of
    // the file without damage of the same seed, damaged.
    Random damage(seed ^ 0x5DEECE66DULL);
    std::string text =
        "Tolvex TX-400 Run Log, Station 2, Generated\r\n"
        "TX400 SN 40217 v3.2, 2026-03-14, 08:15:02, 21.4, 1013, 17, 0.25, 500, 2.0, 12, 184.55, "
        "operator KL, shift A\r\n"
        "Sample: buffer B7, lot 2231\r\n"
        "Probe: P-12 calibrated 2026-03-01\r\n"
        "Notes: generated\r\n";
    const std::uint64_t garbled = damage.Below(6);
    for (std::uint64_t i = 1; i <= 6; ++i) {
        // Drawn one at a time: the operands of one expression may be evaluated in any order,
        // and compilers for different processors chose differently. This is the order the
        // x86-64 builds took, so files generated before keep their bytes.
        const std::uint64_t count = random.Below(10);
        const std::uint64_t tenths = random.Below(400);
        std::string row = std::to_string(i) + ", " + std::to_string(tenths / 10.0).substr(0, 4) +
                          ", " + std::to_string(count);
        if (damaged && i - 1 == garbled) {
            Garble(row, damage);
        }
        text += row + "\r\n";
    }
    text += "\r\nTime, Ia, Va, Ta, Pa, Ib, Vb, Tb, Pb, Xa, Xb, Valid, Alarm\r\n";
    bool ok = true;
    std::vector<std::string> fields;
    for (std::uint64_t row = 1; row <= rows && ok; ++row) {
        std::string wrongShape;
        if (!MakeDataRow(random, row, fields, wrongShape)) {
            text += wrongShape;
        } else if (damaged) {
            AppendDamagedRow(text, damage, fields);
        } else {
            AppendJoined(text, fields);
        }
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
