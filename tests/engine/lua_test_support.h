#pragma once
// A script host with the engine bound, over an empty world.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"
#include "engine/lua/registration.h"
#include "engine/lua/script_host.h"
#include "support/world.h"

namespace quill::test {

class LuaTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Debug::SetEcho(false);
    engine::lua::BindClasses(host);
  }
  void TearDown() override {
    host.Close();
    engine::Debug::SetEcho(true);
    WorldTest::TearDown();
  }
  // Runs a chunk that must succeed.
  void Run(const std::string& chunk) {
    engine::lua::ChunkResult result = host.DoString(chunk, "test");
    ASSERT_TRUE(result.ok) << result.error;
  }
  // Runs a chunk that must fail; its error message.
  std::string Fails(const std::string& chunk) {
    engine::lua::ChunkResult result = host.DoString(chunk, "test");
    EXPECT_FALSE(result.ok) << chunk;
    return result.error;
  }
  template <class T>
  T Global(const std::string& path) {
    lua_State* L = host.state();
    engine::lua::LuaRef value = host.GetField(host.Globals(), path);
    value.Push(L);
    T out = engine::lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return out;
  }

  engine::lua::ScriptHost host;
  engine::LogCapture log;
};

}  // namespace quill::test
