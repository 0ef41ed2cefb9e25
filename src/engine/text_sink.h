#pragma once

#include <string>
#include <string_view>

namespace tolvex {

// Where text streamed through the engine goes: the copy's writer, or a string.
class TextSink {
  public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view text) = 0;
};

class StringSink final : public TextSink {
  public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view text) override { text_ += text; }

  private:
    std::string& text_;
};

}  // namespace tolvex
