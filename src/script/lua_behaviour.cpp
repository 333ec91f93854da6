#include "script/lua_behaviour.h"

#include "engine/object/fields.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/lua/script_host.h"
#include "script/lua_dock.h"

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
  // Errors name the script by its asset name.
  std::string chunkName = script && !script->name().empty() ? script->name() : "LuaBehaviour";
  lua->DoString(script ? script->bytes() : std::string_view(), chunkName, &env_);
  start_ = lua->GetFunction<void()>(env_, "start");
  update_ = lua->GetFunction<void()>(env_, "update");
  ondestroy_ = lua->GetFunction<void()>(env_, "ondestroy");
  onenable_ = lua->GetFunction<void()>(env_, "onenable");
  if (auto awake = lua->GetFunction<void()>(env_, "awake")) awake();
}

void LuaBehaviour::OnEnable() {
  if (onenable_) onenable_();
}

void LuaBehaviour::Start() {
  if (start_) start_();
}

void LuaBehaviour::Update() {
  update_();  // nothing when the script has no update
  if (engine::Time::time() - lastGCTime > GCInterval) {
    if (engine::ScriptHost* lua = LuaDock::Ins().Lua()) lua->GcStep();
    lastGCTime = engine::Time::time();
  }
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
