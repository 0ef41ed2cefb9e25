#include "held_text.h"

#include <algorithm>
#include <cstring>

#include "strops.h"

namespace tolvex {
namespace {

// A run shorter than this is kept as text: its count would save nothing.
constexpr std::uint64_t kShortestRun = 32;

}  // namespace

void HeldText::Append(std::string_view bytes) {
    for (char c : bytes) {
        AppendByte(c);
    }
}

// The byte appended last is always the last segment's run, of one byte at least: a run that a
// different byte ends becomes text when it is short, or stays a run before a new segment.
void HeldText::AppendByte(char c) {
    if (segments_.empty()) {
        segments_.push_back({{}, c, 1});
        return;
    }
    Segment& last = segments_.back();
    if (last.byte == c) {
        ++last.count;
    } else if (last.count < kShortestRun) {
        last.text.append(last.count, last.byte);
        last.byte = c;
        last.count = 1;
    } else {
        segments_.push_back({{}, c, 1});
    }
}

void HeldText::DropTrailingBlanks() {
    while (!segments_.empty()) {
        Segment& last = segments_.back();
        if (last.count > 0 && !IsBlank(last.byte)) {
            return;
        }
        last.count = 0;
        while (!last.text.empty() && IsBlank(last.text.back())) {
            last.text.pop_back();
        }
        if (!last.text.empty()) {
            // What is held ends with its text now: it becomes the run that ends it.
            last.byte = last.text.back();
            last.count = 1;
            last.text.pop_back();
            return;
        }
        segments_.pop_back();
    }
}

void HeldText::WriteTo(TextSink& out) {
    char run[4096];
    for (const Segment& segment : segments_) {
        out.Write(segment.text);
        std::memset(run, segment.byte, sizeof run);
        for (std::uint64_t left = segment.count; left > 0;) {
            const std::uint64_t n = std::min<std::uint64_t>(left, sizeof run);
            out.Write(std::string_view(run, n));
            left -= n;
        }
    }
    segments_.clear();
}

}  // namespace tolvex
