// Vell.BaiduAip.Speech.Asr and AsrResponse as scripts see them. Recognize runs on the
// process's routine runner; the callback gets the answer in a later frame.
#include "audio/speech/asr.h"
#include "core/singleton/coroutine.h"
#include "engine/lua/bind.h"

namespace {

using Vell::BaiduAip::Speech::Asr;
using Vell::BaiduAip::Speech::AsrResponse;
using Vell::BaiduAip::Speech::Base;

const engine::lua::Registration<AsrResponse> asrResponse("Vell.BaiduAip.Speech.AsrResponse", [](engine::lua::ClassBuilder<AsrResponse>& cls) {
  cls.Constructor<>()
      .Property("err_no", &AsrResponse::err_no)
      .Property("err_msg", &AsrResponse::err_msg)
      .Property("sn", &AsrResponse::sn)
      .Property("result", &AsrResponse::result);
});

const engine::lua::Registration<Asr, Base> asr("Vell.BaiduAip.Speech.Asr", [](engine::lua::ClassBuilder<Asr>& cls) {
  cls.Constructor<std::string, std::string>()
      .Method("Recognize", [](Asr& a, const Bytes& data, std::function<void(AsrResponse)> callback) {
        COROUTINE::Active(a.Recognize(data, std::move(callback)));
      })
      .Static("ConvertAudioClipToPCM16", [](engine::AudioClip* clip) { return Asr::ConvertAudioClipToPCM16(clip); });
});

}  // namespace
