// AudioManager as scripts see it. Its maps read as tables by cue-sheet name; `overActions`
// tells which cue sheets hold an action.
#include "audio/audio_manager.h"
#include "engine/lua/bind.h"

namespace {

using M = AudioManager;

// Builds a new table on each read, so a script that changes it does not change the manager. The
// result is sorted by name rather than kept in the order of the source map, and it carries plain
// pointers that do not own their sources.
std::map<std::string, engine::SoundSource*> Table(const Quill::OrderedDict<M::Source>& map) {
  std::map<std::string, engine::SoundSource*> table;
  for (const auto& [name, source] : map) table[name] = source.get();
  return table;
}

// A namespace-scope constant, so the class is registered during static initialisation, without a
// call from elsewhere. The properties have getters only; volumes change through the Set methods.
// Play is bound twice because a member pointer does not carry its default argument: the lambda
// serves the two-argument call, `&M::Play` the one with an action.
const engine::lua::Registration<M, engine::Behaviour> audioManager("AudioManager", [](engine::lua::ClassBuilder<M>& cls) {
  cls.StaticProperty("Instance", [] { return M::Instance(); })
      .StaticProperty("inst", [] { return M::Instance(); })
      .Static("Online", &M::Online)
      .Property("timeStretch", [](const M& m) { return m.timeStretch.get(); })
      .Property("atomSourceMusic", [](const M& m) { return m.atomSourceMusic.get(); })
      .Property("atomSourceVoices", [](const M& m) { return Table(m.atomSourceVoices); })
      .Property("atomSourceSEs", [](const M& m) { return Table(m.atomSourceSEs); })
      .Property("sources", [](const M& m) { return Table(m.sources); })
      .Property("overActions", [](const M& m) {
        std::map<std::string, bool> held;
        // An entry emptied by RunAction or Clear still appears here, as false.
        for (const auto& [name, action] : m.overActions) held[name] = static_cast<bool>(action);
        return held;
      })
      .Property("playbackBGM", [](const M& m) { return m.playbackBGM; })
      .Property("bgmVolume", [](const M& m) { return m.bgmVolume; })
      .Property("voiceVolume", [](const M& m) { return m.voiceVolume; })
      .Property("sfxVolume", [](const M& m) { return m.sfxVolume; })
      .Method("Play", [](M& m, const std::string& atom, const std::string& cue) { return m.Play(atom, cue); })
      .Method("Play", &M::Play)
      .Method("Pause", &M::Pause)
      .Method("Stop", &M::Stop)
      .Method("StopAll", &M::StopAll)
      .Method("SetBGMVolume", &M::SetBGMVolume)
      .Method("SetVoiceVolume", &M::SetVoiceVolume)
      .Method("SetSFXVolume", &M::SetSFXVolume)
      .Method("StopVoiceImmidietly", &M::StopVoiceImmidietly)
      .Method("ChangeSpeed", &M::ChangeSpeed)
      .Method("ClearParent", &M::ClearParent)
      .Method("Clear", &M::Clear);
});

}  // namespace
