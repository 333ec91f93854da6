/*
 * Asks the service to speak a text and hands the answer to a callback. Synthesis passes the shared
 * state to Run, which waits for the token, builds the address, sends the request and tells audio
 * from an error by the content type. Run is static and uses only that state and its own arguments,
 * so it needs no living Tts.
 */
#include "audio/speech/tts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/clip_mpeg.h"
#include "engine/audio/device_id.h"
#include "engine/log/log.h"
#include "engine/web/url_text.h"
#include "engine/web/web_request.h"

namespace Vell::BaiduAip::Speech {
namespace {

constexpr const char* kTokenFailed = "Token was fetched failed. Please check your APIKey and SecretKey";

using Params = std::vector<std::pair<std::string, std::string>>;

// The endpoint followed by the parameters, every value escaped; the value of `hidden` is left out.
std::string Address(const Params& params, const std::string& hidden = {}) {
  std::string url = Base::UrlTts + "/text2audio";
  char separator = '?';
  for (const auto& [name, value] : params) {
    // With hidden set to "tok" the logged address shows "tok=" and no value; the default, an empty
    // name, matches none of the parameters.
    url += separator + name + "=" + (name == hidden ? std::string() : engine::EscapeURL(value));
    separator = '&';
  }
  return url;
}

}  // namespace

engine::Routine Tts::Synthesis(std::string text, std::function<void(TtsResponse)> callback, int speed, int pit, int vol,
                               Pronouncer per) {
  return Run(state_, std::move(text), std::move(callback), speed, pit, vol, per);
}

engine::Routine Tts::Run(Shared state, std::string text, std::function<void(TtsResponse)> callback, int speed, int pit,
                         int vol, Pronouncer per) {
  // The token must not be read before this wait ends, since until then it may still be empty.
  co_await PreAction(state);
  if (state->status == TokenFetchStatus::Failed) {
    engine::Debug::LogError(kTokenFailed);
    if (callback) callback(TtsResponse{-1, kTokenFailed, {}, 0, {}});
    co_return;
  }
  // Out-of-range settings move to the nearest limit: speed 12 becomes 9, pitch -3 becomes 0,
  // volume 20 becomes 15.
  const Params params = {{"tex", text},
                         {"tok", state->token},
                         {"cuid", engine::SystemInfo::deviceUniqueIdentifier()},
                         {"ctp", "1"},
                         {"lan", "zh"},
                         {"spd", std::to_string(std::clamp(speed, 0, 9))},
                         {"pit", std::to_string(std::clamp(pit, 0, 9))},
                         {"vol", std::to_string(std::clamp(vol, 0, 15))},
                         {"per", std::to_string(static_cast<int>(per))}};
  auto request = engine::WebRequest::Get(Address(params));
  engine::Debug::Log("[VellBaiduAip]" + Address(params, "tok"));
  co_await Exchange(request);
  if (request->result() != engine::WebResult::Success) co_return;
  const std::string type = request->GetResponseHeader("Content-Type");
  engine::Debug::Log("[VellBaiduAip]response type: " + type);
  // The service can report an error in a transfer that itself succeeded, so the header decides:
  // "audio/mp3" goes to the decoder, "application/json" to the JSON reader.
  if (type.find("audio") != std::string::npos) {
    TtsResponse response;
    response.clip = engine::DecodeMpegClip(request->data(), "tts");
    if (!response.clip) {
      // Audio that does not decode is no success: the caller would have nothing to play.
      response.err_no = -1;
      response.err_msg = "the audio answer could not be decoded";
    }
    if (callback) callback(std::move(response));
    co_return;
  }
  const std::string body = request->text();
  engine::Debug::LogError("[VellBaiduAip]" + body);
  // A body that cannot be read still gives the callback a record, with err_no -1 and the reason in
  // err_msg.
  TtsResponse response = ReadOrErrorRecord(&ReadTtsResponse, body);
  if (callback) callback(std::move(response));
}

}  // namespace Vell::BaiduAip::Speech
