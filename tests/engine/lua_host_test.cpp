// The script host: loaders, chunks with environments, callbacks, modules and collection.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/lua/bind.h"
#include "engine/lua/watchdog.h"
#include "lua_test_support.h"
#include "support/temp_dir.h"

namespace engine::lua {
namespace {

using ::testing::HasSubstr;

class LuaHost : public quill::test::LuaTest {};

// Covers a loader's whole contract: it may rewrite the name, return source text, or return nothing
// to say that it has no such module.
TEST_F(LuaHost, LoaderGetsTheNameByReferenceAndItNamesTheChunk) {
  std::map<std::string, std::string> files{{"ui/login/view", "return {title = 'login'}"},
                                           {"ui/broken", "local x = 1\nerror('boom')"}};
  std::vector<std::string> asked;
  host.AddLoader([&](std::string& name) -> std::optional<std::string> {
    // Recorded before the dots are replaced, so asked holds the name as the script wrote it.
    asked.push_back(name);
    for (char& c : name)
      if (c == '.') c = '/';
    auto it = files.find(name);
    // An empty result is not an error in itself; require goes on and reports the module as missing
    // once no other source has it.
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
  Run("title = require('ui.login.view').title; again = require('ui.login.view')");
  EXPECT_EQ(Global<std::string>("title"), "login");
  EXPECT_EQ(asked, std::vector<std::string>{"ui.login.view"});  // loaded once
  EXPECT_THAT(Fails("require('ui.broken')"), HasSubstr("ui/broken:2: boom"));
  std::string missing = Fails("require('no.such')");
  EXPECT_THAT(missing, HasSubstr("module 'no.such' not found:"));
  EXPECT_THAT(missing, HasSubstr("no field package.preload['no.such']"));
  EXPECT_THAT(missing, HasSubstr("no module 'no.such' in the custom loaders"));
}

TEST_F(LuaHost, ReplacingTheFirstLoaderKeepsOneAndSyntaxErrorsAreReported) {
  host.ReplaceFirstLoader([](std::string&) -> std::optional<std::string> { return "return 'first'"; });
  // Replaces the loader set just before instead of adding one in front, so the count stays 1 and
  // 'second' answers.
  host.ReplaceFirstLoader([](std::string&) -> std::optional<std::string> { return "return 'second'"; });
  EXPECT_EQ(host.loaderCount(), 1u);
  Run("which = require('anything')");
  EXPECT_EQ(Global<std::string>("which"), "second");
  // The loader renames the module and returns text that does not parse. The message must carry
  // both names: 'bad', which the script required, and 'renamed', where the syntax error lies.
  host.ReplaceFirstLoader([](std::string& name) -> std::optional<std::string> {
    name = "renamed";
    return "this is not lua";
  });
  std::string error = Fails("require('bad')");
  EXPECT_THAT(error, HasSubstr("error loading module 'bad' from a custom loader"));
  EXPECT_THAT(error, HasSubstr("renamed:1:"));
}

// Only the named script folder is searched: neither the working directory, nor LUA_PATH, nor
// native libraries decide what require runs.
TEST_F(LuaHost, RequireSearchesOnlyTheScriptFolderItIsGiven) {
  quill::test::TempDir cwd, scripts;
  // These decoys set a global as well as returning a value, so the test notices if one of them ran
  // even when its result is lost.
  cwd.Write("APP.lua", "ran_from_cwd = true; return 'cwd'");
  cwd.Write("lib/APP.lua", "ran_from_lua_path = true; return 'path'");
  scripts.Write("tool.lua", "return 'from the script folder'");
  std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the first
  // expectation.
  std::filesystem::current_path(cwd.path());
  ::setenv("LUA_PATH", (cwd.str() + "/lib/?.lua").c_str(), 1);
  // The host has to be created while LUA_PATH is set, because Lua reads that variable when its
  // package library is opened.
  engine::lua::ScriptHost fresh;
  ::unsetenv("LUA_PATH");
  std::string missing = fresh.DoString("return require 'APP'").error;
  // package.loadlib is expected to be nil and cpath empty, which closes both ways for a script to
  // load a native library.
  fresh.DoString("native = package.loadlib; cpath = package.cpath");
  std::filesystem::current_path(before);
  EXPECT_THAT(missing, HasSubstr("module 'APP' not found"));
  lua_State* L = fresh.state();
  for (const char* name : {"ran_from_cwd", "ran_from_lua_path", "native"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_isnil(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_getglobal(L, "cpath");
  EXPECT_STREQ(lua_tostring(L, -1), "");
  lua_pop(L, 1);

  ASSERT_TRUE(fresh.SetScriptFolder(scripts.str()));
  auto found = fresh.DoString("return require 'tool'");
  ASSERT_TRUE(found.ok) << found.error;
  found.values.at(0).Push(L);
  EXPECT_STREQ(lua_tostring(L, -1), "from the script folder");
  lua_pop(L, 1);
  // In a Lua search path ';' separates entries and '?' stands for the module name, so a folder
  // containing them would be read as a different path. It is refused and logged.
  EXPECT_FALSE(fresh.SetScriptFolder(cwd.str() + "/odd;name?"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "is not searched"));
}

// Each error value is raised twice, directly in a chunk and inside a host callback, as both routes
// must turn it into the same text. When __tostring itself fails, the text falls back to naming the
// value's type.
TEST_F(LuaHost, ErrorValuesThatAreNotTextShowTheirValue) {
  struct Case {
    const char* chunk;
    const char* shown;
  };
  const Case cases[] = {
      {"error(setmetatable({}, {__tostring = function() return 'code 7' end}))", "code 7"},
      {"error({code = 1})", "(error object is a table value)"},
      {"error(42)", "42"},
      {"error(setmetatable({}, {__tostring = function() error('worse') end}))", "(error object is a table value)"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Fails(c.chunk), HasSubstr(c.shown)) << c.chunk;
    Run("function f() " + std::string(c.chunk) + " end");
    // Drops what the direct run logged, so the next expectation can be met only by the callback.
    log.Clear();
    host.GetFunction<void()>("f")();
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Lua callback failed: ") + c.shown)) << c.chunk;
  }
}

TEST_F(LuaHost, TheWatchdogStopsARunawayCallAndTheHostGoesOn) {
  // The limit is static and would outlast this test. Resetting it in a destructor also covers an
  // early exit, and declaring it before the host keeps it in force for the host's whole life.
  struct Limit {
    Limit() { Watchdog::SetLimit(0.2); }
    ~Limit() { Watchdog::SetLimit(0); }
  } limit;
  engine::lua::ScriptHost watched;
  // The loop stands on the second line of the named chunk, which is where the log entry must
  // point.
  watched.DoString("function spin()\n  while true do end\nend", "Assets/EmmyLua/src/spinner");
  auto spin = watched.GetFunction<void()>("spin");
  auto started = std::chrono::steady_clock::now();
  spin();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The lower bound shows that the call was not cut short; the upper one is generous, so that a
  // slow machine does not fail the test.
  EXPECT_GE(seconds, 0.2);
  EXPECT_LT(seconds, 5.0);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Assets/EmmyLua/src/spinner:2: stopped by the watchdog after running 0.2 seconds"));
  // Each call gets the whole limit: many short calls that together run longer are not stopped.
  log.Clear();
  watched.DoString("function short() local n = 0; for i = 1, 20000 do n = n + i end; return n end");
  auto shortCall = watched.GetFunction<double()>("short");
  started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(400)) shortCall();
  // The calls ran for 0.4 seconds together, twice the limit, so a clock that was not restarted per
  // call would have stopped one.
  EXPECT_FALSE(log.Has(LogLevel::Error, "watchdog"));
  auto still = watched.DoString("return 1 + 1");
  EXPECT_TRUE(still.ok);
}

// An environment is a table whose __index is the globals table. Reads it cannot answer fall
// through to the globals, while writes stay in the table itself.
TEST_F(LuaHost, ChunkEnvironmentsKeepWritesAndFallThroughForReads) {
  Run("shared = 'global'");
  auto makeEnv = [&] {
    LuaRef env = host.NewTable();
    LuaRef meta = host.NewTable();
    host.SetField(meta, "__index", host.Globals());
    host.SetMetatable(env, meta);
    return env;
  };
  LuaRef a = makeEnv(), b = makeEnv();
  ASSERT_TRUE(host.DoString("mine = 'a'; seen = shared", "LuaBehaviour", &a).ok);
  // mine was written in a's environment, so from b it is missing both locally and in the globals
  // and seenMine stays nil.
  ASSERT_TRUE(host.DoString("seenMine = mine", "LuaBehaviour", &b).ok);
  EXPECT_EQ(Global<LuaRef>("mine").valid(), false);
  EXPECT_EQ(host.GetField(a, "mine").type(), LUA_TSTRING);
  EXPECT_EQ(host.GetField(a, "seen").type(), LUA_TSTRING);
  EXPECT_EQ(host.GetField(b, "seenMine").type(), LUA_TNIL);
  // y is read from a nil local on the second line, and the error carries the chunk's name and that
  // line both in the result and in the log.
  ChunkResult failed = host.DoString("local x = nil\nreturn x.y", "LuaBehaviour", &a);
  EXPECT_FALSE(failed.ok);
  EXPECT_THAT(failed.error, HasSubstr("LuaBehaviour:2:"));
  EXPECT_THAT(failed.error, HasSubstr("stack traceback:"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "LuaBehaviour:2:"));
}

TEST_F(LuaHost, CallbacksByDottedPathLogErrorsWithTracebacksAndReturnDefaults) {
  Run(R"(
    APP = {BattleReportHandler = {}}
    function APP.BattleReportHandler.BattlerEditor(heroes, enemies, mirror)
      return #heroes * 10 + #enemies + (mirror and 100 or 0)
    end
    function fails(n) local t = nil; return t[n] end
  )");
  auto editor = host.GetFunction<int(std::vector<int>, std::vector<int>, bool)>("APP.BattleReportHandler.BattlerEditor");
  ASSERT_TRUE(editor);
  // Two heroes give 20, one enemy adds 1 and mirror adds 100, so 121 shows that the three
  // arguments arrived in order.
  EXPECT_EQ(editor({1, 2}, {3}, true), 121);
  // APP.Missing is nil, so the path breaks off halfway. The answer is an empty callback that tests
  // false, not an error.
  EXPECT_FALSE(host.GetFunction<void()>("APP.Missing.Function"));
  std::function<int(int)> fails = host.GetFunction<int(int)>("fails");
  int top = lua_gettop(host.state());
  // The script error is logged and the caller gets 0, the default of the int result.
  EXPECT_EQ(fails(3), 0);
  // A failed call must leave the stack as it found it, or repeated failures would fill it up.
  EXPECT_EQ(lua_gettop(host.state()), top);
  EXPECT_TRUE(log.Has(LogLevel::Error, "attempt to index a nil value"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "stack traceback:"));
}

// C++ code may hold a callback longer than the host exists. A call after closing runs no script
// and returns 0, not the 2 that another increment would give.
TEST_F(LuaHost, CallbacksOutliveTheHostAsNoOps) {
  Run("calls = 0; function tick() calls = calls + 1; return calls end");
  std::function<int()> tick = host.GetFunction<int()>("tick");
  EXPECT_EQ(tick(), 1);
  host.Close();
  EXPECT_EQ(tick(), 0);
  host.Reset();
  EXPECT_EQ(tick(), 0);  // a fresh state does not revive old references
  EXPECT_TRUE(host.isOpen());
}

// A key is what a call through a reference reads, kept apart from the reference: it reaches
// the same value while the host is open, and reads as empty once it has closed, also after a
// fresh state took its place.
TEST_F(LuaHost, AReferencesKeyCallsItsFunctionUntilTheHostCloses) {
  Run("calls = 0; function tick() calls = calls + 1 end");
  LuaRef tick = host.GetField(host.Globals(), "tick");
  LuaRef::Key key = tick.key();
  ASSERT_EQ(key.state(), host.state());
  // Pushes the value straight onto the stack of the open state; equal addresses show that it is
  // the very function the reference holds.
  key.PushValid(host.state());
  EXPECT_EQ(lua_topointer(host.state(), -1), tick.address());
  lua_pop(host.state(), 1);
  int height = lua_gettop(host.state());
  // One run is shared by the calls of a batch, and both calls must count and leave the stack
  // level.
  CallBatch::Run run;
  Callback<void()>::CallInBatch(key, run);
  Callback<void()>::CallInBatch(key, run);
  EXPECT_EQ(Global<int>("calls"), 2);
  EXPECT_EQ(lua_gettop(host.state()), height);
  EXPECT_EQ(LuaRef().key().state(), nullptr);
  host.Close();
  EXPECT_EQ(key.state(), nullptr);
  Callback<void()>::CallInBatch(key, run);  // nothing to call, and nothing read of the closed state
  host.Reset();
  EXPECT_EQ(key.state(), nullptr);
}

// What a call reads first, for fetching ahead of it: the function and its first upvalue, which
// closures over one local share; nothing beyond the function where it has no upvalue.
TEST_F(LuaHost, AFunctionsCallLinesAreItselfAndItsFirstUpvalue) {
  // bump and peek close over the same local count, so their first upvalue is one shared object.
  // constant uses no outer variable and has none, and shelf is a table that cannot be called.
  Run(R"(
    local count = 0
    function bump() count = count + 1 end
    function peek() return count end
    function constant() return 1 end
    shelf = {}
  )");
  int height = lua_gettop(host.state());
  auto global = [&](const char* name) { return host.GetField(host.Globals(), name); };
  auto bump = global("bump").CallLines(), peek = global("peek").CallLines();
  EXPECT_EQ(bump[0], global("bump").address());
  EXPECT_NE(bump[0], peek[0]);
  EXPECT_NE(bump[1], nullptr);
  EXPECT_EQ(bump[1], peek[1]);
  auto constant = global("constant").CallLines();
  EXPECT_EQ(constant[0], global("constant").address());
  EXPECT_EQ(constant[1], nullptr);
  using Lines = std::array<const void*, 2>;
  // A value that is not a function, like an empty reference, yields two null pointers, so a caller
  // must test them before use.
  EXPECT_EQ(global("shelf").CallLines(), Lines{});
  EXPECT_EQ(LuaRef().CallLines(), Lines{});
  EXPECT_EQ(lua_gettop(host.state()), height);
}

struct Clicker {
  std::function<void(int)> onClick;
};

TEST_F(LuaHost, ScriptErrorsInsideHostCallbacksDoNotUnwindTheHost) {
  // The setter keeps the Lua function as a std::function, which C++ can then call with no script
  // running around it.
  ClassBuilder<Clicker>(host, "Quill.Clicker").Property("onClick", [](const Clicker&) { return 0; },
                                                         [](Clicker& c, std::function<void(int)> f) { c.onClick = std::move(f); });
  // PushOwned hands the new Clicker to the Lua state, so the test does not delete it.
  PushOwned(host.state(), HostState::Of(host.state())->FindClass(typeid(Clicker)), new Clicker);
  lua_setglobal(host.state(), "clicker");
  Run("clicker.onClick = function(n) error('click ' .. n) end");
  lua_getglobal(host.state(), "clicker");
  // A reference into the object Lua owns. It stays valid after the pop because the global clicker
  // keeps the object alive.
  Clicker& inLua = Stack<Clicker>::Get(host.state(), -1);
  lua_pop(host.state(), 1);
  // There is no protected Lua call around this line, so the callback itself has to catch the
  // error, log it and return normally.
  inLua.onClick(7);
  EXPECT_TRUE(log.Has(LogLevel::Error, "click 7"));
  Run("still = 'running'");
  EXPECT_EQ(Global<std::string>("still"), "running");
}

TEST_F(LuaHost, ModulesAndCollection) {
  EXPECT_FALSE(host.HasModule("native"));
  host.RegisterModule("native", [](lua_State* L) {
    lua_pushinteger(L, 7);
    return 1;
  });
  EXPECT_TRUE(host.HasModule("native"));
  EXPECT_TRUE(host.HasModule("string"));  // already loaded
  // The registered function runs at this point, and the one value it pushes becomes the result of
  // require.
  Run("seven = require('native')");
  EXPECT_EQ(Global<int>("seven"), 7);
  Run("collected = false; setmetatable({}, {__gc = function() collected = true end})");
  // Collection goes in small steps, so the finaliser may need several. The cap of 200 ends the
  // loop even if it never runs.
  for (int i = 0; i < 200 && !Global<bool>("collected"); ++i) host.GcStep(64);
  EXPECT_TRUE(Global<bool>("collected"));
  // A finaliser has no caller to receive its error, so the log is where the failure must appear.
  Run("setmetatable({}, {__gc = function() error('finaliser failed') end})");
  host.FullGc();
  EXPECT_TRUE(log.Has(LogLevel::Error, "finaliser failed"));
}

}  // namespace
}  // namespace engine::lua
