/*
 * Turns UTF-8 into code points and those into styled characters. ParseRichText decodes the whole
 * string, then walks it with a Parser whose stack holds the styles of the open tags; each
 * character takes the style on top. At a '<' it gathers the tag's text and lets Apply decide: an
 * accepted tag changes the stack or sets a quad's box and is flagged as markup, a refused one
 * stays ordinary text.
 */
#include "engine/text/rich_text.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The match is exact and case-sensitive, so "Red" finds nothing and its tag is shown as text.
std::optional<Color> NamedColor(std::string_view name) {
  static const std::pair<std::string_view, Color> names[] = {
      {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
      {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"lime", {0, 1, 0, 1}}, {"clear", {0, 0, 0, 0}},
  };
  for (const auto& [n, c] : names)
    if (n == name) return c;
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
  // Quotes are stripped only as a matching pair; a lone quote stays and makes the value fail
  // below.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return std::nullopt;
  if (v[0] != '#') return NamedColor(v);
  v.remove_prefix(1);
  if (v.size() != 6 && v.size() != 8) return std::nullopt;
  // Alpha starts at 1 for the six-digit form. "#ff8000" gives 1, 128/255 (about 0.502), 0 and 1.
  float parts[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); i += 2) {
    int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<float> ParseNumber(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  float out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole value must be a number, so "12px" fails. Writing !(out >= 0) also refuses NaN, for
  // which every ordering test is false; the upper limit refuses infinity.
  if (ec != std::errc() || end != v.data() + v.size() || !(out >= 0) || out > 1e5f) return std::nullopt;
  return out;
}

struct Quad {
  float size, width = 1, height = 1;
};

// `size=30 width=1 /` after "quad"; the size defaults to the current one.
std::optional<Quad> ParseQuad(std::string_view attrs, float current) {
  // Width and height are factors of the size and are multiplied in by the caller, so the
  // attributes may come in any order.
  Quad q{current};
  while (!attrs.empty()) {
    std::size_t start = attrs.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    attrs.remove_prefix(start);
    if (attrs == "/") break;
    std::size_t end = attrs.find(' ');
    std::string_view pair = attrs.substr(0, end);
    attrs = end == std::string_view::npos ? std::string_view{} : attrs.substr(end);
    // Lets the closing slash touch the last attribute: "width=2/" reads as "width=2".
    if (!pair.empty() && pair.back() == '/') pair.remove_suffix(1);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = pair.substr(0, eq);
    // Other attributes (a material, texture coordinates) name what draws the box: not layout.
    if (key != "size" && key != "width" && key != "height") continue;
    auto value = ParseNumber(pair.substr(eq + 1));
    if (!value) return std::nullopt;
    (key == "size" ? q.size : key == "width" ? q.width : q.height) = *value;
  }
  return q;
}

class Parser {
 public:
  // The base style sits at the bottom with no name, so styles_ holds one entry more than names_.
  Parser(const TextStyle& base, std::vector<StyledChar>& out) : out_(out) { styles_.push_back(base); }

  // The tag's text between '<' and '>' (ASCII only); applied and true when it is one.
  bool Apply(std::string_view tag, std::size_t firstChar) {
    // A copy of the current style: each opening tag changes one field and inherits the others, so
    // a size inside bold stays bold.
    TextStyle top = styles_.back();
    if (tag == "b" || tag == "i") {
      (tag == "b" ? top.bold : top.italic) = true;
      return Push(tag, top);
    }
    if (tag.starts_with("color=")) {
      auto c = ParseColor(tag.substr(6));
      if (!c) return false;
      top.color = *c;
      return Push("color", top);
    }
    if (tag.starts_with("size=")) {
      auto s = ParseNumber(tag.substr(5));
      if (!s) return false;
      top.size = *s;
      return Push("size", top);
    }
    if (tag.starts_with("quad ") || tag == "quad" || tag == "quad/") {
      auto q = ParseQuad(tag.substr(std::min<std::size_t>(4, tag.size())), top.size);
      if (!q) return false;
      // A quad pushes no style because it has no closing tag. With size 20 and width 1.5 the box
      // is 30 wide and 20 high. The entry at firstChar must already exist.
      out_[firstChar].quadWidth = q->size * q->width;
      out_[firstChar].quadHeight = q->size * q->height;
      out_[firstChar].size = q->size;
      return true;
    }
    if (tag.starts_with('/')) {
      std::string_view name = tag.substr(1);
      // Searches from the innermost open tag outwards, so with two colours open the later one
      // closes first. The style of names_[i] is styles_[i + 1], hence the extra 1 below; the base
      // is never erased.
      for (std::size_t i = names_.size(); i-- > 0;)
        if (names_[i] == name) {
          names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
          styles_.erase(styles_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
          return true;
        }
    }
    return false;
  }
  const TextStyle& style() const { return styles_.back(); }

 private:
  bool Push(std::string_view name, const TextStyle& style) {
    names_.emplace_back(name);
    styles_.push_back(style);
    return true;
  }
  std::vector<StyledChar>& out_;
  std::vector<TextStyle> styles_;
  std::vector<std::string> names_;
};

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 0xC3 has one, 0xE4 two. A stray continuation byte
    // gives -1 and fails.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    // A sequence cut off by the end of the string fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // ok is tested first because extra may be -1, which must not index kMin. Bytes C3 A9 give 0xE9
    // and pass; C0 AF gives 0x2F, below 0x80, and fails.
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      // Skips one byte only, so a valid character right after a broken lead byte is still read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

void ParseRichText(std::string_view utf8, bool richText, const TextStyle& base, std::vector<StyledChar>& out) {
  // Keeps its capacity between calls on a thread, which saves an allocation for each text.
  thread_local std::vector<char32_t> codes;
  codes.clear();
  DecodeUtf8(utf8, codes);
  out.clear();
  out.reserve(codes.size());
  Parser parser(base, out);
  std::string tag;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const TextStyle& s = parser.style();
    out.push_back({codes[i], s.size, s.color, s.bold, s.italic});
    if (!richText || codes[i] != '<') continue;
    // The tag runs to the next '>' with no '<' or line break before it.
    std::size_t end = i + 1;
    tag.clear();
    // Stopping at non-ASCII code points keeps the cast to char lossless.
    while (end < codes.size() && codes[end] != '>' && codes[end] != '<' && codes[end] != '\n' && codes[end] < 0x80)
      tag.push_back(static_cast<char>(codes[end++]));
    // The '<' is already in the output as plain text; the scan goes on with the character after
    // it.
    if (end >= codes.size() || codes[end] != '>') continue;
    // Apply writes a quad's box into this entry, so the '<' has to be appended before the call.
    std::size_t first = out.size() - 1;
    if (!parser.Apply(tag, first)) continue;
    out[first].markup = true;
    for (std::size_t k = i + 1; k <= end; ++k) {
      // Copies the '<' with its markup flag, but clears the box so that a quad is counted once.
      StyledChar c = out[first];
      c.code = codes[k];
      c.quadWidth = c.quadHeight = 0;
      out.push_back(c);
    }
    // The loop's own increment then steps past the '>'.
    i = end;
  }
}

}  // namespace engine
