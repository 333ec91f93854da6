#pragma once
// A component that runs a script in an environment of its own and forwards its lifecycle to
// the functions the script defines: awake, onenable, start, update, ondestroy. The scene
// objects of `injections` are globals of that environment by their names; `self` is the
// component.
#include <vector>

#include "engine/lua/callback.h"
#include "engine/lua/lua_ref.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "script/injection.h"
#include "script/lua_asset.h"

namespace engine {
struct LoopStep;
}

class LuaBehaviour final : public engine::Behaviour {
 public:
  static constexpr double GCInterval = 1.0;
  // Game time of the last collection step any LuaBehaviour ran.
  static inline double lastGCTime = 0;

  engine::Ref<LuaAsset> luaScript;
  std::vector<Injection> injections;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Transfer(engine::Fields& fields) override;
  DirectCall DirectUpdate() const override;

  // The environment its script ran in; empty before Awake and after destruction.
  const engine::lua::LuaRef& environment() const { return env_; }
  // Takes the lifecycle functions from the environment again, after its script was reloaded.
  void RefreshFunctions();
  // The behaviours whose scripts have run and that still live, while scripts are read from a
  // source folder (LuaDock::ModuleFolder).
  static std::vector<LuaBehaviour*> Live();

 private:
  engine::lua::LuaRef env_;
  engine::lua::Callback<void()> update_, start_, ondestroy_, onenable_;
  // The updates of a run of LuaBehaviours, through the keys of their update_ functions, as
  // DirectUpdate hands them to the loop.
  static std::size_t RunUpdates(const DirectCall::Turn* turns, std::size_t n);
  // After the updates of a frame in which any LuaBehaviour's Update ran, the collection step
  // when it is due: taken once per frame, not asked for in every update.
  static void CollectAfterUpdates();
  static const engine::LoopStep collection_;
  static inline bool updated_ = false;
  static void Track(LuaBehaviour* behaviour);
  static void Prune();
  static inline std::vector<engine::Ref<LuaBehaviour>> live_;
  static inline std::size_t liveAfterPrune_ = 16;
};
