#pragma once
// The one Lua environment of the process (Lua 5.3): standard libraries, the value types,
// native modules, custom module loaders, chunks with environments, tables, functions fetched
// as typed callbacks and garbage-collection steps. Bound classes are registered on it with
// `ClassBuilder` (class_builder.h).
//
// Calls from the host into Lua never let a Lua error escape: a failing chunk or callback is
// logged with its traceback and reported in the result.
#include <lua.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/callback.h"
#include "engine/lua/host_state.h"
#include "engine/lua/lua_ref.h"

namespace engine::lua {

struct ChunkResult {
  bool ok = false;
  std::string error;           // the message with its traceback
  std::vector<LuaRef> values;  // what the chunk returned
};

class ScriptHost {
 public:
  using Loader = HostState::Loader;

  ScriptHost();  // open
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Releases every reference (callbacks still held become no-ops) and closes the state.
  void Close();
  // Closes and opens a fresh state; bindings must be registered again.
  void Reset();
  bool isOpen() const { return L_ != nullptr; }
  lua_State* state() const { return L_; }
  static ScriptHost* Of(lua_State* L);

  // Native modules: registered in package.preload, found in package.preload or package.loaded.
  bool HasModule(std::string_view name) const;
  void RegisterModule(const std::string& name, lua_CFunction open);

  // Custom loaders run, in order, for every require that package.preload does not satisfy.
  void AddLoader(Loader loader);
  // Replaces the first custom loader, or adds it when there is none.
  void ReplaceFirstLoader(Loader loader);
  std::size_t loaderCount() const;
  // After the custom loaders, require looks for "NAME.lua" in this folder only (none at first);
  // false, and nothing changes, for a folder that cannot be written as a search template.
  bool SetScriptFolder(const std::string& folder);

  // Runs a chunk; with `env`, the chunk's globals are that table.
  ChunkResult DoString(std::string_view chunk, const std::string& chunkName = "chunk", const LuaRef* env = nullptr);

  LuaRef Globals() const;
  LuaRef NewTable() const;
  bool SetMetatable(const LuaRef& table, const LuaRef& metatable) const;
  // Raw field access on a table (no metamethods run).
  template <class V>
  bool SetField(const LuaRef& table, std::string_view key, const V& value) const {
    if (!L_ || table.type() != LUA_TTABLE) return false;
    table.Push(L_);
    lua_pushlstring(L_, key.data(), key.size());
    try {
      Stack<V>::Push(L_, value);
    } catch (const std::exception&) {
      lua_pop(L_, 2);
      return false;
    }
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    return true;
  }
  LuaRef GetField(const LuaRef& table, std::string_view path) const;

  // The function at `path` of `table` ("APP.BattleReportHandler.BattlerEditor" walks nested
  // tables) as a typed callback; empty when any step is missing or the value is no function.
  template <class Sig>
  Callback<Sig> GetFunction(const LuaRef& table, std::string_view path) const {
    LuaRef value = GetField(table, path);
    return value.type() == LUA_TFUNCTION ? Callback<Sig>(std::move(value)) : Callback<Sig>();
  }
  template <class Sig>
  Callback<Sig> GetFunction(std::string_view path) const {
    return GetFunction<Sig>(Globals(), path);
  }

  // One incremental step of the collector (kilobytes of work; 0 lets Lua choose), or a full
  // collection. Finalisers run under pcall: their errors are logged.
  void GcStep(int kilobytes = 0);
  void FullGc();

 private:
  void Open();

  std::unique_ptr<ProxyArena> proxies_;  // outlives the state: its allocator places userdata there
  lua_State* L_ = nullptr;
  std::unique_ptr<HostState> state_;
};

}  // namespace engine::lua

namespace engine {
using lua::ScriptHost;
}  // namespace engine
