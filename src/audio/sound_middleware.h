#pragma once
// The sound middleware's global component in the first scene, and the two of its operations
// that go through the asset loader: the sound configuration ("ACF/{acfFile}") read when it is
// set up, and a cue sheet registered by name from the asset "ACB/{name}.acb". Each asset is
// given back to the loader as soon as the middleware has taken its bytes.
#include <string>

#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"

class SoundMiddleware : public engine::Behaviour {
 public:
  static inline const std::string CueSheetPath = "ACB/{0}.acb";
  static inline const std::string ConfigurationPath = "ACF/{0}";

  std::string acfFile;
  std::string dspBusSetting;
  bool dontDestroyOnLoad = true;

  // The live component; null before the first scene sets one up.
  static SoundMiddleware* Instance() { return live_.get(); }
  // False, logged, when the asset cannot be loaded or its cue sheet is malformed.
  static bool AddCueSheet(const std::string& name);

  void Transfer(engine::Fields& fields) override;

 protected:
  void Awake() override;

 private:
  static inline engine::Ref<SoundMiddleware> live_;
};
