/*
 * Owns a Lua state and the C++ data around it, and offers calls to run chunks, read fields,
 * register modules and collect garbage. Open builds the allocator's arena, the state, the class
 * runtime and a restricted module search; Close takes them down in an order that lets Lua free
 * through the arena to the end. Calls that can run script code go through lua_pcall with Traceback
 * as handler, and restore the stack height afterwards. Most calls on a closed host return an empty
 * or false result.
 */
#include "engine/lua/script_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log/log.h"
#include "engine/lua/class_info.h"
#include "engine/lua/proxy_arena.h"
#include "engine/lua/value_types.h"
#include "engine/lua/watchdog.h"

namespace engine::lua {
namespace {

// Running out of memory ends the process rather than raising a Lua error from an allocation,
// so that pushes made inside native frames cannot unwind them. Proxy-sized userdata go to the
// state's ProxyArena (`arena`).
void* Allocate(void* arena, void* block, std::size_t old, std::size_t size) {
  auto* proxies = static_cast<ProxyArena*>(arena);
  // For a new block Lua passes the kind of object in place of the old size, which is how userdata
  // are told apart here.
  if (!block && old == LUA_TUSERDATA) {
    proxies->NoteUserdataBlock(size);
    if (void* slot = proxies->Take(size)) return slot;
  } else if (block && proxies->HoldsBlock(block)) {
    // Lua never resizes a userdata; a resize would still leave the arena.
    void* moved = size == 0 ? nullptr : std::malloc(size);
    // Copied before Give, which zeroes the slot and links it into the free list.
    if (moved) std::memcpy(moved, block, std::min(old, size));
    proxies->Give(block);
    if (size == 0 || moved) return moved;
    block = nullptr;
  }
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* grown = std::realloc(block, size);
  if (!grown) {
    Debug::LogError("Lua: out of memory");
    std::abort();
  }
  return grown;
}

// Lua calls this for an error outside any protected call; once it returns, Lua aborts the process.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  Debug::LogError(std::string("Lua panic: ") + (message ? message : "(no message)"));
  return 0;
}

// Lua takes '@' as a file name and '=' as text to show as it is; without either it would quote the
// source. "main.lua" becomes "@main.lua", so messages read like main.lua:3.
std::string ChunkName(const std::string& name) {
  if (!name.empty() && (name[0] == '@' || name[0] == '=')) return name;
  return "@" + name;
}

// The searcher behind the custom loaders, placed right after package.preload's.
int CustomSearcher(lua_State* L) {
  HostState* host = HostState::Of(L);
  if (lua_type(L, 1) != LUA_TSTRING) return 0;
  int status = LUA_OK;
  bool found = false;
  int results = Trampoline(L, [&] {
    std::string requested = lua_tostring(L, 1);
    // A loader may add or replace loaders while it runs: walk a copy.
    std::vector<HostState::Loader> loaders = host->loaders;
    for (const auto& loader : loaders) {
      // Each loader starts from the requested name, whatever an earlier one did with its own copy.
      std::string name = requested;
      std::optional<std::string> bytes = loader(name);
      if (!bytes) continue;
      found = true;
      status = luaL_loadbuffer(L, bytes->data(), bytes->size(), ChunkName(name).c_str());
      lua_pushlstring(L, name.data(), name.size());  // chunk or message, name
      // On success require calls the chunk with this name as its second argument. On failure the
      // message lies below the name, hence the index -2 further down.
      return 2;
    }
    std::string message = "\n\tno module '" + requested + "' in the custom loaders";
    lua_pushlstring(L, message.data(), message.size());
    return 1;
  });
  // Raised outside the lambda because luaL_error may jump away without running destructors, and
  // the strings and loader copy in there need theirs.
  if (found && status != LUA_OK)
    return luaL_error(L, "error loading module '%s' from a custom loader:\n\t%s", lua_tostring(L, 1), lua_tostring(L, -2));
  return results;
}

// Walks "a.b.c" from the table at 1 with ordinary indexing; run under pcall.
int WalkPath(lua_State* L) {
  std::size_t size = 0;
  const char* path = lua_tolstring(L, 2, &size);
  const char* end = path + size;
  lua_pushvalue(L, 1);
  // The bound includes end, so an empty last segment is still read as the key "". For "a.b" the
  // walk reads "a", then "b", and then path is end + 1 and the loop stops.
  while (path <= end) {
    const char* dot = static_cast<const char*>(std::memchr(path, '.', static_cast<std::size_t>(end - path)));
    if (!dot) dot = end;
    // A step through anything but a table gives nil instead of an error, even for a value that has
    // an __index metamethod.
    if (!lua_istable(L, -1)) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushlstring(L, path, static_cast<std::size_t>(dot - path));
    lua_gettable(L, -2);
    // Drops the parent, so the stack holds one current value per round.
    lua_remove(L, -2);
    path = dot + 1;
  }
  return 1;
}

// Called through lua_pcall, so an error raised while collecting is reported rather than ending in
// Panic.
int CollectStep(lua_State* L) {
  lua_gc(L, LUA_GCSTEP, static_cast<int>(lua_tointeger(L, 1)));
  return 0;
}

int CollectAll(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

}  // namespace

ScriptHost::ScriptHost() { Open(); }

ScriptHost::~ScriptHost() { Close(); }

ScriptHost* ScriptHost::Of(lua_State* L) { return HostState::Of(L)->owner; }

void ScriptHost::Open() {
  // Must exist before the state, whose allocator receives it from the first allocation.
  proxies_ = std::make_unique<ProxyArena>();
  L_ = lua_newstate(Allocate, proxies_.get());
  lua_atpanic(L_, Panic);
  Watchdog::Watch(L_);
  state_ = std::make_unique<HostState>(L_);
  state_->owner = this;
  // One throwaway userdata between these calls shows the arena the block size Lua requests for a
  // Proxy. The arena refuses blocks until then, so this one comes from the ordinary heap. Other
  // userdata must not be allocated in between, or their size would be learnt.
  proxies_->BeginLearning();
  lua_newuserdata(L_, sizeof(Proxy));
  proxies_->EndLearning(sizeof(Proxy));
  lua_pop(L_, 1);
  state_->proxies = proxies_.get();
  luaL_openlibs(L_);
  OpenClassRuntime(L_);
  OpenValueTypes(L_);
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "searchers");  // package, searchers
  lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L_, -1));
  // Shifts from the end so that nothing is overwritten: with four searchers, 4 moves to 5, 3 to 4
  // and 2 to 3, which frees place 2.
  for (lua_Integer i = count; i >= 2; --i) {
    lua_rawgeti(L_, -1, i);
    lua_rawseti(L_, -2, i + 1);
  }
  lua_pushcfunction(L_, CustomSearcher);
  lua_rawseti(L_, -2, 2);
  // Only the folders the application names are searched: neither the working directory nor
  // LUA_PATH / LUA_CPATH decide what code runs, and no native library is loaded from a file.
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L_, -1)); i > 3; --i) {
    lua_pushnil(L_);
    lua_rawseti(L_, -2, i);
  }
  lua_pop(L_, 1);
  lua_pushliteral(L_, "");
  lua_setfield(L_, -2, "path");
  lua_pushliteral(L_, "");
  lua_setfield(L_, -2, "cpath");
  lua_pushnil(L_);
  lua_setfield(L_, -2, "loadlib");
  lua_pop(L_, 1);
}

// Replaces the folder searched before. "scripts" gives the template "scripts/?.lua", in which
// require "a.b" finds scripts/a/b.lua; an empty folder empties the path, so no file is searched.
bool ScriptHost::SetScriptFolder(const std::string& folder) {
  if (!L_) return false;
  // The folder goes into a search template, where these characters have a meaning.
  if (folder.find_first_of(";?") != std::string::npos) {
    Debug::LogError("Lua: the script folder '" + folder + "' holds ';' or '?' and is not searched");
    return false;
  }
  lua_getglobal(L_, "package");
  std::string path = folder.empty() ? "" : folder + "/?.lua";
  lua_pushlstring(L_, path.data(), path.size());
  lua_setfield(L_, -2, "path");
  lua_pop(L_, 1);
  return true;
}

// The order matters: Detach works on a state that is still open, and lua_close runs finalizers and
// frees blocks through the arena, so HostState and arena go after it. A second call finds L_ null
// and does nothing.
void ScriptHost::Close() {
  if (!L_) return;
  state_->Detach();
  lua_close(L_);
  state_.reset();
  proxies_.reset();
  L_ = nullptr;
}

// The new state starts bare: registered modules, loaders and the script folder belonged to the old
// one and have to be set again.
void ScriptHost::Reset() {
  Close();
  Open();
}

bool ScriptHost::HasModule(std::string_view name) const {
  if (!L_) return false;
  bool found = false;
  // Looks in both tables, since a loaded module need not have a preload entry.
  for (const char* table : {LUA_PRELOAD_TABLE, LUA_LOADED_TABLE}) {
    luaL_getsubtable(L_, LUA_REGISTRYINDEX, table);
    lua_pushlstring(L_, name.data(), name.size());
    // Once found, the read is skipped and the key stays on the stack; otherwise the value replaces
    // it. Either way two items are left to pop.
    found = found || lua_rawget(L_, -2) != LUA_TNIL;
    lua_pop(L_, 2);
  }
  return found;
}

void ScriptHost::RegisterModule(const std::string& name, lua_CFunction open) {
  if (!L_) return;
  luaL_getsubtable(L_, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L_, open);
  lua_setfield(L_, -2, name.c_str());
  lua_pop(L_, 1);
}

void ScriptHost::AddLoader(Loader loader) {
  if (state_) state_->loaders.push_back(std::move(loader));
}

// Takes the place of the loader asked first, or becomes the first when there is none.
void ScriptHost::ReplaceFirstLoader(Loader loader) {
  if (!state_) return;
  if (state_->loaders.empty()) {
    state_->loaders.push_back(std::move(loader));
  } else {
    state_->loaders.front() = std::move(loader);
  }
}

std::size_t ScriptHost::loaderCount() const { return state_ ? state_->loaders.size() : 0; }

ChunkResult ScriptHost::DoString(std::string_view chunk, const std::string& chunkName, const LuaRef* env) {
  ChunkResult result;
  if (!L_) {
    result.error = "the Lua environment is closed";
    return result;
  }
  // Traceback goes to base + 1 and the chunk to base + 2; after the call its results start where
  // the chunk was.
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, Traceback);
  if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), ChunkName(chunkName).c_str()) == LUA_OK) {
    if (env && env->valid()) {
      env->Push(L_);
      // The first upvalue of a loaded chunk is its _ENV, so this swaps its globals. If the chunk
      // has no upvalue, nothing is popped and the table must be removed by hand.
      if (!lua_setupvalue(L_, -2, 1)) lua_pop(L_, 1);
    }
    Watchdog::Call call;
    if (lua_pcall(L_, 0, LUA_MULTRET, base + 1) == LUA_OK) {
      result.ok = true;
      // References are taken before lua_settop drops the values from the stack.
      for (int i = base + 2; i <= lua_gettop(L_); ++i) result.values.push_back(state_->Reference(i));
    }
  }
  if (!result.ok) {
    // A failed load and a failed call both leave the error value on top.
    result.error = ErrorValueText(L_, -1);
    Debug::LogError(result.error);
  }
  lua_settop(L_, base);
  return result;
}

LuaRef ScriptHost::Globals() const {
  if (!L_) return {};
  lua_pushglobaltable(L_);
  LuaRef out = state_->Reference(-1);
  lua_pop(L_, 1);
  return out;
}

LuaRef ScriptHost::NewTable() const {
  if (!L_) return {};
  lua_newtable(L_);
  LuaRef out = state_->Reference(-1);
  lua_pop(L_, 1);
  return out;
}

bool ScriptHost::SetMetatable(const LuaRef& table, const LuaRef& metatable) const {
  if (!L_ || table.type() != LUA_TTABLE) return false;
  int type = metatable.type();
  // Nil is allowed and removes the metatable.
  if (type != LUA_TTABLE && type != LUA_TNIL) return false;
  table.Push(L_);
  metatable.Push(L_);
  lua_setmetatable(L_, -2);
  lua_pop(L_, 1);
  return true;
}

LuaRef ScriptHost::GetField(const LuaRef& table, std::string_view path) const {
  if (!L_) return {};
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, Traceback);
  lua_pushcfunction(L_, WalkPath);
  table.Push(L_);
  lua_pushlstring(L_, path.data(), path.size());
  // Stays empty when the walk raises an error, which is reported; a path that leads nowhere gives
  // a reference made from nil.
  LuaRef out;
  if (lua_pcall(L_, 2, 1, base + 1) == LUA_OK) {
    out = state_->Reference(-1);
  } else {
    ReportCallError(L_, "reading a Lua field");
  }
  lua_settop(L_, base);
  return out;
}

void ScriptHost::GcStep(int kilobytes) {
  if (!L_) return;
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, Traceback);
  lua_pushcfunction(L_, CollectStep);
  lua_pushinteger(L_, kilobytes);
  if (lua_pcall(L_, 1, 0, base + 1) != LUA_OK) ReportCallError(L_, "Lua garbage collection");
  lua_settop(L_, base);
}

void ScriptHost::FullGc() {
  if (!L_) return;
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, Traceback);
  lua_pushcfunction(L_, CollectAll);
  if (lua_pcall(L_, 0, 0, base + 1) != LUA_OK) ReportCallError(L_, "Lua garbage collection");
  lua_settop(L_, base);
}


}  // namespace engine::lua
