#pragma once

#include <cstdint>
#include <optional>

// How much of the machine the process may use: the cores it was given, and how many files it
// may hold open at once.
namespace tolvex::platform {

// The cores the process may run on: its CPU affinity (`taskset`, a batch scheduler's CPU set),
// which may be fewer than the machine has; at least 1.
unsigned UsableCores();

// How many files the process may hold open at once, after raising its own limit as far as it
// may (the soft limit up to the hard one, as `ulimit -n` could); nothing where the system sets
// no such limit.
std::optional<std::uint64_t> RaiseOpenFileLimit();

}  // namespace tolvex::platform
