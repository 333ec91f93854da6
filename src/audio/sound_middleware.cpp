/*
 * Feeds sound assets to the sound library: TakeBytes loads a record, passes its bytes to a
 * callback and unloads it, and both the configuration read in Awake and AddCueSheet go through it.
 */
#include "audio/sound_middleware.h"

#include <fmt/format.h>

#include "engine/audio/sound_library.h"
#include "engine/log/log.h"
#include "engine/object/fields.h"
#include "engine/scene/scene_manager.h"
#include "resources/loader/resource_manager.h"

namespace {

// The record's bytes handed to `take`, the record given back either way; false when there is
// no such record.
template <class Record, class Take>
bool TakeBytes(const std::string& path, Take take) {
  Record* record = Quill::ResourceManager::Load<Record>(path, "", false);
  if (!record) {
    engine::Debug::LogError("SoundMiddleware: cannot load '" + path + "'");
    Quill::ResourceManager::Unload(record);
    return false;
  }
  // The callback has to finish with the bytes before it returns, because the record is unloaded
  // next.
  bool taken = take(record->datas());
  Quill::ResourceManager::Unload(record);
  return taken;
}

}  // namespace

bool SoundMiddleware::AddCueSheet(const std::string& name) {
  // The pattern is a run-time string, hence fmt::runtime; the name "Vocal_01" gives
  // "ACB/Vocal_01.acb".
  return TakeBytes<ACBAsset>(fmt::format(fmt::runtime(CueSheetPath), name), [&](std::span<const std::uint8_t> bytes) {
    return engine::SoundLibrary::RegisterCueSheet(name, bytes);
  });
}

void SoundMiddleware::Awake() {
  live_ = this;
  if (!acfFile.empty()) {
    bool registered = TakeBytes<ACFAsset>(fmt::format(fmt::runtime(ConfigurationPath), acfFile), [](std::span<const std::uint8_t> bytes) {
      return engine::SoundLibrary::RegisterConfiguration(bytes);
    });
    if (!registered) {
      engine::Debug::LogError("SoundMiddleware: set-up failed: no sound configuration '" + acfFile + "'");
      // Ends the set-up before the bus setting and the scene-load mark are applied; `live_` is
      // already set by then. An empty `acfFile` skips this step and goes on.
      return;
    }
  }
  if (!dspBusSetting.empty()) engine::SoundLibrary::AttachDspBusSetting(dspBusSetting);
  if (dontDestroyOnLoad) engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void SoundMiddleware::Transfer(engine::Fields& f) {
  f.Field("acfFile", acfFile);
  f.Field("dspBusSetting", dspBusSetting);
  f.Field("dontDestroyOnLoad", dontDestroyOnLoad);
}
