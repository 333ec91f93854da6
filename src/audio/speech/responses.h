#pragma once
// The speech service's answers, read from its JSON by field name. Fields the answer lacks keep
// their defaults; an answer that is not a JSON object of these fields is an error record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/object/ref.h"

namespace Vell::BaiduAip::Speech {

struct TokenResponse {
  std::string access_token;
};

struct AsrResponse {
  std::int32_t err_no = 0;
  std::string err_msg;
  std::string sn;
  std::vector<std::string> result;
};

struct TtsResponse {
  std::int32_t err_no = 0;
  std::string err_msg;
  std::string sn;
  std::int32_t idx = 0;
  engine::Ref<engine::AudioClip> clip;
  bool Success() const { return err_no == 0; }
};

// The record, or nothing with `error` set to why the text is not one.
std::optional<TokenResponse> ReadTokenResponse(const std::string& text, std::string& error);
std::optional<AsrResponse> ReadAsrResponse(const std::string& text, std::string& error);
std::optional<TtsResponse> ReadTtsResponse(const std::string& text, std::string& error);

}  // namespace Vell::BaiduAip::Speech
