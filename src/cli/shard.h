#pragma once

#include <cstdint>
#include <string>

namespace tolvex::cli {

// One of N shares of a list of files (--shard K/N), for running one list on N machines or in N
// tasks of a job array: shard K takes the files at positions K, K+N, K+2N... of the list,
// counting from 1, so that the N shards together take every file once, whichever file is large.
// A shard is told by the list's order alone: every task of one list, given the same list, takes
// its own files, and a retry of a task takes the same ones.
struct Shard {
    std::uint64_t index = 1;  // K, from 1
    std::uint64_t count = 1;  // N; 1/1 takes every file

    // Whether the file at `position` of the list (counting from 0) is in this shard.
    bool Takes(std::uint64_t position) const { return position % count == index - 1; }
};

// Reads "K/N" into `shard`; returns an empty string when it is good, else what is wrong with it.
std::string ParseShard(const std::string& text, Shard& shard);

}  // namespace tolvex::cli
