#pragma once
// A script as stored in the "code" bundle: a record with one field, `bytes`, the text.
#include <string_view>

#include "engine/asset/record_asset.h"

class LuaAsset : public engine::RecordAsset {
 public:
  static constexpr const char* kTypeTag = "LuaAsset";

  using RecordAsset::RecordAsset;
  // The script text; empty when the record has no `bytes` field.
  std::string_view bytes() const;
};
