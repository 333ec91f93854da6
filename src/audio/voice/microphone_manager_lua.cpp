// MicrophoneManager as scripts see it: reached through MicrophoneManager.Ins; audioSource and
// record_rate are its saved fields. isAllowUpload gets the stored name, or nil when the
// recording was too short.
#include <optional>

#include "audio/voice/microphone_manager.h"
#include "engine/lua/bind.h"

namespace {

using M = MicrophoneManager;

const engine::lua::Registration<M, engine::Behaviour> microphoneManager("MicrophoneManager", [](engine::lua::ClassBuilder<M>& cls) {
  cls.StaticProperty("Ins", [] { return M::Ins.get(); })
      .Property("Saver", [](const M& m) { return m.Saver() ? std::optional<AudioClipSaver>(*m.Saver()) : std::nullopt; })
      .Method("InitDataFromLua", &M::InitDataFromLua)
      .Method("InitBaiduAip", &M::InitBaiduAip)
      .Method("StartRecord", &M::StartRecord)
      .Method("IsRecorded", &M::IsRecorded)
      .Method("CancelRecord", &M::CancelRecord)
      .Method("StopRecord", &M::StopRecord)
      .Method("GetAudioClipLength", &M::GetAudioClipLength)
      .Method("VoiceToText", &M::VoiceToText)
      .Method("PlayRecord", &M::PlayRecord);
});

}  // namespace
