/*
 * Steps an atomic counter from a per-process seed, scrambles the result and writes its 64 bits as
 * hex into a fixed template, so threads may call it without a lock.
 */
#include "temporary_name.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace tolvex::platform {
namespace {

// SplitMix64's finaliser: consecutive inputs give unrelated outputs.
std::uint64_t Mixed(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t ProcessSeed() {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // The clock alone still differs between runs.
    }
    return seed;
}

}  // namespace

std::string TemporaryName() {
    static const std::uint64_t seed = ProcessSeed();
    static std::atomic<std::uint64_t> counter{0};
    // The multiplier is odd and each step of Mixed can be undone, so one process repeats no value
    // until the counter wraps at 2^64.
    std::uint64_t value = Mixed(seed + 0x9E3779B97F4A7C15ull * ++counter);
    std::string name = ".tolvex-0000000000000000.tmp";
    // Fills indices 23 down to 8, lowest digit first: a value ending in 0x2f puts f at 23 and 2 at
    // 22.
    for (std::size_t i = 8 + 16; i > 8; --i, value >>= 4) {
        name[i - 1] = "0123456789abcdef"[value & 15];
    }
    return name;
}

}  // namespace tolvex::platform
