#pragma once
// A text or raw file stored as it was packed: the bytes, and the same bytes read as UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  static constexpr std::string_view kTypeTag = "TextAsset";

  TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}

  // The bytes unchanged (no byte-order mark removed, no line ends changed).
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
