#pragma once

#include <string_view>

namespace tolvex {

// Where text streamed through the engine goes: the copy's writer.
class TextSink {
  public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view text) = 0;
};

}  // namespace tolvex
