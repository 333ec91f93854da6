/*
 * Expands a composite format in one pass from left to right. FormatComposite builds a Parser for a
 * single call, and Run repeats Next, which copies a literal character, folds a doubled brace or
 * hands over to Item for one argument. The steps share the cursor at_. When Next returns false the
 * reason is in error_, and Run returns that in place of the partly built text.
 */
#include "core/log/composite_format.h"

#include <fmt/format.h>

namespace Quill {
namespace {

constexpr int kLimit = 1000000;

// Counts without decoding: continuation bytes are skipped and each lead byte counts one unit, or
// two from 0xF0 up. A two-byte "é" gives 1, a four-byte emoji gives 2.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;  // a four-byte sequence is a pair
  }
  return units;
}

class Parser {
 public:
  Parser(std::string_view format, const std::vector<std::string>& arguments)
      : format_(format), arguments_(arguments) {}

  CompositeResult Run() {
    std::string out;
    while (at_ < format_.size()) {
      if (!Next(out)) return {false, std::move(error_)};
    }
    return {true, std::move(out)};
  }

 private:
  bool Take(char c) {
    if (at_ < format_.size() && format_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void SkipSpaces() {
    while (Take(' ')) {
    }
  }
  // The cap is tested after every digit, so value stays below ten million and cannot overflow an
  // int. Finding no digit also gives false.
  bool Number(int& value) {
    const std::size_t start = at_;
    value = 0;
    while (at_ < format_.size() && format_[at_] >= '0' && format_[at_] <= '9') {
      value = value * 10 + (format_[at_++] - '0');
      if (value >= kLimit) return false;
    }
    return at_ > start;
  }
  // Returns false so that callers can record the reason and fail in one statement; the position is
  // where the cursor stands now, past anything already taken.
  bool Error(std::string_view reason) {
    error_ = fmt::format("{} at position {}", reason, at_);
    return false;
  }

  bool Next(std::string& out) {
    const char c = format_[at_++];
    if (c == '}') {
      if (!Take('}')) return Error("'}' without a matching '{'");
      out += '}';
    } else if (c != '{') {
      out += c;
    } else if (Take('{')) {
      out += '{';
    } else {
      return Item(out);
    }
    return true;
  }

  // After the opening "{": index, optional alignment, optional format string, "}".
  bool Item(std::string& out) {
    int index = 0;
    if (!Number(index)) return Error("a format item needs an argument index below 1000000");
    SkipSpaces();
    int width = 0;
    bool left = false;
    if (Take(',')) {
      SkipSpaces();
      left = Take('-');
      if (!Number(width)) return Error("an alignment needs a number below 1000000");
      SkipSpaces();
    }
    if (Take(':')) {
      while (at_ < format_.size() && format_[at_] != '}') {
        if (format_[at_] == '{') return Error("'{' inside a format string");
        ++at_;
      }
    }
    if (!Take('}')) return Error("a format item is not closed by '}'");
    // Checked only once the item is closed, so a syntax error is reported ahead of an index out of
    // range.
    if (static_cast<std::size_t>(index) >= arguments_.size()) {
      return Error(fmt::format("index {} is not below the number of arguments ({})", index,
                               arguments_.size()));
    }
    const std::string& value = arguments_[index];
    const std::size_t length = Utf16Length(value);
    // The width is a minimum and never cuts: "{0,5}" with "abc" pads 2, with "abcdefg" 0.
    // Comparing first keeps the unsigned subtraction from wrapping.
    const std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
    if (!left) out.append(pad, ' ');
    out += value;
    if (left) out.append(pad, ' ');
    return true;
  }

  std::string_view format_;
  // Held by reference, so the list must outlive the parser; the temporary in FormatComposite meets
  // this.
  const std::vector<std::string>& arguments_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

CompositeResult FormatComposite(std::string_view format, const std::vector<std::string>& arguments) {
  return Parser(format, arguments).Run();
}

}  // namespace Quill
