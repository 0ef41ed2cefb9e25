#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tolvex::cli {

// A set of names held as 64-bit hashes, 8 bytes a name however long it is: for a batch's
// hundreds of thousands of files. Two names may share a hash, one chance in about 2^64 for a
// pair, so what a set says is used only where a rare false "yes" costs a closer look or a
// record kept twice, never a file. Names are added, then the set is sealed and only asked.
class NameSet {
  public:
    static std::uint64_t HashOf(std::string_view name) {
        return std::hash<std::string_view>{}(name);
    }

    void Add(std::string_view name) { AddHash(HashOf(name)); }
    void AddHash(std::uint64_t hash) { hashes_.push_back(hash); }
    // Ready to be asked, from any thread.
    void Seal() { std::sort(hashes_.begin(), hashes_.end()); }

    bool Contains(std::string_view name) const { return ContainsHash(HashOf(name)); }
    bool ContainsHash(std::uint64_t hash) const {
        return std::binary_search(hashes_.begin(), hashes_.end(), hash);
    }
    // Once sealed: the hashes in order, each as often as it was added.
    const std::vector<std::uint64_t>& Hashes() const { return hashes_; }

  private:
    std::vector<std::uint64_t> hashes_;
};

}  // namespace tolvex::cli
