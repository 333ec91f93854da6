#pragma once
// Voice messages: records from the default microphone, keeps recordings longer than the
// minimum in the clip cache, uploads them one at a time in the order of recording, files
// those of kind 4 in the voice folder, fetches messages back (memory, then the voice folder,
// then the file service), plays them and turns them into text.
//
// A clip name is fields separated by "_"; the fourth is the decimal kind. A recording is kept
// under the name given to StopRecord followed by "_" and its length in whole seconds rounded
// half up, and every later request uses that longer name.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/speech/asr.h"
#include "audio/wav/audio_clip_saver.h"
#include "audio/wav/local_audio_saver.h"
#include "audio/wav/voice_text_saver.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "net/upload/up_loading_data.h"

class MicrophoneManager : public engine::Behaviour {
 public:
  using ClipAction = std::function<void(engine::AudioClip*)>;

  // How long StartRecord waits for the device's first sample before it gives up.
  static constexpr int START_WAIT_MS = 1000;

  static inline engine::Ref<MicrophoneManager> Ins;

  engine::Ref<engine::AudioSource> audioSource;
  std::int32_t record_rate = 8000;

  void InitDataFromLua(std::int32_t audiClip_min_times, std::int32_t audioClip_max_count);
  void InitBaiduAip(const std::string& APIKey, const std::string& SecretKey);
  void StartRecord(std::function<void()> callBackAction);
  bool IsRecorded() const { return static_cast<bool>(currentAudioClip); }
  void CancelRecord();
  // Throws std::invalid_argument for a name without an integer fourth field (after the
  // device was stopped; nothing is kept).
  void StopRecord(const std::string& clipName, std::int32_t time, const std::string& token,
                  std::function<void(std::optional<std::string>)> isAllowUpload);
  std::int32_t GetAudioClipLength(const std::string& clipName) const;
  // Throws std::logic_error when the text is not cached and InitBaiduAip has not run.
  void VoiceToText(const std::string& clipName, std::function<void(std::string)> callBackAction);
  void PlayRecord(const std::string& clipName);
  AudioClipSaver* Saver() const { return saver.get(); }

  bool isUploading() const { return isUpLoading; }
  std::size_t queuedUploads() const { return uploadQueue.size(); }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void Transfer(engine::Fields& fields) override;

 private:
  void GetDevices();
  void GetRecord(const std::string& clipName, ClipAction callBackAction);
  engine::Routine GetFileFromNet(std::string clipName, ClipAction callbackAction);
  engine::AudioClip* ProcessAudioClip(engine::AudioClip* clip);
  void PlayRecordWithClip(engine::AudioClip* clip);
  // Whether the wait for the device's first sample ended in time.
  bool AwaitFirstSample();

  std::int32_t record_time = 10;
  std::int32_t audiClip_min_times = 1;
  std::int32_t audioClip_max_count = 15;
  std::unique_ptr<AudioClipSaver> saver;
  std::vector<std::string> list_devicesName;
  engine::Ref<engine::AudioClip> currentAudioClip;
  std::deque<UpLoadingData> uploadQueue;
  bool isUpLoading = false;
  std::string localPath;
  std::unique_ptr<LocalAudioSaver> localAudioSaver;
  std::unique_ptr<VoiceTextSaver> voiceTextSaver;
  std::unique_ptr<Vell::BaiduAip::Speech::Asr> _asr;
  bool devicesListed_ = false;
};
