#pragma once

#include <string_view>

#include "held_text.h"
#include "text_sink.h"

namespace tolvex {

// The info line (the file's second line) rewritten as it streams through, in pieces of any
// size: its first four tokens joined by single spaces, then its eleven comma-ended fields with
// the 6th and the 11th replaced by 0 and 0.00, then the rest with its blanks trimmed.
//
// A field's text goes where it stood when a comma ends it, and after all eleven fields when the
// line ends first: it is held until one or the other is known, and so are the blanks at the end
// of the rest. Held text costs its size, but a run of one byte (a zero-filled tail) costs nearly
// nothing (HeldText).
class InfoLineRewriter {
  public:
    explicit InfoLineRewriter(TextSink& out) : out_(out) {}
    void Take(std::string_view piece);
    // The line has ended: writes what is held and the fields it did not reach.
    void Finish();

  private:
    enum class Phase { Tokens, Fields, Rest };
    enum class Step { DropCommas, DropBlanks, Collect };

    std::size_t TakeTokenBytes(std::string_view piece);
    std::size_t TakeFieldBytes(std::string_view piece);
    std::size_t TakeRestBytes(std::string_view piece);
    void EndToken();
    void EndField();

    TextSink& out_;
    Phase phase_ = Phase::Tokens;
    Step step_ = Step::DropCommas;
    int token_ = 0;         // 0 to 3
    int field_ = 1;         // 1 to 11
    bool skipOne_ = false;  // the byte that ended the fourth token is passed over
    HeldText held_;
};

}  // namespace tolvex
