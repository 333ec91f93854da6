#pragma once
// The records that carry a file's bytes through bundles: `datas`, the bytes, and `num`, how
// many of them count. Each kind is its own class, registered under its own type tag, so that a
// load asks for the kind it means.
#include <cstdint>
#include <span>

#include "engine/asset/record_asset.h"

class DataRecord : public engine::RecordAsset {
 public:
  using RecordAsset::RecordAsset;
  // Empty when the record has no `datas` field.
  std::span<const std::uint8_t> datas() const;
  // 0 when the record has no `num` field.
  std::int32_t num() const;
  // The first `num` bytes of `datas`; nothing, with a logged error, when `num` is negative or
  // larger than `datas`.
  std::optional<std::span<const std::uint8_t>> Counted() const;
};

// A movie in the movie middleware's container (".usm"); its decoding is the platform's.
class USMAsset final : public DataRecord {
 public:
  static constexpr const char* kTypeTag = "USMAsset";
  using DataRecord::DataRecord;
};

class BinaryAsset final : public DataRecord {
 public:
  static constexpr const char* kTypeTag = "BinaryAsset";
  using DataRecord::DataRecord;
};

// The sound middleware's cue sheet (".acb").
class ACBAsset final : public DataRecord {
 public:
  static constexpr const char* kTypeTag = "ACBAsset";
  using DataRecord::DataRecord;
};

// The sound middleware's configuration (".acf").
class ACFAsset final : public DataRecord {
 public:
  static constexpr const char* kTypeTag = "ACFAsset";
  using DataRecord::DataRecord;
};

// A wave bank of the sound middleware (".awb").
class AWBAsset final : public DataRecord {
 public:
  static constexpr const char* kTypeTag = "AWBAsset";
  using DataRecord::DataRecord;
};
