/*
 * Reads a record's bytes and their count from its named fields and registers the record classes
 * under their type tags. Counted combines the two fields and is the checked way to get at the
 * content.
 */
#include "resources/records/data_record.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/type_name.h"

std::span<const std::uint8_t> DataRecord::datas() const {
  const std::vector<std::uint8_t>* bytes = Bytes("datas");
  return bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
}

std::int32_t DataRecord::num() const { return Int("num").value_or(0); }

std::optional<std::span<const std::uint8_t>> DataRecord::Counted() const {
  std::span<const std::uint8_t> bytes = datas();
  std::int32_t count = num();
  // With 4 bytes stored, a count of 3 gives the first 3, while 5 or -1 is logged and gives
  // nothing. A count of 0, also the result of a missing field, passes and gives an empty span.
  if (count < 0 || static_cast<std::size_t>(count) > bytes.size()) {
    engine::Debug::LogError(fmt::format("{} '{}' counts {} bytes of {}", engine::FullTypeName(typeid(*this)), name(), count, bytes.size()));
    return std::nullopt;
  }
  return bytes.first(static_cast<std::size_t>(count));
}

namespace {
const engine::RecordTypeRegistration<USMAsset> usm(USMAsset::kTypeTag);
const engine::RecordTypeRegistration<BinaryAsset> binary(BinaryAsset::kTypeTag);
const engine::RecordTypeRegistration<ACBAsset> acb(ACBAsset::kTypeTag);
const engine::RecordTypeRegistration<ACFAsset> acf(ACFAsset::kTypeTag);
const engine::RecordTypeRegistration<AWBAsset> awb(AWBAsset::kTypeTag);
}  // namespace
