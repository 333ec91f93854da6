#include "script/lua_behaviour.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/object/fields.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"
#include "engine/lua/script_host.h"
#include "script/lua_dock.h"

namespace {
// The updates of a phase share one message handler.
const engine::LoopBracket sharedHandler(&engine::lua::CallBatch::Open, &engine::lua::CallBatch::Close);
}  // namespace

const engine::LoopStep LuaBehaviour::collection_(engine::PlayerLoop::Phase::Update, &LuaBehaviour::CollectAfterUpdates);

void LuaBehaviour::Awake() {
  engine::ScriptHost* lua = LuaDock::Ins().Lua();
  if (!lua || !lua->isOpen()) {
    engine::Debug::LogError("LuaBehaviour on '" + gameObject()->name() + "': the Lua environment is not set up");
    return;
  }
  // Reads of names the environment lacks fall through to the globals; writes stay in it.
  env_ = lua->NewTable();
  engine::lua::LuaRef meta = lua->NewTable();
  lua->SetField(meta, "__index", lua->Globals());
  lua->SetMetatable(env_, meta);
  lua->SetField(env_, "self", static_cast<engine::Behaviour*>(this));
  for (const Injection& injection : injections) lua->SetField(env_, injection.name, injection.value.get());

  LuaAsset* script = luaScript.get();
  // Errors name the script by its asset name, or by its file when a source folder stands in for
  // the code bundle.
  std::string chunkName = script && !script->name().empty() ? script->name() : "LuaBehaviour";
  std::optional<std::string> source = script ? LuaDock::Ins().ScriptSource(chunkName) : std::nullopt;
  lua->DoString(source ? *source : script ? script->bytes() : std::string_view(), chunkName, &env_);
  // Only a run that reloads scripts needs to find the behaviours again.
  if (!LuaDock::Ins().ModuleFolder().empty()) Track(this);
  RefreshFunctions();
  if (auto awake = lua->GetFunction<void()>(env_, "awake")) awake();
}

void LuaBehaviour::RefreshFunctions() {
  engine::ScriptHost* lua = LuaDock::Ins().Lua();
  if (!lua || !env_) return;
  start_ = lua->GetFunction<void()>(env_, "start");
  update_ = lua->GetFunction<void()>(env_, "update");
  ondestroy_ = lua->GetFunction<void()>(env_, "ondestroy");
  onenable_ = lua->GetFunction<void()>(env_, "onenable");
  DirectUpdateChanged();
}

engine::Behaviour::DirectCall LuaBehaviour::DirectUpdate() const {
  const engine::lua::LuaRef& function = update_.function();
  return {&RunUpdates, {std::bit_cast<DirectCall::Words>(function.key()), function.CallLines()}};
}

std::size_t LuaBehaviour::RunUpdates(const DirectCall::Turn* turns, std::size_t n) {
  // What each call reads first is fetched a few turns ahead, the first line earlier than the
  // second, which keeps fewer fetches under way at once.
  constexpr std::size_t kAhead = 6, kRestAhead = 3;
  updated_ = true;
  std::uint64_t seen = engine::PlayerLoop::changes();
  engine::lua::CallBatch::Run run;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(turns[i + kAhead].lines[0]);
    if (i + kRestAhead < n) __builtin_prefetch(turns[i + kRestAhead].lines[1]);
    engine::lua::Callback<void()>::CallInBatch(std::bit_cast<engine::lua::LuaRef::Key>(turns[i].words), run);
    // The turns after this one may have left, or moved with the list.
    if (engine::PlayerLoop::changes() != seen) [[unlikely]]
      return i + 1;
  }
  return n;
}

void LuaBehaviour::Track(LuaBehaviour* behaviour) {
  // Forgets the destroyed ones whenever the list has doubled, so it stays in proportion to the
  // behaviours alive.
  if (live_.size() >= 2 * liveAfterPrune_) {
    Prune();
    liveAfterPrune_ = std::max<std::size_t>(live_.size(), 16);
  }
  live_.emplace_back(behaviour);
}

void LuaBehaviour::Prune() {
  std::erase_if(live_, [](const engine::Ref<LuaBehaviour>& b) { return !b || !b->env_; });
}

std::vector<LuaBehaviour*> LuaBehaviour::Live() {
  Prune();
  std::vector<LuaBehaviour*> live;
  for (const auto& b : live_) live.push_back(b.get());
  return live;
}

void LuaBehaviour::OnEnable() {
  if (onenable_) onenable_();
}

void LuaBehaviour::Start() {
  if (start_) start_();
}

void LuaBehaviour::Update() {
  DirectCall::Turn turn = DirectUpdate().turn;
  RunUpdates(&turn, 1);  // nothing when the script has no update
}

void LuaBehaviour::CollectAfterUpdates() {
  if (!std::exchange(updated_, false) || engine::Time::time() - lastGCTime <= GCInterval) return;
  if (engine::ScriptHost* lua = LuaDock::Ins().Lua()) lua->GcStep();
  lastGCTime = engine::Time::time();
}

void LuaBehaviour::OnDestroy() {
  if (ondestroy_) ondestroy_();
  start_ = {};
  update_ = {};
  ondestroy_ = {};
  env_ = {};
  injections.clear();
}

void LuaBehaviour::Transfer(engine::Fields& f) {
  f.Field("luaScript", luaScript);
  f.Field("injections", injections);
}
