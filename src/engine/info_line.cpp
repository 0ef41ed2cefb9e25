#include "info_line.h"

#include "strops.h"

namespace tolvex {
namespace {

constexpr int kTokens = 4;
constexpr int kInfoFields = 11;
constexpr int kZeroedCountField = 6;
constexpr int kZeroedAmountField = 11;

const char* TokenSeparator(int token) {
    return token < kTokens - 1 ? " " : ", ";
}

// What stands in for a field: its own text, or the zero that replaces it.
const char* Replacement(int field) {
    return field == kZeroedCountField ? "0" : field == kZeroedAmountField ? "0.00" : nullptr;
}

}  // namespace

void InfoLineRewriter::Take(std::string_view piece) {
    while (!piece.empty()) {
        std::size_t taken = 0;
        switch (phase_) {
            case Phase::Tokens:
                taken = TakeTokenBytes(piece);
                break;
            case Phase::Fields:
                taken = TakeFieldBytes(piece);
                break;
            case Phase::Rest:
                taken = TakeRestBytes(piece);
                break;
        }
        piece.remove_prefix(taken);
    }
}

// A token as CutToken takes it: the commas before it dropped, then the blanks, then every byte
// up to a blank or a comma, which stays for the next token. The byte that ends the fourth token
// is passed over before the fields.
std::size_t InfoLineRewriter::TakeTokenBytes(std::string_view piece) {
    if (skipOne_) {
        skipOne_ = false;
        phase_ = Phase::Fields;
        step_ = Step::DropBlanks;
        return 1;
    }
    const char c = piece.front();
    if (step_ == Step::DropCommas) {
        if (c == ',') {
            return 1;
        }
        step_ = Step::DropBlanks;
    }
    if (step_ == Step::DropBlanks) {
        if (IsBlank(c)) {
            return 1;
        }
        step_ = Step::Collect;
    }
    std::size_t n = 0;
    while (n < piece.size() && !IsBlank(piece[n]) && piece[n] != ',') {
        ++n;
    }
    out_.Write(piece.substr(0, n));
    if (n < piece.size()) {
        EndToken();
    }
    return n;
}

void InfoLineRewriter::EndToken() {
    out_.Write(TokenSeparator(token_));
    step_ = Step::DropCommas;
    if (++token_ == kTokens) {
        skipOne_ = true;
    }
}

// A field as CutInfoField takes it: its leading blanks dropped, then every byte up to a comma,
// held until the comma comes (or the line ends).
std::size_t InfoLineRewriter::TakeFieldBytes(std::string_view piece) {
    if (step_ == Step::DropBlanks) {
        if (IsBlank(piece.front())) {
            return 1;
        }
        step_ = Step::Collect;
    }
    const std::size_t comma = piece.find(',');
    if (comma == std::string_view::npos) {
        held_.Append(piece);
        return piece.size();
    }
    held_.Append(piece.substr(0, comma));
    EndField();
    return comma + 1;
}

void InfoLineRewriter::EndField() {
    if (const char* zero = Replacement(field_)) {
        held_ = HeldText();
        out_.Write(zero);
    } else {
        held_.WriteTo(out_);
    }
    out_.Write(", ");
    step_ = Step::DropBlanks;
    if (++field_ > kInfoFields) {
        phase_ = Phase::Rest;
    }
}

// The rest, without its leading blanks; its trailing blanks are held until a byte that is not
// blank shows that they are not trailing.
std::size_t InfoLineRewriter::TakeRestBytes(std::string_view piece) {
    if (step_ == Step::DropBlanks) {
        if (IsBlank(piece.front())) {
            return 1;
        }
        step_ = Step::Collect;
    }
    std::size_t lastText = piece.size();
    while (lastText > 0 && IsBlank(piece[lastText - 1])) {
        --lastText;
    }
    if (lastText > 0) {
        held_.WriteTo(out_);
        out_.Write(piece.substr(0, lastText));
    }
    held_.Append(piece.substr(lastText));
    return piece.size();
}

// The line ended: the tokens and fields not reached are empty (their separators and zeros are
// still written), and a field that no comma ended becomes the rest, after the eleven fields.
void InfoLineRewriter::Finish() {
    if (phase_ == Phase::Tokens) {
        for (; token_ < kTokens; ++token_) {
            out_.Write(TokenSeparator(token_));
        }
        phase_ = Phase::Fields;
    }
    if (phase_ == Phase::Fields) {
        for (int field = field_; field <= kInfoFields; ++field) {
            const char* zero = Replacement(field);
            out_.Write(zero != nullptr ? zero : "");
            out_.Write(", ");
        }
    }
    held_.DropTrailingBlanks();
    held_.WriteTo(out_);
}

}  // namespace tolvex
