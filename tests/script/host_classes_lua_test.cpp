/*
 * Runs Lua chunks against the host's file, version, bundle, scene and component classes and reads
 * the results back as text. The fixture first lays out a bundle, a plain file and a scene source,
 * so the first test's chunk has something to load from each. Results that arrive at once are
 * checked straight after the chunk, while the file callback and the scene load need frames in
 * between. The second test turns the generated API reference into a set of names and compares it
 * with a list kept on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/app/application.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/lua/api_dump.h"
#include "engine/scene/scene_manager.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// The host classes of the files, versions, registry and scene layers, as scripts reach them.
class HostClassesLua : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/persistent", package.str() + "/cache", package.str());
    engine::AssetBundleWriter text;
    ASSERT_TRUE(text.Add("Assets/ABResources/text/a", "TextAsset", "alpha"));
    // Source points at the package folder only after the base SetUp has run, so the bundle has to
    // be written after that call.
    ASSERT_TRUE(text.Write(SRC::BundlePath(SRC::Source, "assets_abresources_text_a")));
    package.Write("hello.txt", "from the package");
    // A name other than "next" gets an empty builder, while "next" gets one that succeeds without
    // adding anything to the scene.
    engine::SceneManager::SetSceneSource([](const std::string& name) -> engine::SceneManager::SceneBuilder {
      if (name != "next") return {};
      return [](engine::Scene&) { return true; };
    });
  }
};

TEST_F(HostClassesLua, FilesVersionsBundlesAndScenesAreReachable) {
  Run(R"(
    persistent = FernPath.Persistent
    formatted = FernPath.Format('a\\\\b\\c')
    FernIOSync.Write(FernPath.Persistent .. '/note.txt', 'kept')
    read = FernIOSync.Read(FernPath.Persistent .. '/note.txt')
    missing = FernIOSync.Read(FernPath.Persistent .. '/none.txt')
    newer = GameUtility.Compare(Version.New('1.0.0.3'), Version.New('1.0.0.5'))
    shown = Version.New(' 2.1.0.7 '):ToString()

    sourceFolder = SRC.Source.folder
    local bundle = SRC.LoadSync('assets_abresources_text_a')
    bundled = bundle:LoadAsset('Assets/ABResources/text/a', engine.TextAsset).text
    SRC.Unload('assets_abresources_text_a')

    STREAMINGASSETS.Get(FernPath.Streaming .. '/hello.txt', function(bytes) streamed = bytes end)
    op = engine.SceneManager.LoadSceneAsync('next')
    op.allowSceneActivation = false

    local go = engine.GameObject.New('ui')
    image = go:AddComponent('engine.Image')
    image.fillAmount = 2
    camera = go:AddComponent(engine.Camera)
    camera.orthographicSize = 3.5
  )");
  EXPECT_EQ(Global("persistent"), package.str() + "/persistent");
  // The raw string passes its backslashes on to Lua, whose own escapes halve them: Format receives
  // a\\b\c, and the double backslash comes out as a single slash.
  EXPECT_EQ(Global("formatted"), "a/b/c");
  EXPECT_EQ(Global("read"), "kept");
  // An absent file reads as an empty string; a nil would have come back as the text "nil".
  EXPECT_EQ(Global("missing"), "");
  EXPECT_EQ(Global("newer"), "1");
  EXPECT_EQ(Global("shown"), "2.1.0.7");
  EXPECT_EQ(Global("bundled"), "alpha");
  EXPECT_EQ(Global("sourceFolder"), package.str());
  // The script set 2, so this shows the setter clamping to 1.
  EXPECT_EQ(Global("image.fillAmount"), "1.0");
  EXPECT_EQ(Global("camera.orthographicSize"), "3.5");
  // The file's bytes arrive through a callback, so frames must pass before the global is set.
  Frames(5);
  EXPECT_EQ(Global("streamed"), "from the package");
  // A load that may not activate waits at 0.9; the long digits are the float 0.9 widened to a
  // double and printed by Lua.
  EXPECT_EQ(Global("op.progress"), "0.89999997615814");
  EXPECT_EQ(Global("op.isDone"), "false");
  Run("op.allowSceneActivation = true");
  Frames(1);
  EXPECT_EQ(Global("op.isDone"), "true");
  EXPECT_EQ(Global("engine.SceneManager.activeSceneName"), "next");
}

// "Class.member" for every member of every class in the generated reference.
std::set<std::string> BoundNames(const std::string& reference) {
  std::set<std::string> names;
  std::istringstream lines(reference);
  std::string cls;
  for (std::string line; std::getline(lines, line);) {
    // A heading opens a class, and the rows after it belong to that class until the next heading.
    if (line.rfind("## ", 0) == 0) {
      cls = line.substr(3);
    } else if (line.rfind("| ", 0) == 0 && line.rfind("| member |", 0) != 0 && !cls.empty()) {
      // The name starts at offset 2 and ends before the next space: in "| Compare | ..." that
      // space is at 9, so 9 - 2 = 7 characters are taken.
      names.insert(cls + "." + line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

// The list beside this test names every member the host's documents give its classes; a class
// that lands half-bound fails here with each member it lacks.
TEST_F(HostClassesLua, EveryExpectedMemberIsBound) {
  std::set<std::string> bound = BoundNames(engine::lua::DumpApi(Lua()));
  std::ifstream in(QUILL_EXPECTED_NAMES);
  ASSERT_TRUE(in) << QUILL_EXPECTED_NAMES;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  // An empty list would let the comparison below pass without checking anything.
  ASSERT_FALSE(expected.empty());
  std::string missing;
  for (const std::string& name : expected)
    if (!bound.count(name)) missing += "\n  " + name;
  EXPECT_TRUE(missing.empty()) << "not bound:" << missing;
  // Sorted and without repeats, so that lists added side by side merge cleanly.
  EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()) &&
              std::adjacent_find(expected.begin(), expected.end()) == expected.end())
      << "keep expected_names.txt sorted, one name a line";
}

}  // namespace
}  // namespace script_test
