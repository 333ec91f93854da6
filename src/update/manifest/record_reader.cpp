#include "update/manifest/record_reader.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <simdjson.h>

#include "update/manifest/record_errors.h"
#include "update/manifest/record_fields.h"

namespace Quill {
namespace {

namespace od = simdjson::ondemand;
using Series = Version::SeriesArray;

// Where a value sits, as a chain on the reader's stack; spelled out (entries[3].Size) only for
// an error.
struct Place {
  const Place* parent = nullptr;
  std::string_view key;  // of a member
  std::size_t index = 0;  // of an element
  bool element = false;

  Place Member(std::string_view name) const { return Place{this, name, 0, false}; }
  Place Element(std::size_t i) const { return Place{this, {}, i, true}; }
};

std::string PathOf(const Place& place) {
  std::vector<const Place*> chain;
  for (const Place* p = &place; p->parent != nullptr; p = p->parent) chain.push_back(p);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->element) {
      path += fmt::format("[{}]", (*it)->index);
    } else {
      if (!path.empty()) path += '.';
      path += (*it)->key;
    }
  }
  return path;
}

[[noreturn]] void Fail(const Place& at, std::string_view message) {
  const std::string path = PathOf(at);
  throw RecordTextError(path.empty() ? std::string(message) : fmt::format("{}: {}", path, message));
}

[[noreturn]] void FailParse(const Place& at, simdjson::error_code code) {
  Fail(at, fmt::format("parse error: {}", simdjson::error_message(code)));
}

template <class T>
T Take(simdjson::simdjson_result<T>&& result, const Place& at) {
  T value;
  if (const simdjson::error_code code = std::move(result).get(value)) FailParse(at, code);
  return value;
}

// A number's text as written, without the white space after it.
std::string_view TokenText(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                            token.back() == '\r')) {
    token.remove_suffix(1);
  }
  return token;
}

std::string_view RawToken(od::value& value, const Place&) { return value.raw_json_token(); }
std::string_view RawToken(od::document& document, const Place& at) {
  return Take(document.raw_json_token(), at);
}

// What a value of the wrong kind holds, for "expected ..., got ..."; a value that is not even
// valid JSON is a parse error instead. `V` is a value or the document (the root).
template <class V>
std::string Describe(V& value, od::json_type type, const Place& at) {
  switch (type) {
    case od::json_type::null:
      return "null";
    case od::json_type::boolean:
      return Take(value.get_bool(), at) ? "true" : "false";
    case od::json_type::number: {
      const std::string_view text = TokenText(RawToken(value, at));
      Take(value.get_double(), at);
      return fmt::format("the number {}", text);
    }
    case od::json_type::string:
      Take(value.get_string(), at);
      return "a string";
    case od::json_type::object:
      return "an object";
    case od::json_type::array:
      return "an array";
  }
  return "an unknown value";
}

// Whether the raw text of a key, up to its closing quote, is `name`. Our names hold no quote
// and no escape, and the padding after the text keeps the comparison inside the buffer.
// A plain loop: the names are short and known when this is inlined, where a call to memcmp
// would cost more than the comparison.
bool RawKeyIs(const char* raw, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (raw[i] != name[i]) return false;
  }
  return raw[name.size()] == '"';
}

// Fills records from their text through their one description of fields (record_fields.h).
class Reader {
 public:
  template <class Record>
  void Root(od::document& document, Record& record) {
    const Place root;
    const od::json_type type = Take(document.type(), root);
    if (type != od::json_type::object) {
      Fail(root, fmt::format("expected an object, got {}", Describe(document, type, root)));
    }
    od::object object = Take(document.get_object(), root);
    Members(object, record, root, 1);
    const char* rest = nullptr;
    if (document.current_location().get(rest) == simdjson::SUCCESS) {
      FailParse(root, simdjson::TRAILING_CONTENT);
    }
  }

 private:
  template <class Record>
  void Members(od::object& object, Record& record, const Place& at, std::size_t depth) {
    for (auto member : object) {
      od::field field = Take(std::move(member), at);
      Member(field, record, at, depth);
    }
  }

  // Members are matched in text order, so a repeated key replaces the earlier value.
  template <class Record>
  void Member(od::field& field, Record& record, const Place& at, std::size_t depth) {
    const char* raw = field.key().raw();
    bool matched = false;
    DescribeFields(record, [&](std::string_view name, auto& member) {
      if (matched || !RawKeyIs(raw, name)) return;
      matched = true;
      Value(field.value(), member, at.Member(name), depth);
    });
    if (matched) return;
    const char* end = raw;
    while (*end != '"' && *end != '\\') ++end;
    std::string_view key(raw, static_cast<std::size_t>(end - raw));
    if (*end == '\\') {
      // Written with escapes: the key is what they spell.
      key = Take(field.unescaped_key(), at);
      DescribeFields(record, [&](std::string_view name, auto& member) {
        if (matched || name != key) return;
        matched = true;
        Value(field.value(), member, at.Member(name), depth);
      });
      if (matched) return;
    }
    Skip(field.value(), at.Member(key), depth + 1);
  }

  // False for null, which leaves the field as if its key were missing.
  static bool Present(od::value& value, od::json_type& type, const Place& at) {
    type = Take(value.type(), at);
    if (type != od::json_type::null) return true;
    if (!Take(value.is_null(), at)) FailParse(at, simdjson::N_ATOM_ERROR);
    return false;
  }

  template <class Int>
  static void Integer(od::value& value, od::json_type type, Int& field, const Place& at) {
    constexpr std::int64_t kMin = std::numeric_limits<Int>::min();
    constexpr std::int64_t kMax = std::numeric_limits<Int>::max();
    std::int64_t number = 0;
    std::string got;
    if (type != od::json_type::number || value.get_int64().get(number) != simdjson::SUCCESS) {
      got = Describe(value, type, at);
    } else if (number < kMin || number > kMax) {
      got = fmt::format("the number {}", number);
    } else {
      field = static_cast<Int>(number);
      return;
    }
    Fail(at, fmt::format("expected an integer from {} to {}, got {}", kMin, kMax, got));
  }

  template <class Int>
    requires std::is_integral_v<Int>
  void Value(od::value& value, Int& field, const Place& at, std::size_t) {
    od::json_type type;
    if (Present(value, type, at)) Integer(value, type, field, at);
  }

  void Value(od::value& value, AssetType& field, const Place& at, std::size_t) {
    od::json_type type;
    if (!Present(value, type, at)) return;
    std::int32_t number = 0;
    Integer(value, type, number, at);
    field = static_cast<AssetType>(number);
  }

  void Value(od::value& value, std::string& field, const Place& at, std::size_t) {
    od::json_type type;
    if (!Present(value, type, at)) return;
    if (type != od::json_type::string) {
      Fail(at, fmt::format("expected a string, got {}", Describe(value, type, at)));
    }
    // Stage one has checked the UTF-8 and the control characters of every string: one without
    // escapes is its own text.
    const std::string_view token = TokenText(value.raw_json_token());
    if (token.size() >= 2 && token.back() == '"' &&
        std::memchr(token.data(), '\\', token.size()) == nullptr) {
      Take(value.get_raw_json_string(), at);
      field.assign(token.data() + 1, token.size() - 2);
    } else {
      field = Take(value.get_string(), at);
    }
  }

  void Value(od::value& value, Version& field, const Place& at, std::size_t depth) {
    od::json_type type;
    if (!Present(value, type, at)) return;
    if (type != od::json_type::object) {
      Fail(at, fmt::format("expected an object, got {}", Describe(value, type, at)));
    }
    od::object object = Take(value.get_object(), at);
    Members(object, field, at, depth + 1);
  }

  void Value(od::value& value, Series& field, const Place& at, std::size_t) {
    od::json_type type;
    if (!Present(value, type, at)) return;
    if (type != od::json_type::array) {
      Fail(at, fmt::format("expected an array, got {}", Describe(value, type, at)));
    }
    od::array array = Take(value.get_array(), at);
    std::size_t count = 0;
    for (auto element : array) {
      const Place place = at.Element(count);
      od::value number = Take(std::move(element), place);
      if (count == field.size()) Fail(place, "expected four numbers, got more");
      Integer(number, Take(number.type(), place), field[count], place);
      ++count;
    }
    if (count != field.size()) Fail(at, fmt::format("expected four numbers, got {}", count));
  }

  template <class Record>
  void Value(od::value& value, std::vector<Record>& list, const Place& at, std::size_t depth) {
    od::json_type type;
    if (!Present(value, type, at)) return;
    if (type != od::json_type::array) {
      Fail(at, fmt::format("expected an array, got {}", Describe(value, type, at)));
    }
    od::array array = Take(value.get_array(), at);
    list.clear();
    std::size_t count = 0;
    for (auto element : array) {
      const Place place = at.Element(count++);
      od::value item = Take(std::move(element), place);
      const od::json_type itemType = Take(item.type(), place);
      if (itemType != od::json_type::object) {
        Fail(place, fmt::format("expected an object, got {}", Describe(item, itemType, place)));
      }
      od::object object = Take(item.get_object(), place);
      Members(object, list.emplace_back(), place, depth + 2);
    }
  }

  // A value that is no field: walked through all the same, so that it is valid JSON and not
  // nested too deep. Errors inside it name the key it came under.
  void Skip(od::value& value, const Place& at, std::size_t depth) {
    switch (Take(value.type(), at)) {
      case od::json_type::object: {
        Deeper(at, depth);
        od::object object = Take(value.get_object(), at);
        for (auto member : object) {
          od::field field = Take(std::move(member), at);
          Take(field.unescaped_key(), at);
          Skip(field.value(), at, depth + 1);
        }
        return;
      }
      case od::json_type::array: {
        Deeper(at, depth);
        od::array array = Take(value.get_array(), at);
        for (auto element : array) {
          od::value item = Take(std::move(element), at);
          Skip(item, at, depth + 1);
        }
        return;
      }
      case od::json_type::string:
        Take(value.get_string(), at);
        return;
      case od::json_type::number:
        Take(value.get_double(), at);
        return;
      case od::json_type::boolean:
        Take(value.get_bool(), at);
        return;
      case od::json_type::null:
        if (!Take(value.is_null(), at)) FailParse(at, simdjson::N_ATOM_ERROR);
        return;
    }
  }

  static void Deeper(const Place& at, std::size_t depth) {
    if (depth > MAX_RECORD_DEPTH) {
      Fail(at, fmt::format("nested deeper than {} levels", MAX_RECORD_DEPTH));
    }
  }
};

template <class Record>
void Read(std::string_view text, Record& record) {
  if (text.size() > MAX_RECORD_TEXT) {
    throw RecordTextError(fmt::format("a text of {} bytes is longer than the limit of {}",
                                      text.size(), MAX_RECORD_TEXT));
  }
  // The parser reads a little past the end of its input.
  const simdjson::padded_string padded(text);
  od::parser parser;
  od::document document = Take(parser.iterate(padded), Place{});
  Reader().Root(document, record);
}

}  // namespace

void ReadRecord(std::string_view text, SRCMain& record) { Read(text, record); }

void ReadRecord(std::string_view text, SRCRevision& record) { Read(text, record); }

}  // namespace Quill
