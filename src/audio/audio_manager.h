#pragma once
// The one place through which the game plays music, voice lines and sound effects. It lives on
// a scene object of its own that survives scene loads, with one source for music (under "BGM")
// and one per further cue sheet: "BGM_*" sheets are music, "Vocal*" voice, the rest effects,
// each with its own volume. A voice line's completion action runs in the first frame its
// source reports PlayEnd.
//
// StopAll stops every source but the music ("BGM") and the UI sounds ("UI"): a script calls it
// to cut voices and effects when the scene it watches changes, while the music it chose and
// the click of the button that asked go on. Stop("BGM") ends the music.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/audio/voice_pool.h"
#include "engine/loop/behaviour.h"
#include "resources/ordered_dict.h"

class AudioManager : public engine::Behaviour {
 public:
  using Source = engine::Ref<engine::SoundSource>;

  static inline const std::string MusicKey = "BGM";
  static inline const std::string MusicPrefix = "BGM_";
  static inline const std::string VoicePrefix = "Vocal";
  static inline const std::string UISheet = "UI";

  // Places a copy of the template `modFullName` at the world origin; its component sets the
  // manager up.
  static void Online(const std::string& modFullName);
  static AudioManager* Instance() { return inst.get(); }

  engine::Ref<engine::VoicePool> timeStretch;
  std::uint32_t audioId = 1;
  Source atomSourceMusic;
  Quill::OrderedDict<Source> atomSourceVoices;
  Quill::OrderedDict<Source> atomSourceSEs;
  Quill::OrderedDict<Source> sources;
  Quill::OrderedDict<std::function<void()>> overActions;
  static inline engine::Ref<AudioManager> inst;
  std::optional<std::uint32_t> playbackBGM;
  float bgmVolume = 1.0f;
  float voiceVolume = 1.0f;
  float sfxVolume = 1.0f;

  // False, logged, when the cue sheet cannot be registered: nothing plays then.
  bool Play(const std::string& atomName, const std::string& cueName, std::function<void()> overAction = {});
  void Pause(const std::string& atomName, bool pause);
  void Stop(const std::string& atomName);
  void StopAll();
  void SetBGMVolume(float volume);
  void SetVoiceVolume(float volume);
  void SetSFXVolume(float volume);
  void StopVoiceImmidietly();
  // The speed is not changed: the value is accepted and kept nowhere.
  void ChangeSpeed(float speedRate) {}
  void ClearParent();
  void Clear();

  void Transfer(engine::Fields& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::SoundSource* AddAtomSource(const std::string& name);
  void PlayMusic(const std::string& atomName, const std::string& cueName);
  // Takes the action held for `name` out of its entry (which stays, empty) and runs it.
  void RunAction(const std::string& name);

  bool analyzerAsked_ = false;
};
