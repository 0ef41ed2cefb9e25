#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_sink.h"

namespace tolvex {

// Bytes held back until it is known where they go. A long run of one byte is kept as the byte
// and its count, so that holding a field of a million NULs, or the blanks at the end of a line
// until it is known whether anything follows them, takes a few bytes; other text takes its
// own size.
class HeldText {
  public:
    void Append(std::string_view bytes);
    // Drops the blanks (bytes 0 to 32) at the end of what is held.
    void DropTrailingBlanks();
    // Writes out what is held and holds nothing more.
    void WriteTo(TextSink& out);
    bool Empty() const { return segments_.empty(); }

  private:
    // Its text, then `count` times `byte`.
    struct Segment {
        std::string text;
        char byte = 0;
        std::uint64_t count = 0;
    };
    void AppendByte(char c);

    std::vector<Segment> segments_;
};

}  // namespace tolvex
