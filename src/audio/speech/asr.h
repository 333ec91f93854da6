#pragma once
// Speech recognition: headerless 16-bit PCM in, the service's recognised texts out.
#include <functional>

#include "audio/speech/base.h"
#include "audio/speech/responses.h"
#include "core/bytes.h"
#include "engine/audio/clip.h"

namespace Vell::BaiduAip::Speech {

class Asr : public Base {
 public:
  using Base::Base;

  // A routine: the callback gets the parsed answer; it is not called when there is no token
  // or the transfer failed.
  engine::Routine Recognize(Bytes data, std::function<void(AsrResponse)> callback);
  // The clip's values x 32767, truncated, low byte first, two bytes each; empty for no clip.
  static Bytes ConvertAudioClipToPCM16(const engine::AudioClip* clip);

 private:
  static engine::Routine Run(Shared state, Bytes data, std::function<void(AsrResponse)> callback);
};

}  // namespace Vell::BaiduAip::Speech
