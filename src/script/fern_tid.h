#pragma once
// A tick relay: the scripts fill its three slots to be called each frame, after each frame and
// each physics step.

#include "engine/lua/callback.h"
#include "engine/loop/behaviour.h"

namespace Fern {

class TID : public engine::Behaviour {
 public:
  engine::lua::Callback<void()> onUpdate;
  engine::lua::Callback<void()> onLateUpdate;
  engine::lua::Callback<void()> onFixedUpdate;

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;
};

}  // namespace Fern
