/*
 * Builds the shared block that players read from the bytes a movie record counts as its own.
 */
#include "resources/video/video_handler.h"

engine::MovieBlock VideoHandler::Pin(const USMAsset& asset) {
  auto counted = asset.Counted();
  if (!counted) return nullptr;
  // A present but empty range gives an empty block, not null.
  return std::make_shared<const std::vector<std::uint8_t>>(counted->begin(), counted->end());
}
