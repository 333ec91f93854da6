#include "script/script_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "core/path/define.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/lua/callback.h"
#include "engine/object/game_object.h"
#include "script/lua_asset.h"
#include "script/lua_behaviour.h"
#include "script/lua_dock.h"

namespace fs = std::filesystem;

namespace {

// Finished writes only: a file saved in place is closed, one saved by rename is moved in.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t kFolderEvents = kFileEvents | IN_CREATE;
// At most this many reads of queued events per frame, so a flood of writes cannot hold a frame.
constexpr int kReadsPerFrame = 64;

// The reloaders, run in the Lua environment. `adopt` puts what a new text defines into what the
// game already holds: functions replace the old ones (and where they name the new table through
// an upvalue, as a module's `local M` or a chunk's _ENV, they name the kept one instead; Lua
// allows at most 255 upvalues a function), other values only fill keys the old table lacks, so
// the game's data stays. Each reloader answers true when it reloaded, or the error text; the
// module one answers nil for a module that was never required.
constexpr const char* kReloaders = R"(
local function adopt(old, new)
  for key, value in pairs(new) do
    if type(value) == 'function' then
      for i = 1, 255 do
        local upname, upvalue = debug.getupvalue(value, i)
        if not upname then break end
        if upvalue == new then debug.setupvalue(value, i, old) end
      end
      rawset(old, key, value)
    elseif rawget(old, key) == nil then
      rawset(old, key, value)
    end
  end
end
local reload = {}
function reload.module(name, path, text)
  local old = package.loaded[name]
  if old == nil then return nil end
  local chunk, problem = load(text, '@' .. path)
  if not chunk then return problem end
  local ok, result = xpcall(chunk, debug.traceback, name, path)
  if not ok then return result end
  if result == nil then result = true end
  if type(old) == 'table' and type(result) == 'table' then
    adopt(old, result)
  else
    package.loaded[name] = result
  end
  return true
end
function reload.environment(env, path, text)
  local scratch = setmetatable({}, {__index = env})
  local chunk, problem = load(text, '@' .. path, 't', scratch)
  if not chunk then return problem end
  local ok, failure = xpcall(chunk, debug.traceback)
  if not ok then return failure end
  adopt(env, scratch)
  return true
end
return reload
)";

using engine::lua::LuaRef;
using ModuleReloader = engine::lua::Callback<LuaRef(std::string, std::string, std::string)>;
using EnvironmentReloader = engine::lua::Callback<LuaRef(LuaRef, std::string, std::string)>;

struct Watch {
  int fd = -1;
  std::string root;
  std::map<int, std::string> folders;  // watch descriptor -> folder below root ("" for root)
  std::set<std::string> changed;       // files below root, "/"-separated
  ModuleReloader module;
  EnvironmentReloader environment;
};

Watch& State() {
  static Watch watch;
  return watch;
}

bool AddFolder(Watch& watch, const std::string& relative) {
  std::string path = relative.empty() ? watch.root : watch.root + "/" + relative;
  int wd = inotify_add_watch(watch.fd, path.c_str(), kFolderEvents);
  if (wd < 0) {
    engine::Debug::LogError("script watch: cannot watch '" + path + "': " + std::strerror(errno));
    return false;
  }
  watch.folders[wd] = relative;
  return true;
}

void AddTree(Watch& watch, const std::string& relative) {
  if (!AddFolder(watch, relative)) return;
  std::error_code ec;
  fs::path base = relative.empty() ? fs::path(watch.root) : fs::path(watch.root) / relative;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) AddFolder(watch, fs::relative(it->path(), watch.root, ec).generic_string());
}

void Drain(Watch& watch) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (int reads = 0; reads < kReadsPerFrame; ++reads) {
    ssize_t got = read(watch.fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      auto folder = watch.folders.find(event->wd);
      if (folder == watch.folders.end() || event->len == 0) continue;
      std::string name = folder->second.empty() ? event->name : folder->second + "/" + event->name;
      if (event->mask & IN_ISDIR) {
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) AddTree(watch, name);
      } else if ((event->mask & kFileEvents) && fs::path(name).extension() == DEFINE::EXNAMELUA) {
        watch.changed.insert(name);
      }
    }
  }
}

// Made once per Lua environment.
bool MakeReloaders(Watch& watch, engine::ScriptHost& host) {
  if (watch.module && watch.environment) return true;
  auto made = host.DoString(kReloaders, "=script reload");
  if (!made.ok || made.values.empty()) return false;
  watch.module = ModuleReloader(host.GetField(made.values[0], "module"));
  watch.environment = EnvironmentReloader(host.GetField(made.values[0], "environment"));
  return watch.module && watch.environment;
}

// What the reloader answered, for the log.
std::string Text(const engine::lua::LuaRef& value) {
  lua_State* L = value.state();
  if (!L) return "";
  value.Push(L);
  std::string text = engine::lua::ErrorValueText(L, -1);
  lua_pop(L, 1);
  return text;
}

// Logs what a reloader answered; true when it reloaded.
bool Report(const LuaRef& answer, const std::string& what, const std::string& path) {
  if (answer.type() == LUA_TBOOLEAN) {
    engine::Debug::Log("script reload: " + what + " from " + path);
    return true;
  }
  engine::Debug::LogError("script reload: " + what + " keeps its old code: " + Text(answer));
  return false;
}

void Reload(Watch& watch, engine::ScriptHost& host, const std::string& file) {
  std::string path = watch.root + "/" + file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // gone again before the frame came
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (!MakeReloaders(watch, host)) return;
  std::string module = file.substr(0, file.size() - DEFINE::EXNAMELUA.size());
  std::string dotted = module;
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  // A module may have been required by either spelling of its name.
  for (const std::string& name : {dotted, module}) {
    LuaRef answer = watch.module(name, path, text);
    if (answer.type() == LUA_TNIL) continue;
    Report(answer, name, path);
    break;
  }
  // The behaviours running this script as their own.
  const std::string assetName = DEFINE::ASSETSEMMYLUASRC + "/" + module;
  for (LuaBehaviour* behaviour : LuaBehaviour::Live()) {
    LuaAsset* script = behaviour->luaScript.get();
    if (!script || script->name() != assetName) continue;
    if (Report(watch.environment(behaviour->environment(), path, text), assetName + " on '" + behaviour->gameObject()->name() + "'", path))
      behaviour->RefreshFunctions();
  }
}

const engine::LoopStep reloadStep(engine::PlayerLoop::Phase::Transfers, &ScriptWatch::ReloadChanged);

}  // namespace

bool ScriptWatch::Start(const std::string& folder) {
  Stop();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    engine::Debug::LogError("script watch: '" + folder + "' is not a folder");
    return false;
  }
  Watch& watch = State();
  watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch.fd < 0) {
    engine::Debug::LogError(std::string("script watch: cannot watch files: ") + std::strerror(errno));
    return false;
  }
  watch.root = fs::absolute(folder, ec).lexically_normal().generic_string();
  while (watch.root.size() > 1 && watch.root.back() == '/') watch.root.pop_back();
  AddTree(watch, "");
  if (watch.folders.empty()) {
    Stop();
    return false;
  }
  LuaDock::Ins().SetModuleFolder(watch.root);
  return true;
}

void ScriptWatch::Stop() {
  Watch& watch = State();
  if (watch.fd >= 0) {
    close(watch.fd);
    LuaDock::Ins().SetModuleFolder("");
  }
  watch = Watch{};
}

bool ScriptWatch::active() { return State().fd >= 0; }

void ScriptWatch::ReloadChanged() {
  Watch& watch = State();
  if (watch.fd < 0) return;
  Drain(watch);
  engine::ScriptHost* host = LuaDock::Ins().Lua();
  if (watch.changed.empty() || !host || !host->isOpen()) return;
  std::set<std::string> changed = std::exchange(watch.changed, {});
  for (const std::string& file : changed) Reload(watch, *host, file);
}
