#include "update/manifest/record_reader.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "update/manifest/record_errors.h"
#include "update/manifest/record_fields.h"

namespace Quill {
namespace {

using Json = nlohmann::json;
using Series = Version::SeriesArray;
using Entries = std::vector<SRCEntry>;
using Items = std::vector<SRCRevision::Item>;

// Where the value of the member being read goes; monostate for a key that is not a field.
using Slot = std::variant<std::monostate, std::int32_t*, std::uint32_t*, AssetType*, std::string*,
                          Version*, Series*, Entries*, Items*>;

struct AnyField {
  template <class T>
  void operator()(std::string_view, T&) const {}
};
template <class R>
concept Described = requires(R& record) { DescribeFields(record, AnyField{}); };

// The member a key names, through the record's one description; monostate when none.
template <Described Record>
Slot Bind(Record& record, std::string_view key) {
  Slot slot;
  DescribeFields(record, [&](std::string_view name, auto& field) {
    if (slot.index() == 0 && name == key) slot = &field;
  });
  return slot;
}

struct Skipped {};
struct SeriesFill {
  Series* series;
};

// What an open object or array fills.
using Target = std::variant<Skipped, SRCMain*, SRCEntry*, SRCRevision*, SRCRevision::Item*,
                            Version*, SeriesFill, Entries*, Items*>;

struct Frame {
  explicit Frame(Target opened) : target(opened) {}

  Target target;
  Slot slot;              // objects: the member being read
  std::string key;        // objects: its key, for error messages
  std::size_t count = 0;  // arrays: elements opened so far
};

struct Float {
  std::string_view text;
};
// One scalar of the text.
using Scalar = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, Float, std::string*>;

std::string Describe(const Scalar& value) {
  struct {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return fmt::format("the number {}", i); }
    std::string operator()(std::uint64_t u) const { return fmt::format("the number {}", u); }
    std::string operator()(Float f) const { return fmt::format("the number {}", f.text); }
    std::string operator()(std::string*) const { return "a string"; }
  } describe;
  return std::visit(describe, value);
}

// What a field holds, for error messages.
std::string_view Wanted(const Slot& slot) {
  return std::visit(
      [](auto field) -> std::string_view {
        using Field = decltype(field);
        if constexpr (std::is_same_v<Field, std::string*>)
          return "a string";
        else if constexpr (std::is_same_v<Field, Version*>)
          return "an object";
        else if constexpr (std::is_same_v<Field, Series*> || std::is_same_v<Field, Entries*> ||
                           std::is_same_v<Field, Items*>)
          return "an array";
        else
          return "an integer";
      },
      slot);
}

enum class Container { Object, Array };

std::string Describe(Container container) {
  return container == Container::Object ? "an object" : "an array";
}

class RecordSax final : public nlohmann::json_sax<Json> {
 public:
  explicit RecordSax(Target root) : root_(root) { frames_.reserve(8); }

  const std::string& error() const { return error_; }

  bool null() override { return Value(nullptr); }
  bool boolean(bool value) override { return Value(value); }
  bool number_integer(number_integer_t value) override { return Value(std::int64_t{value}); }
  bool number_unsigned(number_unsigned_t value) override { return Value(std::uint64_t{value}); }
  bool number_float(number_float_t, const string_t& text) override { return Value(Float{text}); }
  bool string(string_t& value) override { return Value(&value); }
  bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }

  bool start_object(std::size_t) override { return Open(Container::Object); }
  bool start_array(std::size_t) override { return Open(Container::Array); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& frame = frames_.back();
    frame.slot = std::visit(
        [&](auto target) -> Slot {
          if constexpr (std::is_pointer_v<decltype(target)>) {
            if constexpr (requires { Bind(*target, key); }) return Bind(*target, key);
          }
          return {};
        },
        frame.target);
    frame.key = key;
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    error_ = error.what();
    return false;
  }

 private:
  bool Fail(const std::string& message) {
    const std::string path = Path();
    error_ = path.empty() ? message : path + ": " + message;
    return false;
  }

  bool Expected(std::string_view wanted, const std::string& got) {
    return Fail(fmt::format("expected {}, got {}", wanted, got));
  }

  // The member or element being read, as entries[3].Size.
  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (std::holds_alternative<Skipped>(frame.target)) break;
      if (std::holds_alternative<SeriesFill>(frame.target) ||
          std::holds_alternative<Entries*>(frame.target) ||
          std::holds_alternative<Items*>(frame.target)) {
        path += fmt::format("[{}]", frame.count == 0 ? 0 : frame.count - 1);
      } else if (!frame.key.empty()) {
        if (!path.empty()) path += '.';
        path += frame.key;
      }
    }
    return path;
  }

  template <typename Int>
  bool StoreInteger(const Scalar& value, Int& field) {
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    if (const auto* i = std::get_if<std::int64_t>(&value);
        i && *i >= std::int64_t{kMin} && *i <= std::int64_t{kMax}) {
      field = static_cast<Int>(*i);
      return true;
    }
    if (const auto* u = std::get_if<std::uint64_t>(&value); u && *u <= std::uint64_t{kMax}) {
      field = static_cast<Int>(*u);
      return true;
    }
    return Expected(fmt::format("an integer from {} to {}", kMin, kMax), Describe(value));
  }

  bool Store(Slot slot, const Scalar& value) {
    if (std::holds_alternative<std::monostate>(slot)) return true;
    if (std::holds_alternative<std::nullptr_t>(value)) return true;  // as if the key were missing
    if (auto* field = std::get_if<std::int32_t*>(&slot)) return StoreInteger(value, **field);
    if (auto* field = std::get_if<std::uint32_t*>(&slot)) return StoreInteger(value, **field);
    if (auto* field = std::get_if<AssetType*>(&slot)) {
      std::int32_t number = 0;
      if (!StoreInteger(value, number)) return false;
      **field = static_cast<AssetType>(number);
      return true;
    }
    if (auto* field = std::get_if<std::string*>(&slot)) {
      std::string* const* text = std::get_if<std::string*>(&value);
      if (text == nullptr) return Expected("a string", Describe(value));
      **field = std::move(**text);
      return true;
    }
    return Expected(Wanted(slot), Describe(value));
  }

  bool Value(const Scalar& value) {
    if (frames_.empty()) return Expected("an object", Describe(value));
    Frame& frame = frames_.back();
    if (std::holds_alternative<Skipped>(frame.target)) return true;
    if (auto* fill = std::get_if<SeriesFill>(&frame.target)) {
      ++frame.count;
      if (frame.count > fill->series->size()) return Fail("expected four numbers, got more");
      return StoreInteger(value, (*fill->series)[frame.count - 1]);
    }
    if (std::holds_alternative<Entries*>(frame.target) ||
        std::holds_alternative<Items*>(frame.target)) {
      ++frame.count;
      return Expected("an object", Describe(value));
    }
    return Store(frame.slot, value);
  }

  bool Open(Container container) {
    if (frames_.size() >= MAX_RECORD_DEPTH) {
      return Fail(fmt::format("nested deeper than {} levels", MAX_RECORD_DEPTH));
    }
    if (frames_.empty()) {
      if (container != Container::Object) return Expected("an object", Describe(container));
      frames_.push_back(Frame{root_});
      return true;
    }
    const std::optional<Target> child = Child(frames_.back(), container);
    if (!child) return false;
    frames_.push_back(Frame{*child});
    return true;
  }

  // The target of a container opened inside `parent`; nothing after a failure.
  std::optional<Target> Child(Frame& parent, Container container) {
    const bool isObject = container == Container::Object;
    if (std::holds_alternative<Skipped>(parent.target)) return Target{Skipped{}};
    if (std::holds_alternative<SeriesFill>(parent.target)) {
      ++parent.count;
      Expected("an integer", Describe(container));
      return std::nullopt;
    }
    if (auto* list = std::get_if<Entries*>(&parent.target))
      return Element(parent, **list, isObject);
    if (auto* list = std::get_if<Items*>(&parent.target)) return Element(parent, **list, isObject);

    const Slot& slot = parent.slot;
    if (std::holds_alternative<std::monostate>(slot)) return Target{Skipped{}};
    if (auto* version = std::get_if<Version*>(&slot); version && isObject) return Target{*version};
    if (auto* series = std::get_if<Series*>(&slot); series && !isObject) {
      return Target{SeriesFill{*series}};
    }
    // A repeated key replaces the list, as it replaces any other value.
    if (auto* list = std::get_if<Entries*>(&slot); list && !isObject) {
      (*list)->clear();
      return Target{*list};
    }
    if (auto* list = std::get_if<Items*>(&slot); list && !isObject) {
      (*list)->clear();
      return Target{*list};
    }
    Expected(Wanted(slot), Describe(container));
    return std::nullopt;
  }

  template <typename Record>
  std::optional<Target> Element(Frame& parent, std::vector<Record>& list, bool isObject) {
    ++parent.count;
    if (!isObject) {
      Expected("an object", "an array");
      return std::nullopt;
    }
    return Target{&list.emplace_back()};
  }

  bool Close() {
    const Frame& frame = frames_.back();
    if (const auto* fill = std::get_if<SeriesFill>(&frame.target)) {
      if (frame.count != fill->series->size()) {
        frames_.pop_back();
        return Fail(fmt::format("expected four numbers, got {}", frame.count));
      }
    }
    frames_.pop_back();
    return true;
  }

  Target root_;
  std::vector<Frame> frames_;
  std::string error_;
};

void Read(std::string_view text, Target root) {
  if (text.size() > MAX_RECORD_TEXT) {
    throw RecordTextError(fmt::format("a text of {} bytes is longer than the limit of {}",
                                      text.size(), MAX_RECORD_TEXT));
  }
  RecordSax sax(root);
  if (!Json::sax_parse(text.data(), text.data() + text.size(), &sax)) {
    throw RecordTextError(sax.error());
  }
}

}  // namespace

void ReadRecord(std::string_view text, SRCMain& record) { Read(text, &record); }

void ReadRecord(std::string_view text, SRCRevision& record) { Read(text, &record); }

}  // namespace Quill
