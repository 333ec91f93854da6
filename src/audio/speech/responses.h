#pragma once
// The speech service's answers, read from its JSON by field name. Fields the answer lacks keep
// their defaults; an answer that is not a JSON object of these fields is an error record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/log/log.h"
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

// The record `read` makes of `body`; when it makes none, an error record (err_no -1, the reason
// as err_msg) with the reason logged.
template <class R>
R ReadOrErrorRecord(std::optional<R> (*read)(const std::string&, std::string&), const std::string& body) {
  std::string error;
  if (std::optional<R> record = read(body, error)) return std::move(*record);
  engine::Debug::LogError("[VellBaiduAip]" + error);
  R failed;
  failed.err_no = -1;
  failed.err_msg = error;
  return failed;
}

}  // namespace Vell::BaiduAip::Speech
