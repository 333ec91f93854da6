// Vell.BaiduAip.Speech.Tts, its Pronouncer and TtsResponse as scripts see them. Synthesis runs
// on the process's routine runner; the optional arguments take their defaults when left out.
#include <optional>

#include "audio/speech/tts.h"
#include "core/singleton/coroutine.h"
#include "engine/lua/bind.h"

namespace {

using Vell::BaiduAip::Speech::Base;
using Vell::BaiduAip::Speech::Tts;
using Vell::BaiduAip::Speech::TtsResponse;

// Most fields are bound straight to their members; clip goes through a getter so that scripts
// receive the clip itself and not the Ref around it.
const engine::lua::Registration<TtsResponse> ttsResponse("Vell.BaiduAip.Speech.TtsResponse", [](engine::lua::ClassBuilder<TtsResponse>& cls) {
  cls.Constructor<>()
      .Property("err_no", &TtsResponse::err_no)
      .Property("err_msg", &TtsResponse::err_msg)
      .Property("sn", &TtsResponse::sn)
      .Property("idx", &TtsResponse::idx)
      .Property("clip", [](const TtsResponse& r) { return r.clip.get(); })
      .Property("Success", &TtsResponse::Success);
});

const engine::lua::Registration<Tts, Base> tts("Vell.BaiduAip.Speech.Tts", [](engine::lua::ClassBuilder<Tts>& cls) {
  // These numbers repeat the C++ enum by hand. Synthesis takes per as a plain integer and casts
  // it, so a change to one list must be made in the other.
  cls.Constructor<std::string, std::string>()
      .Enum("Pronouncer", {{"Female", 0}, {"Male", 1}, {"Duxiaoyao", 2}, {"Duyaya", 3}})
      .Method("Synthesis", [](Tts& t, const std::string& text, std::function<void(TtsResponse)> callback, std::optional<int> speed,
                              std::optional<int> pit, std::optional<int> vol, std::optional<int> per) {
        // The fallbacks repeat the C++ defaults, which cannot apply because every argument is
        // passed. A script that gives only speed 7 gets pitch 5, volume 5 and Female.
        COROUTINE::Active(t.Synthesis(text, std::move(callback), speed.value_or(5), pit.value_or(5), vol.value_or(5),
                                      static_cast<Tts::Pronouncer>(per.value_or(0))));
      });
});

}  // namespace
