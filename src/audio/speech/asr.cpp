/*
 * Sends recorded audio to a speech recognition service and hands the parsed answer to a callback.
 * Run first waits for the token through PreAction, then posts the data with the token in the
 * address and reads the reply. ConvertAudioClipToPCM16 prepares a clip's samples in the form that
 * Recognize sends.
 */
#include "audio/speech/asr.h"

#include "engine/audio/clip_pcm.h"
#include "engine/audio/device_id.h"
#include "engine/log/log.h"
#include "engine/web/url_text.h"
#include "engine/web/web_request.h"

namespace Vell::BaiduAip::Speech {

engine::Routine Asr::Recognize(Bytes data, std::function<void(AsrResponse)> callback) {
  return Run(state_, std::move(data), std::move(callback));
}

engine::Routine Asr::Run(Shared state, Bytes data, std::function<void(AsrResponse)> callback) {
  co_await PreAction(state);
  // PreAction returns normally even when the fetch failed, so the status has to be tested before
  // the token is used.
  if (state->status == TokenFetchStatus::Failed) {
    engine::Debug::LogError("Token fetched failed, please check your APIKey and SecretKey");
    co_return;
  }
  const std::string url = UrlAsr + "/server_api?lan=zh&cuid=" + engine::EscapeURL(engine::SystemInfo::deviceUniqueIdentifier()) +
                          "&token=" + engine::EscapeURL(state->token);
  auto request = engine::WebRequest::PostMultipart(url, {engine::MultipartPart::File("audio", std::move(data), "audio")});
  // The service reads the declared rate, whatever rate the data was recorded at.
  request->SetRequestHeader("Content-Type", "audio/pcm;rate=16000");
  co_await Exchange(request);
  // Exchange has already logged the error.
  if (request->result() != engine::WebResult::Success) co_return;
  const std::string body = request->text();
  engine::Debug::Log("[VellBaiduAip]" + body);
  AsrResponse response = ReadOrErrorRecord(&ReadAsrResponse, body);
  if (callback) callback(std::move(response));
}

Bytes Asr::ConvertAudioClipToPCM16(const engine::AudioClip* clip) {
  if (!clip) return {};
  const std::vector<float>& values = clip->data();
  Bytes pcm(values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Unsigned first, so that the shift also splits negative samples cleanly: 0.5 becomes 16383,
    // 0x3FFF, stored as FF 3F; -0.5 becomes -16383, 0xC001, stored as 01 C0.
    const auto low = static_cast<std::uint16_t>(engine::TruncatedPcm16(values[i]));
    pcm[2 * i] = static_cast<std::uint8_t>(low & 0xFF);
    pcm[2 * i + 1] = static_cast<std::uint8_t>(low >> 8);
  }
  return pcm;
}

}  // namespace Vell::BaiduAip::Speech
