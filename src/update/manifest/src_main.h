#pragma once
// The manifest of one resource version ("src.json"): its version and its files, the base files
// needed before the game starts and the extra package fetched in the background.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/version/version.h"
#include "update/manifest/asset_type.h"
#include "update/manifest/src_entry.h"

struct SRCMain {
  // When this record object was made; kept in memory only, never written or read.
  std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
  AssetType assetType = AssetType::NoTarget;
  Version version;
  std::string description;
  std::string tag;
  std::vector<SRCEntry> entries;
  std::vector<SRCEntry> extras;

  // Compact JSON with the fields in declaration order, without `date`.
  std::string ToText() const;
  // Nothing for an empty text; throws RecordTextError for anything that is not a manifest.
  // Missing keys keep the fresh values, unknown keys are skipped.
  static std::optional<SRCMain> FromText(std::string_view text);
};
