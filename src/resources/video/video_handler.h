#pragma once
// A cached movie: its record, holding one loader reference, and a pin, a copy of its counted
// bytes that keeps one address for as long as any player holds it. The copy outlives the
// record, so a player never reads a block the loader or the registry has since freed.
#include "engine/movie/movie_player.h"
#include "engine/object/ref.h"
#include "resources/records/data_record.h"

class VideoHandler {
 public:
  engine::Ref<USMAsset> asset;
  engine::MovieBlock handler;

  // Null when the record's count does not fit its bytes (logged).
  static engine::MovieBlock Pin(const USMAsset& asset);
};
