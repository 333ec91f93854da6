// The sound classes as scripts reach them: the manager placed and driven from Lua with a Lua
// completion action, its maps read as tables, an emitter made by name.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/lua/registration.h"
#include "engine/lua/script_host.h"

namespace audio_test {
namespace {

class AudioLua : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Each test has its own host, so the classes are bound again every time, after the base has
    // placed the manager.
    engine::lua::BindClasses(host);
  }
  // The host closes first, while the manager and world its Lua values refer to still stand.
  void TearDown() override {
    host.Close();
    AudioTest::TearDown();
  }
  // A failed assertion here leaves just this helper: the test goes on, and its later checks run
  // without the chunk's effects.
  void Run(const std::string& chunk) {
    engine::lua::ChunkResult result = host.DoString(chunk, "test");
    ASSERT_TRUE(result.ok) << result.error;
  }
  // Evaluates an expression in the same Lua state as Run, so globals set by a chunk can be read
  // back. A failing expression comes back as "<error: ...>", which makes the comparison fail with
  // the reason in view.
  std::string Text(const std::string& expression) {
    engine::lua::ChunkResult result = host.DoString("return tostring(" + expression + ")", "test");
    if (!result.ok || result.values.empty()) return "<error: " + result.error + ">";
    result.values[0].Push(host.state());
    // The characters belong to the Lua value, so they are copied before the pop, which also leaves
    // the stack as it was.
    std::string text = lua_tostring(host.state(), -1);
    lua_pop(host.state(), 1);
    return text;
  }

  engine::lua::ScriptHost host;
};

TEST_F(AudioLua, ScriptsPlayWithAnActionReadTheSourcesAndSetVolumes) {
  Run(R"(
    local m = AudioManager.Instance
    done = 0
    m:Play('BGM_Town', 'theme')
    m:Play('Vocal_Hero', 'hello', function() done = done + 1 end)
    m:SetSFXVolume(0.5)
    played = m:Play('UI', 'Tab')
    missing = m:Play('Nothing', 'x')
  )");
  EXPECT_EQ(Text("played"), "true");
  EXPECT_EQ(Text("missing"), "false");
  EXPECT_EQ(Text("AudioManager.Instance.sources.BGM.status"), "2");
  EXPECT_EQ(Text("AudioManager.Instance.sources.BGM.status == engine.SoundSource.Status.Playing"), "true");
  EXPECT_EQ(Text("AudioManager.Instance.atomSourceSEs.UI.volume"), "0.5");
  EXPECT_EQ(Text("AudioManager.Instance.atomSourceVoices.Vocal_Hero.cueName"), "hello");
  // The action is a function, but a script reads the entry as a boolean: true while an action is
  // held, false once it has run.
  EXPECT_EQ(Text("AudioManager.Instance.overActions.Vocal_Hero"), "true");
  EXPECT_EQ(Text("AudioManager.Instance.playbackBGM ~= nil"), "true");
  EXPECT_EQ(Text("AudioManager.Instance.timeStretch.numVoices"), "32");
  EXPECT_EQ(Text("AudioManager.Instance.audioId"), "1");
  // "hello" is 4800 frames, 0.1 s or about 6 ticks, so 30 ticks are ample and a lost action ends
  // the wait instead of hanging it.
  FramesUntil([&] { return Text("done") == "1"; }, 30);
  EXPECT_EQ(Text("done"), "1");
  EXPECT_EQ(Text("AudioManager.Instance.overActions.Vocal_Hero"), "false");
  Run(R"(
    AudioManager.Instance:Pause('BGM', true)
    paused = AudioManager.Instance.atomSourceMusic.paused
    AudioManager.Instance:StopAll()
    AudioManager.Instance:StopVoiceImmidietly()
    AudioManager.Instance:ChangeSpeed(1.5)
    AudioManager.Instance:Clear()
    AudioManager.Instance:Stop('BGM')
  )");
  EXPECT_EQ(Text("paused"), "true");
  EXPECT_EQ(Text("AudioManager.Instance.sources.BGM.status"), "0");
}

TEST_F(AudioLua, AnEmitterMadeByNameSoundsItsButton) {
  Run(R"(
    local go = engine.GameObject.New('ok')
    local button = go:AddComponent('engine.Button')
    emitter = go:AddComponent('ButtonSoundEmitter')
    emitter.sfxName = 'Tab'
    button.onClick:Invoke()
  )");
  EXPECT_EQ(Text("emitter.button ~= nil"), "true");
  // The object has no toggle, so toggleAction stays 0 while the button's handler has a positive
  // id.
  EXPECT_EQ(Text("emitter.action > 0 and emitter.toggleAction == 0"), "true") << "a handler on the button only";
  EXPECT_EQ(Text("AudioManager.inst == AudioManager.Instance"), "true");
  EXPECT_EQ(Text("AudioManager.Instance.sources.UI.cueName"), "Tab");
}

}  // namespace
}  // namespace audio_test
