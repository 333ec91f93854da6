/*
 * Checks the value and file helpers that scripts use: versions, paths, digests, JSON reading, log
 * formatting and folder operations. The first two tests are tables of Lua snippets with the text
 * or error each must give. The other two write files into the test package, let one script work on
 * them and then read the globals it left. Those scripts get the package folder through a global
 * named root, joined in front of the Lua text.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// Versions, paths, names and digests as scripts use them, each an expression and the text it
// reads as.
TEST_F(ScriptTest, VersionsPathsAndDigestsAnswerAsTheHostDoes) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // Some results are easy to misjudge: Larger is true for equal versions, a list of five numbers
  // loses its fifth, and Compare answers "less" when the first version is the newer one. ToInt
  // gives 30000 for "3.2.1" but 0 for a four-part text. In "a\b/../c/./d" the ".." takes b away
  // and the "." vanishes, leaving "a/c/d".
  const Case cases[] = {
      {"Version.New(1, 2, 3, 4):Larger(Version.New(1, 2, 3, 4))", "true"},
      {"Version.New(1, 2, 3, 4):Larger(Version.New(1, 2, 3, 5))", "false"},
      {"Version.New(2, 0, 0, 0):Larger(Version.New(1, 9, 9, 9))", "true"},
      {"Version.New('1.2.3.4'):Same(nil)", "false"},
      {"Version.New('1.2.3.4'):Same(Version.New({1, 2, 3, 4, 5}))", "true"},
      {"Version.New('1.2.3.4'):Same(Version.New(1, 2, 3, 5))", "false"},
      {"Version.New({7, 8, 9, 10}).Name", "7.8.9.10"},
      {"#Version.New(1, 2, 3, 4).Series", "4"},
      {"Version.New(1, 2, 3, 4).Series[5]", "nil"},
      // The numbers themselves: a write through Series changes the version.
      {"(function() local v = Version.New(1, 2, 3, 4); local s = v.Series; s[4] = 9; return v.Name end)()", "1.2.3.9"},
      {"(function() local v = Version.New(1, 2, 3, 4); local n = 0; for _, x in ipairs(v.Series) do n = n + x end; return n end)()", "10"},
      // The view keeps the numbers after its version has been collected.
      {"(function() local s = Version.New(5, 6, 7, 8).Series; collectgarbage(); collectgarbage(); return s[1] + s[4] end)()", "13"},
      {"GameUtility.Compare(Version.New(1, 0, 0, 3), Version.New(1, 0, 0, 2)) == CompareValue.less", "true"},
      {"GameUtility.VersionCompare(Version.New(1, 0, 0, 3), Version.New(1, 0, 0, 3)) == ResultOfCompare.equal", "true"},
      {"ResultOfCompare.greater", "1"},
      {"Quill.Version.ToInt('3.2.1')", "30000"},
      {"Quill.Version.ToInt('3.2.1.4')", "0"},
      {"Quill.Version.ToInt(nil)", "0"},
      {"Quill.PathExt.RelativeToAbsolute('a\\\\b/../c/./d')", "a/c/d"},
      {"Quill.PathExt.RelativeToAbsolute(nil)", "nil"},
      {"Quill.PathExt.Format('a\\\\b\\\\c')", "a/b/c"},
      {"DEFINE.SRCJSON .. ' ' .. DEFINE.EXTRAFINISHMARK", "src.json extra.txt"},
      {"table.concat(DEFINE.splitExts, ' ')", ".acb .acf .json .prefab .pb .usm"},
      {"FernMD5.From('abc', 'x2')", "900150983cd24fb0d6963f7d28e17f72"},
      {"FernMD5.From('', 'X2')", "D41D8CD98F00B204E9800998ECF8427E"},
      {"COROUTINE.Ins == COROUTINE.GetInstance()", "true"},
  };
  // The expression is added to the failure message, since the line number is the same for the
  // whole table.
  for (const Case& c : cases) EXPECT_EQ(Global(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptTest, WrongVersionsAndSeriesWritesAreLuaErrors) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  // Reading Series[5] gives nil, but writing it is an error. 2 ^ 40 is a whole number, yet too
  // large for a 32-bit field.
  const Case cases[] = {
      {"Version.New({1, 2, 3})", "four numbers"},
      {"Version.New(1, 2, 3, 4).Series[5] = 1", "positions 1 to 4"},
      {"Version.New(1, 2, 3, 4).Series[1] = 2 ^ 40", "32-bit integers"},
      {"Version.New(1, 2, 3, 4).Series[1] = 'one'", "32-bit integers"},
  };
  for (const Case& c : cases) {
    // DoString hands the error back as a value, so the loop can compare its text and go on to the
    // next case.
    auto result = Lua().DoString(c.chunk);
    EXPECT_FALSE(result.ok) << c.chunk;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.chunk << ": " << result.error;
  }
}

TEST_F(ScriptTest, FilesFoldersAndLogLinesFromAScript) {
  // Capturing must begin before the script, because the log lines are written while it runs.
  engine::LogCapture log;
  package.Write("tree/sub/a.txt", "A");
  package.Write("data.json", R"({"name": "bag", "sizes": [3, 4.5], "nested": {"on": true}, "none": null})");
  package.Write("broken.json", "{\"name\": ");
  // The raw string passes the \x escapes on untouched, so it is Lua that turns them into the six
  // UTF-8 bytes given to Decode.
  Run("root = '" + package.str() + "'" + R"(
    json = FernIOSync.ReadJson(root .. '/data.json')
    missing = FernIOSync.ReadJson(root .. '/none.json')
    broken = FernIOSync.ReadJson(root .. '/broken.json')
    decoded = FernIOSync.Decode('\xE4\xBD\xA0\xE5\xA5\xBD')
    FernIOSync.Delete(root .. '/tree', function() deleted = FernIOSync.Read(root .. '/tree/sub/a.txt') == '' end)
    FernIOSync.Delete(root .. '/tree', function() deletedTwice = true end)
    Quill.DebugLog.Info('{0} holds {1}', 'bag', 3)
    Quill.DebugLog.Warn('{0} and {1}', {'listed', 'kept'})
    Quill.DebugLog.Error('no {0}')
    Quill.DebugLog.LogColor(engine.Color.New(1, 0, 0), 'in red')
  )");
  // The parts are "bag", 3, 4.5 and the list length 2, joined without separators.
  EXPECT_EQ(Global("json.name .. json.sizes[1] .. json.sizes[2] .. #json.sizes"), "bag34.52");
  EXPECT_EQ(Global("json.nested.on"), "true");
  EXPECT_EQ(Global("json.none"), "nil");
  EXPECT_EQ(Global("missing"), "nil");
  // A missing file and a malformed one both read as nil; the error line naming broken.json is what
  // tells the malformed one apart.
  EXPECT_EQ(Global("broken"), "nil");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "broken.json"));
  EXPECT_EQ(Global("decoded"), "你好");
  EXPECT_EQ(Global("deleted"), "true");
  // The second Delete finds no folder any more, and its callback is not run.
  EXPECT_EQ(Global("deletedTwice"), "nil");
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "bag holds 3"), 1u);
  // The arguments may come as one Lua list instead of separate values, and {0} is then its first
  // element.
  EXPECT_EQ(log.CountExact(engine::LogLevel::Warning, "listed and kept"), 1u);
  // Without arguments the placeholder stays in the text as written.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "no {0}"));
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "in red"), 1u);
}

TEST_F(ScriptTest, FolderCopiesTakeOnlyTheNamedBundles) {
  package.Write("tree/a.ab", "A");
  package.Write("tree/sub/b.ab.manifest", "B");
  package.Write("tree/c.ab", "C");
  Run("root = '" + package.str() + "'" + R"(
    FernFolder.Copy(root .. '/tree', root .. '/copy', {'a', 'b'})
    a = FernIOSync.Read(root .. '/copy/a.ab')
    b = FernIOSync.Read(root .. '/copy/sub/b.ab.manifest')
    c = FernIOSync.Read(root .. '/copy/c.ab')
    FernFolder.Move(root .. '/copy', root .. '/moved')
    moved = FernIOSync.Read(root .. '/moved/a.ab') .. FernIOSync.Read(root .. '/copy/a.ab')
    FernFolder.Delete(root .. '/moved', true)
    gone = FernIOSync.Read(root .. '/moved/sub/b.ab.manifest')
  )");
  // The names given to Copy have no extension: 'a' matches a.ab, and 'b' matches b.ab.manifest in
  // the subfolder, which is kept in the copy. c.ab was not named, so reading it gives an empty
  // text.
  EXPECT_EQ(Global("a .. b .. '|' .. c"), "AB|");
  // The text is the moved file followed by the old place, so a plain "A" shows that nothing stayed
  // behind.
  EXPECT_EQ(Global("moved"), "A");
  EXPECT_EQ(Global("gone"), "");
}

}  // namespace
}  // namespace script_test
