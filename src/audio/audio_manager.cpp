/*
 * Routes cues to sound sources chosen by cue-sheet name: music sheets share the one source that
 * Awake adds, while another sheet gets a source of its own on first use and keeps it for later
 * calls. `sources` holds them together and serves pause and stop; the voice and effect maps hold
 * the same sources again, so that a volume change reaches one group. Awake has to run before
 * anything plays, since it makes the voice pool and the music source. Completion actions wait in
 * `overActions` by sheet name until Update sees a voice end or StopVoiceImmidietly cuts it.
 */
#include "audio/audio_manager.h"

#include <vector>

#include "audio/sound_middleware.h"
#include "engine/audio/sound_library.h"
#include "engine/log/log.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "resources/loader/resource_manager.h"

namespace {

using engine::SoundSource;

// The manager's voice pool: 32 voices of up to 3 channels at up to 96 kHz, streaming.
constexpr int kVoices = 32;
constexpr int kChannels = 3;
constexpr int kMaxRate = 96000;

std::vector<std::string> Names(const Quill::OrderedDict<AudioManager::Source>& map) {
  std::vector<std::string> names;
  for (const auto& entry : map) names.push_back(entry.first);
  return names;
}

}  // namespace

void AudioManager::Online(const std::string& modFullName) {
  engine::ObjectTemplate* prefab = Quill::ResourceManager::LoadPrefab(modFullName);
  if (!prefab) {
    engine::Debug::LogError("AudioManager: no template '" + modFullName + "' to place");
    return;
  }
  engine::GameObject* copy = engine::Instantiate(*prefab);
  if (!copy) return;
  copy->transform()->SetPosition({0, 0, 0});
  copy->transform()->SetRotation(engine::Quaternion::identity());
}

void AudioManager::Awake() {
  engine::SceneManager::DontDestroyOnLoad(gameObject());
  inst = this;
  SoundSource* music = gameObject()->AddComponent<SoundSource>();
  music->loop = true;
  music->use3dPositioning = false;
  atomSourceMusic = music;
  engine::StandardVoicePoolConfig config;
  config.numVoices = kVoices;
  config.maxChannels = kChannels;
  config.maxSamplingRate = kMaxRate;
  config.streamingFlag = true;
  config.identifier = audioId;
  // The pool is registered under `audioId` before a source is pointed at that id; AddAtomSource
  // later gives the same id to the sources it makes.
  timeStretch = engine::SoundLibrary::CreateStandardVoicePool(config);
  if (timeStretch) timeStretch->AttachTimeStretch();
  music->SetVoicePoolId(audioId);
  // Filed under "BGM" so that Pause and Stop reach the music by name, whichever "BGM_*" sheet it
  // is playing.
  sources.Insert(MusicKey, music);
}

void AudioManager::OnEnable() {
  // Enabling can happen repeatedly; the flag keeps the analyzer request to the first time.
  if (analyzerAsked_) return;
  analyzerAsked_ = true;
  engine::SoundLibrary::SetBusAnalyzer(true);
}

bool AudioManager::Play(const std::string& atomName, const std::string& cueName, std::function<void()> overAction) {
  if (!engine::SoundLibrary::IsCueSheetRegistered(atomName) && !SoundMiddleware::AddCueSheet(atomName)) {
    engine::Debug::LogError("AudioManager: cannot play '" + cueName + "' of '" + atomName + "': the cue sheet is not registered");
    return false;
  }
  // The underscore counts: "BGM_Town" goes to the shared music source, "Vocal_01" gets a source of
  // its own. An action passed along with music is not kept.
  if (atomName.starts_with(MusicPrefix)) {
    PlayMusic(atomName, cueName);
    return true;
  }
  Source* found = sources.Find(atomName);
  SoundSource* source = found ? found->get() : AddAtomSource(atomName);
  if (!source) return false;
  source->cueName = cueName;
  source->Play();
  if (overAction) {
    // One action is held per sheet: a new one replaces the old, which is then not run.
    if (auto* held = overActions.Find(atomName)) {
      *held = std::move(overAction);
    } else {
      overActions.Insert(atomName, std::move(overAction));
    }
  }
  return true;
}

void AudioManager::PlayMusic(const std::string& atomName, const std::string& cueName) {
  SoundSource* music = atomSourceMusic.get();
  if (!music) return;
  // Asking for the cue that is already playing leaves it running instead of starting it over.
  if (music->cueSheet == atomName && music->cueName == cueName && music->status() == SoundSource::Status::Playing) return;
  music->cueName = cueName;
  music->cueSheet = atomName;
  // The earlier playback is stopped by its id before the new id overwrites it.
  if (playbackBGM) engine::SoundLibrary::StopPlayback(*playbackBGM);
  playbackBGM = music->Play();
}

SoundSource* AudioManager::AddAtomSource(const std::string& name) {
  SoundSource* source = gameObject()->AddComponent<SoundSource>();
  source->loop = false;
  source->use3dPositioning = false;
  source->cueSheet = name;
  source->SetVoicePoolId(audioId);
  if (name.starts_with(VoicePrefix)) {
    // SetVoiceVolume and SetSFXVolume reach only sources that exist, so a new one starts from the
    // volume remembered in the field.
    source->SetVolume(voiceVolume);
    atomSourceVoices.Insert(name, source);
  } else {
    source->SetVolume(sfxVolume);
    atomSourceSEs.Insert(name, source);
  }
  sources.Insert(name, source);
  return source;
}

void AudioManager::Pause(const std::string& atomName, bool pause) {
  if (Source* source = sources.Find(atomName); source && *source) (*source)->Pause(pause);
}

void AudioManager::Stop(const std::string& atomName) {
  if (Source* source = sources.Find(atomName); source && *source) (*source)->Stop();
}

void AudioManager::StopAll() {
  for (auto& [name, source] : sources)
    if (name != MusicKey && name != UISheet && source) source->Stop();
}

void AudioManager::SetBGMVolume(float volume) {
  bgmVolume = volume;
  if (atomSourceMusic) atomSourceMusic->SetVolume(volume);
}

void AudioManager::SetVoiceVolume(float volume) {
  voiceVolume = volume;
  for (auto& [name, source] : atomSourceVoices)
    if (source) source->SetVolume(volume);
}

void AudioManager::SetSFXVolume(float volume) {
  sfxVolume = volume;
  for (auto& [name, source] : atomSourceSEs)
    if (source) source->SetVolume(volume);
}

void AudioManager::RunAction(const std::string& name) {
  std::function<void()>* held = overActions.Find(name);
  if (!held || !*held) return;
  // The entry is emptied before the call: the action may play the same sheet with a new action,
  // which clearing afterwards would wipe. `held` is not used after the call, since the action may
  // also add entries to the map.
  std::function<void()> action = std::move(*held);
  *held = nullptr;
  action();
}

void AudioManager::StopVoiceImmidietly() {
  // Works on a copy of the names, as an action may add a sheet; a sheet added that way is not in
  // the copy and keeps playing.
  for (const std::string& name : Names(atomSourceVoices)) {
    if (Source* source = atomSourceVoices.Find(name); source && *source) (*source)->Stop();
    RunAction(name);
  }
}

void AudioManager::Update() {
  // Names first: an action may play a new voice cue sheet, which adds to the map.
  for (const std::string& name : Names(atomSourceVoices)) {
    std::function<void()>* held = overActions.Find(name);
    Source* source = atomSourceVoices.Find(name);
    // RunAction empties the entry, so a source that still reports PlayEnd in the next frame does
    // not run its action twice.
    if (held && *held && source && *source && (*source)->status() == SoundSource::Status::PlayEnd) RunAction(name);
  }
}

void AudioManager::ClearParent() {
  gameObject()->SetParent(nullptr);
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void AudioManager::Clear() {
  // Drops the actions without running them; the entries stay and Play refills them.
  for (auto& [name, action] : overActions) action = nullptr;
}

void AudioManager::OnDestroy() {
  // Only the registered manager clears `inst`, so destroying an older one leaves its successor
  // reachable.
  if (inst.get() == this) inst.reset();
}

void AudioManager::Transfer(engine::Fields& f) {
  // Documents hold whole numbers as 64 bits; an identifier outside 32 bits is refused.
  std::int64_t id = audioId;
  f.Field("audioId", id);
  // 4294967295 is accepted; 4294967296 or -1 leaves `audioId` as it was.
  if (f.reading() && id >= 0 && id <= 0xFFFFFFFFll) audioId = static_cast<std::uint32_t>(id);
}
