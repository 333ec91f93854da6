#pragma once
// A data asset made of named fields, each a 32-bit integer or a block of bytes: the stored form
// of the host's records (scripts, movies, binary data). The host derives its record classes from
// this one and registers each under its type tag with `RecordTypeRegistration`.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/asset/asset_types.h"

namespace engine {

class RecordAsset : public Asset {
 public:
  using Value = std::variant<std::int32_t, std::vector<std::uint8_t>>;
  struct Field {
    std::string name;
    Value value;
  };
  static constexpr std::size_t kMaxFields = 256;
  static constexpr std::size_t kMaxFieldNameLength = 64;

  RecordAsset(std::string name, std::vector<Field> fields) : Asset(std::move(name)), fields_(std::move(fields)) {}

  const std::vector<Field>& fields() const { return fields_; }
  // Null when the record has no such field or it holds an integer.
  const std::vector<std::uint8_t>* Bytes(std::string_view field) const;
  // Nothing when the record has no such field or it holds bytes.
  std::optional<std::int32_t> Int(std::string_view field) const;

  // The payload of a record; nothing, with a logged error, for an empty, long or repeated field
  // name or too many fields.
  static std::optional<std::vector<std::uint8_t>> Encode(const std::vector<Field>& fields);
  // Any thread; nothing, with a reason in `error`, for a payload that is not a record.
  static std::optional<std::vector<Field>> Decode(std::span<const std::uint8_t> payload, std::string& error);

 private:
  const Value* Find(std::string_view field) const;
  std::vector<Field> fields_;
};

// The decoder that makes a `T` (constructible from a name and the fields) out of a record payload.
AssetDecoder RecordDecoder(std::function<Asset*(AssetStore&, std::string, std::vector<RecordAsset::Field>)> make);

// A payload stored as `tag` reads as the record class `T`, registered when the program starts:
//   const RecordTypeRegistration<LuaAsset> luaAsset(LuaAsset::kTypeTag);
template <class T>
struct RecordTypeRegistration : AssetTypeRegistration<T> {
  explicit RecordTypeRegistration(std::string_view tag)
      : AssetTypeRegistration<T>(tag, RecordDecoder([](AssetStore& store, std::string name, std::vector<RecordAsset::Field> fields) {
                                   return store.Create<T>(std::move(name), std::move(fields));
                                 })) {}
};

}  // namespace engine
