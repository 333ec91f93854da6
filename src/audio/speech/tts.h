#pragma once
// Speech synthesis: a text in, MPEG audio decoded into a clip out (or the service's error).
#include <cstdint>
#include <functional>
#include <string>

#include "audio/speech/base.h"
#include "audio/speech/responses.h"

namespace Vell::BaiduAip::Speech {

class Tts : public Base {
 public:
  enum class Pronouncer { Female = 0, Male = 1, Duxiaoyao = 2, Duyaya = 3 };

  using Base::Base;

  // A routine: the callback gets a response holding the clip or the service's error; it is not
  // called when the transfer failed. Speed and pitch are clamped to 0..9, volume to 0..15.
  engine::Routine Synthesis(std::string text, std::function<void(TtsResponse)> callback, int speed = 5, int pit = 5,
                            int vol = 5, Pronouncer per = Pronouncer::Female);

 private:
  static engine::Routine Run(Shared state, std::string text, std::function<void(TtsResponse)> callback, int speed,
                             int pit, int vol, Pronouncer per);
};

}  // namespace Vell::BaiduAip::Speech
