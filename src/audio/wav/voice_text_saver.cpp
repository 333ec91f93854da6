/*
 * Stores texts in a map and their names in a list by age. Both hold the same names, so the front
 * of the list tells which map entry to evict. After Disposed, Save does nothing and TryGet
 * searches an empty map.
 */
#include "audio/wav/voice_text_saver.h"

#include "engine/log/log.h"

VoiceTextSaver::VoiceTextSaver(std::int32_t maxSaveCount) : store_(std::make_shared<Store>(Store{{}, {}, maxSaveCount, false})) {}

void VoiceTextSaver::Save(const std::string& clipName, const std::string& voiceText) {
  Store& s = *store_;
  if (s.disposed) return;
  if (s.map.contains(clipName)) {
    engine::Debug::LogError("VoiceTextSaver--------------------> 语音文字Key重复");
    return;
  }
  // Makes room before adding: at a limit of 2, a third name drops the first. The empty check
  // guards front(), so a limit of 0 still keeps the newest text.
  if (!s.nameList.empty() && static_cast<std::int64_t>(s.nameList.size()) >= s.maxSaveCount) {
    s.map.erase(s.nameList.front());
    s.nameList.pop_front();
  }
  s.nameList.push_back(clipName);
  s.map[clipName] = voiceText;
}

bool VoiceTextSaver::TryGet(const std::string& clipName, std::string& txt) const {
  txt.clear();
  auto it = store_->map.find(clipName);
  if (it == store_->map.end()) return false;
  txt = it->second;
  return true;
}

void VoiceTextSaver::Disposed() {
  store_->nameList.clear();
  store_->map.clear();
  store_->disposed = true;
}
