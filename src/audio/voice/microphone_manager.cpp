/*
 * Carries a voice message from the microphone to the cache, the upload queue and the voice folder,
 * and back to playback or text. StopRecord cuts the recording, names it and queues it; Update
 * sends the queue, with isUpLoading holding back the next entry. GetRecord serves both playing and
 * recognition and stores what it loads in the cache. Awake must run before InitDataFromLua, which
 * builds the stores from localPath, and InitBaiduAip before any text that is not cached is asked
 * for.
 */
#include "audio/voice/microphone_manager.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "audio/voice/clip_name.h"
#include "audio/wav/wav_util.h"
#include "core/path/fern_path.h"
#include "engine/audio/microphone.h"
#include "engine/log/log.h"
#include "engine/object/fields.h"
#include "net/upload/server_file_manager.h"

namespace {

constexpr const char* kWriteFailed = "MicrophoneManager---------------> 文件写入失败";

// Gives seconds from 0 up to but not including 1; the generator is static, so it is seeded once.
double RandomDelay() {
  static std::mt19937 random{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

}  // namespace

void MicrophoneManager::Awake() {
  Ins = this;
  localPath = FernPath::Persistent();
}

// The device list is read on the first enable only; while it is empty, starting, stopping and
// cancelling return at once.
void MicrophoneManager::OnEnable() {
  if (devicesListed_) return;
  devicesListed_ = true;
  GetDevices();
}

void MicrophoneManager::GetDevices() {
  list_devicesName = engine::Microphone::devices();
  if (list_devicesName.empty()) engine::Debug::LogError("no mic devices");
}

// A repeated call changes the limits held here but keeps the existing stores, which stay at the
// capacity they were built with.
void MicrophoneManager::InitDataFromLua(std::int32_t audiClip_min_times, std::int32_t audioClip_max_count) {
  this->audiClip_min_times = audiClip_min_times;
  this->audioClip_max_count = audioClip_max_count;
  if (!saver) saver = std::make_unique<AudioClipSaver>(audioClip_max_count);
  if (!localAudioSaver) {
    localAudioSaver = std::make_unique<LocalAudioSaver>(localPath);
    // The store never makes its folder; without it no voice file could ever be kept.
    std::error_code ec;
    std::filesystem::create_directories(localAudioSaver->savePath(), ec);
  }
  if (!voiceTextSaver) voiceTextSaver = std::make_unique<VoiceTextSaver>(audioClip_max_count);
}

void MicrophoneManager::InitBaiduAip(const std::string& APIKey, const std::string& SecretKey) {
  _asr = std::make_unique<Vell::BaiduAip::Speech::Asr>(APIKey, SecretKey);
}

// Blocks the calling thread, polling every 2 ms, and gives up early if the device stops recording.
bool MicrophoneManager::AwaitFirstSample() {
  // The device starts on its own threads; the main thread waits for it, but not for ever.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_WAIT_MS);
  while (engine::Microphone::GetPosition("") < 1) {
    if (!engine::Microphone::IsRecording("") || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The callback runs before the wait for the first sample, so it also runs when the device then
// delivers nothing and the recording is dropped.
void MicrophoneManager::StartRecord(std::function<void()> callBackAction) {
  if (list_devicesName.empty()) return;
  engine::Microphone::End("");
  currentAudioClip = engine::Microphone::Start("", false, record_time, record_rate);
  if (callBackAction) callBackAction();
  if (!currentAudioClip || !AwaitFirstSample()) {
    engine::Debug::LogError("MicrophoneManager---------------> the microphone delivered nothing within " +
                            std::to_string(START_WAIT_MS) + " ms; nothing is recorded");
    engine::Microphone::End("");
    // Clearing the reference along with the clip makes IsRecorded false again.
    if (engine::AudioClip* clip = currentAudioClip.get()) engine::Object::Destroy(clip);
    currentAudioClip = nullptr;
    return;
  }
  engine::Debug::Log("start record.");
}

void MicrophoneManager::CancelRecord() {
  if (list_devicesName.empty() || !engine::Microphone::IsRecording("")) return;
  engine::Microphone::End("");
  if (engine::AudioClip* clip = currentAudioClip.get()) engine::Object::Destroy(clip);
  currentAudioClip = nullptr;
  engine::Debug::Log("cancel record.");
}

// Takes over the recording buffer and returns a copy cut to what was recorded, or null when there
// is nothing. The buffer is destroyed in both cases, so the caller must replace its reference with
// the result.
engine::AudioClip* MicrophoneManager::ProcessAudioClip(engine::AudioClip* clip) {
  if (!clip) return nullptr;
  const int position = engine::Microphone::GetPosition("");
  engine::AudioClip* cut = nullptr;
  if (position >= 1) {
    // The position counts samples per channel: 2.5 seconds of mono at 8000 Hz is position 20000
    // and 20000 floats, in stereo 40000 floats.
    std::vector<float> data(static_cast<std::size_t>(position) * static_cast<std::size_t>(clip->channels()));
    clip->GetData(data, 0);
    cut = engine::AudioClip::Create(clip->name(), position, clip->channels(), clip->frequency());
    if (cut) cut->SetData(data, 0);
  }
  // The recording buffer is ours alone; the cut copy replaces it.
  engine::Object::Destroy(clip);
  return cut;
}

// The callback gets nullopt at once for a recording that is too short; for a queued one it gets
// the stored name later, when the upload calls back.
void MicrophoneManager::StopRecord(const std::string& clipName, std::int32_t time, const std::string& token,
                                   std::function<void(std::optional<std::string>)> isAllowUpload) {
  if (list_devicesName.empty() || !engine::Microphone::IsRecording("")) return;
  // The cut must come before End, because it asks the running device for its position.
  currentAudioClip = ProcessAudioClip(currentAudioClip.get());
  engine::Microphone::End("");
  engine::AudioClip* clip = currentAudioClip.get();
  // The length must exceed the minimum: with a minimum of 1, exactly 1.0 second is refused.
  if (!clip || !(clip->length() > static_cast<float>(audiClip_min_times))) {
    if (clip) engine::Object::Destroy(clip);
    currentAudioClip = nullptr;
    if (isAllowUpload) isAllowUpload(std::nullopt);
    return;
  }
  // The name is checked after the length, so a short recording with a bad name gets nullopt and no
  // exception.
  const std::optional<std::int32_t> kind = voice::ClipKind(clipName);
  if (!kind) {
    engine::Object::Destroy(clip);
    currentAudioClip = nullptr;
    throw std::invalid_argument("MicrophoneManager.StopRecord: the clip name \"" + clipName +
                                "\" needs at least four fields separated by \"_\", the fourth an integer");
  }
  // "a_b_c_4" with 2.5 seconds becomes "a_b_c_4_3". The length goes at the end so that the kind
  // stays the fourth field.
  const std::string stored = clipName + "_" + std::to_string(static_cast<long long>(std::floor(clip->length() + 0.5)));
  if (saver) saver->AddAudioClip(stored, clip);
  std::uint32_t length = 0;
  Bytes bytes = WavUtil::GetWav(clip, length, false);
  if (!bytes.empty()) {
    std::function<void(std::string)> done;
    if (isAllowUpload) done = [isAllowUpload](std::string name) { isAllowUpload(std::move(name)); };
    // The bytes are copied into the queue, not moved, because the voice folder write below still
    // needs them.
    uploadQueue.emplace_back(stored, time, token, bytes, std::move(done));
    // Only the reference is dropped; the clip itself may now be in the cache and must not be
    // destroyed.
    currentAudioClip = nullptr;
  }
  if (*kind == 4 && (!localAudioSaver || !localAudioSaver->ByteToFile(stored, bytes))) engine::Debug::LogError(kWriteFailed);
}

// Starts at most one upload per call, and none while another is running.
void MicrophoneManager::Update() {
  if (isUpLoading || uploadQueue.empty()) return;
  UpLoadingData record = std::move(uploadQueue.front());
  uploadQueue.pop_front();
  // Set before the call, so that a callback run inside UploadFile is not overwritten afterwards.
  isUpLoading = true;
  // The upload may outlast this manager, so the callback goes through a Ref and checks it before
  // clearing the flag.
  engine::Ref<MicrophoneManager> self(this);
  ServerFileManager::Ins()->UploadFile(record.ClipName, record.Bytes, record.time, record.token,
                                       [self, name = record.ClipName, callBack = std::move(record.CallBack)] {
                                         if (callBack) callBack(name);
                                         if (MicrophoneManager* manager = self.get()) manager->isUpLoading = false;
                                       });
}

// Looks in the memory cache only and gives 0 for a clip not there. The length is cut, not rounded:
// 2.7 seconds gives 2, though the stored name ends in 3.
std::int32_t MicrophoneManager::GetAudioClipLength(const std::string& clipName) const {
  const engine::AudioClip* clip = saver ? saver->GetAudioClip(clipName) : nullptr;
  return clip ? static_cast<std::int32_t>(clip->length()) : 0;
}

// The callback runs before this returns when the clip is in memory or in the voice folder, and
// later when it must be downloaded. It can get null if the bytes do not decode.
void MicrophoneManager::GetRecord(const std::string& clipName, ClipAction callBackAction) {
  engine::AudioClip* clip = saver ? saver->GetAudioClip(clipName) : nullptr;
  if (!clip) {
    if (!localAudioSaver || !localAudioSaver->IsExsitAudioFile(clipName)) {
      StartCoroutine(GetFileFromNet(clipName, std::move(callBackAction)));
      return;
    }
    engine::Debug::Log("MicrophoneManager---------------> 本地读取");
    if (std::optional<Bytes> bytes = localAudioSaver->FileToBytes(clipName)) clip = WavUtil::ToAudioClip(*bytes, 0, "wav");
    if (clip && saver) saver->AddAudioClip(clipName, clip);
  }
  if (callBackAction) callBackAction(clip);
}

// The name and callback are taken by value because the routine uses them after it has been
// suspended.
engine::Routine MicrophoneManager::GetFileFromNet(std::string clipName, ClipAction callbackAction) {
  co_await engine::WaitForSeconds(RandomDelay());
  // The outer pointer is a slot shared by the download callback and the wait below; the inner one
  // stays null until the answer comes.
  auto answer = std::make_shared<std::shared_ptr<engine::WebRequest>>();
  ServerFileManager::Ins()->GetFile(clipName, [answer](std::shared_ptr<engine::WebRequest> request) { *answer = std::move(request); });
  auto answered = engine::WaitUntil([answer] { return *answer != nullptr; });
  co_await answered;
  engine::Debug::Log("MicrophoneManager---------------> 网络下载");
  const engine::WebRequest& request = **answer;
  if (request.result() != engine::WebResult::Success || request.data().empty()) co_return;
  const std::optional<std::int32_t> kind = voice::ClipKind(clipName);
  // A name without a valid kind compares unequal to 4, so its clip is decoded and cached but not
  // written to the folder.
  if (kind == 4 && (!localAudioSaver || !localAudioSaver->ByteToFile(clipName, request.data()))) {
    engine::Debug::LogError(kWriteFailed);
    co_return;
  }
  engine::AudioClip* clip = WavUtil::ToAudioClip(request.data(), 0, "wav");
  if (clip && saver) saver->AddAudioClip(clipName, clip);
  if (callbackAction) callbackAction(clip);
}

void MicrophoneManager::PlayRecord(const std::string& clipName) {
  GetRecord(clipName, [this](engine::AudioClip* clip) { PlayRecordWithClip(clip); });
}

// A null clip or a missing source leaves current playback alone; otherwise the new clip replaces
// the one playing.
void MicrophoneManager::PlayRecordWithClip(engine::AudioClip* clip) {
  engine::AudioSource* source = audioSource.get();
  if (!clip || !source) return;
  if (source->isPlaying()) {
    source->Stop();
    source->clip = nullptr;
  }
  source->clip = clip;
  source->Play();
}

// Answers from the text cache if it can; otherwise it fetches the clip, converts it to 16-bit PCM
// and has it recognised.
void MicrophoneManager::VoiceToText(const std::string& clipName, std::function<void(std::string)> callBackAction) {
  std::string text;
  if (voiceTextSaver && voiceTextSaver->TryGet(clipName, text)) {
    if (callBackAction) callBackAction(text);
    return;
  }
  // Checked before GetRecord, so a missing setup throws to the caller and not from a callback
  // after a download.
  if (!_asr) throw std::logic_error("MicrophoneManager.VoiceToText: call InitBaiduAip first");
  GetRecord(clipName, [this, clipName, callBackAction](engine::AudioClip* clip) {
    if (!clip) {
      engine::Debug::LogError("MicrophoneManager.VoiceToText: \"" + clipName + "\" is no readable voice message; nothing to recognise");
      return;
    }
    Bytes pcm = Vell::BaiduAip::Speech::Asr::ConvertAudioClipToPCM16(clip);
    StartCoroutine(_asr->Recognize(std::move(pcm), [this, clipName, callBackAction](Vell::BaiduAip::Speech::AsrResponse response) {
      // An empty result is passed on as "" but not cached, so a later call asks the service again.
      if (response.result.empty()) {
        if (callBackAction) callBackAction("");
        return;
      }
      // Only the first entry of the result is kept and reported.
      if (voiceTextSaver) voiceTextSaver->Save(clipName, response.result.front());
      if (callBackAction) callBackAction(response.result.front());
    }));
  });
}

// Uploads still queued are dropped. Ins is cleared only if it still points here, since another
// manager's Awake may have taken it over.
void MicrophoneManager::OnDestroy() {
  if (saver) saver->Disposed();
  if (voiceTextSaver) voiceTextSaver->Disposed();
  saver.reset();
  voiceTextSaver.reset();
  localAudioSaver.reset();
  uploadQueue.clear();
  if (Ins.get() == this) Ins = nullptr;
}

// The length minimum and cache size are not transferred; they come from InitDataFromLua.
void MicrophoneManager::Transfer(engine::Fields& fields) {
  fields.Field("audioSource", audioSource);
  fields.Field("record_rate", record_rate);
}
