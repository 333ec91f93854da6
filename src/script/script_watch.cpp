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
#include "script/lua_dock.h"

namespace fs = std::filesystem;

namespace {

// Finished writes only: a file saved in place is closed, one saved by rename is moved in.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t kFolderEvents = kFileEvents | IN_CREATE;
// At most this many reads of queued events per frame, so a flood of writes cannot hold a frame.
constexpr int kReadsPerFrame = 64;

// Loads the new text of a required module and puts it in place; answers nil when the module
// was never required, true when it was reloaded, or the error text. (Lua allows at most 255
// upvalues a function.)
constexpr const char* kReloader = R"(
return function(name, path, text)
  local old = package.loaded[name]
  if old == nil then return nil end
  local chunk, problem = load(text, '@' .. path)
  if not chunk then return problem end
  local ok, result = xpcall(chunk, debug.traceback, name, path)
  if not ok then return result end
  if result == nil then result = true end
  if type(old) == 'table' and type(result) == 'table' then
    for key, value in pairs(result) do
      if type(value) == 'function' then
        -- The new functions see the module through an upvalue: point it at the kept table.
        for i = 1, 255 do
          local upname, upvalue = debug.getupvalue(value, i)
          if not upname then break end
          if upvalue == result then debug.setupvalue(value, i, old) end
        end
        rawset(old, key, value)
      end
    end
  else
    package.loaded[name] = result
  end
  return true
end
)";

using Reloader = engine::lua::Callback<engine::lua::LuaRef(std::string, std::string, std::string)>;

struct Watch {
  int fd = -1;
  std::string root;
  std::map<int, std::string> folders;  // watch descriptor -> folder below root ("" for root)
  std::set<std::string> changed;       // files below root, "/"-separated
  Reloader reloader;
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

Reloader& ReloaderOf(Watch& watch, engine::ScriptHost& host) {
  if (!watch.reloader) {
    auto made = host.DoString(kReloader, "=script reload");
    if (made.ok && !made.values.empty()) watch.reloader = Reloader(made.values[0]);
  }
  return watch.reloader;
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

void Reload(Watch& watch, engine::ScriptHost& host, const std::string& file) {
  std::string path = watch.root + "/" + file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // gone again before the frame came
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::string module = file.substr(0, file.size() - DEFINE::EXNAMELUA.size());
  std::string dotted = module;
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  Reloader& reload = ReloaderOf(watch, host);
  if (!reload) return;
  // A module may have been required by either spelling of its name.
  for (const std::string& name : {dotted, module}) {
    engine::lua::LuaRef answer = reload(name, path, text);
    if (answer.type() == LUA_TNIL) continue;
    if (answer.type() == LUA_TBOOLEAN) {
      engine::Debug::Log("script reload: " + name + " from " + path);
    } else {
      engine::Debug::LogError("script reload: " + name + " keeps its old code: " + Text(answer));
    }
    if (name == module) break;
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
