/*
 * Writes small bundles into a temporary folder, opens them again through AssetBundle::LoadFromFile
 * and checks names, types, bytes, object identity and who owns an asset after its bundle goes.
 * Tests that need ordinary content share the writer from Sample(). Ref handles show whether an
 * object still lives once its raw pointer may have gone stale, and the log capture tells a quiet
 * null from a reported one. The base fixture closes leftover bundles before and after each test,
 * so a test may end with its bundle still open.
 */
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "engine/asset/text_asset.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/loop/player_loop.h"
#include "engine/object/ref.h"

namespace engine::bundle_test {
namespace {

class BundleIo : public BundleTest {
 protected:
  // Three kinds of assets, one of them empty, so offsets and alignment are exercised.
  AssetBundleWriter Sample() {
    AssetBundleWriter w;
    w.Add("Assets/ABResources/JsonData/holdab", "TextAsset", std::string_view(R"({"names":["ui"]})"));
    w.Add("Assets/EmmyLua/src/APP", "Script", ScriptPayload("return {}", 9));
    w.Add("empty", "TextAsset", std::string_view());
    // The explicit length of 8 keeps the bytes after the embedded NUL; built from the bare
    // literal, the view would stop after "x". The line ending and the three high bytes would show
    // a reader that converts text.
    w.Add("odd", "TextAsset", std::string_view("x\0y\r\n\xef\xbb\xbf", 8));
    return w;
  }
};

TEST_F(BundleIo, WrittenAssetsReadBackByNameAsTheirTypesInStoredOrder) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("ui.ab", Sample()));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "ui");
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Assets/ABResources/JsonData/holdab", "Assets/EmmyLua/src/APP", "empty", "odd"}));

  auto* text = bundle->LoadAsset<TextAsset>("Assets/ABResources/JsonData/holdab");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), R"({"names":["ui"]})");
  EXPECT_EQ(text->name(), "Assets/ABResources/JsonData/holdab");
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("empty")->text(), "");
  auto* odd = bundle->LoadAsset<TextAsset>("odd");
  EXPECT_EQ(odd->text(), std::string("x\0y\r\n\xef\xbb\xbf", 8));  // bytes untouched
  EXPECT_EQ(odd->bytes().size(), 8u);

  auto* script = bundle->LoadAsset<Script>("Assets/EmmyLua/src/APP");
  ASSERT_NE(script, nullptr);
  ASSERT_NE(script->Bytes("bytes"), nullptr);
  EXPECT_EQ(std::string(script->Bytes("bytes")->begin(), script->Bytes("bytes")->end()), "return {}");
  EXPECT_EQ(script->Int("num"), 9);
  // A field asked for as the wrong kind gives null instead of a conversion, and an absent field
  // gives nullopt, so a caller can tell a missing number from a stored 0.
  EXPECT_EQ(script->Bytes("num"), nullptr);
  EXPECT_EQ(script->Int("missing"), std::nullopt);

  // One object per asset and class, whichever way it is asked for.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("empty"), bundle->LoadAsset<TextAsset>("empty"));
  // The untyped load takes the class from the stored type tag and must meet the object the typed
  // load already made.
  EXPECT_EQ(bundle->LoadAsset("Assets/EmmyLua/src/APP"), script);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

// The bundle hands out one object per asset, so it has to notice when that object was destroyed
// from outside; returning the remembered pointer here would give the caller freed memory.
TEST_F(BundleIo, AnAssetDestroyedByItsUserIsReadAgainAsANewObject) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("ui.ab", Sample()));
  Ref<TextAsset> first(bundle->LoadAsset<TextAsset>("empty"));
  Object::DestroyImmediate(first.get());
  EXPECT_FALSE(first);
  TextAsset* again = bundle->LoadAsset<TextAsset>("empty");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->text(), "");
}

TEST_F(BundleIo, ABundleAfterAHeadTextOpensAtItsOffsetOnly) {
  const std::string head = "Quill资源头";
  std::string path = Write("ui.ab", Sample(), head);
  // The offset counts bytes, not characters: in UTF-8 this head is 5 + 3 * 3 = 14 bytes long.
  AssetBundle* bundle = AssetBundle::LoadFromFile(path, head.size());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadAsset<Script>("Assets/EmmyLua/src/APP")->Int("num"), 9);

  // Offset 0 lands on the head text and one byte too far lands inside the header, so neither
  // position starts with the magic.
  EXPECT_EQ(AssetBundle::LoadFromFile(path, 0), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "bad magic"));
  EXPECT_EQ(AssetBundle::LoadFromFile(path, head.size() + 1), nullptr);
}

TEST_F(BundleIo, AnAssetAskedForAsAnotherClassOrUnderAnUnknownNameIsEmptyWithoutAnError) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("ui.ab", Sample()));
  EXPECT_EQ(bundle->LoadAsset<Script>("empty"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("Assets/EmmyLua/src/APP"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/ABResources/JsonData/HOLDAB"), nullptr);  // names are exact
  EXPECT_FALSE(bundle->Contains("nothing"));
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

TEST_F(BundleIo, AnAssetOfAnUnregisteredTypeIsEmptyWithAnError) {
  AssetBundleWriter w;
  w.Add("clip", "AudioClipNobodyReads", std::string_view("RIFF"));
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("a.ab", w));
  // Contains answers from the stored names alone. The type tag matters first when the asset is
  // loaded, which is why an asset can be present and still give null.
  EXPECT_TRUE(bundle->Contains("clip"));
  EXPECT_EQ(bundle->LoadAsset("clip"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "no reader for its type 'AudioClipNobodyReads'"));
}

TEST_F(BundleIo, UnloadTrueDestroysTheAssetsUnloadFalseHandsThemToTheRuntimeStore) {
  std::string path = Write("ui.ab", Sample());
  for (bool unloadAll : {true, false}) {
    SCOPED_TRACE(unloadAll);
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    // These handles turn false when their object is destroyed, so they can be tested after Unload,
    // when the raw bundle pointer must no longer be used.
    Ref<AssetBundle> handle(bundle);
    Ref<TextAsset> text(bundle->LoadAsset<TextAsset>("Assets/ABResources/JsonData/holdab"));
    Ref<Script> script(bundle->LoadAsset<Script>("Assets/EmmyLua/src/APP"));
    // Taken after the two loads and before Unload, so the difference counts just what the bundle
    // hands over: the text and the script. The two assets that were never loaded add nothing,
    // hence runtime + 2.
    std::size_t runtime = RuntimeAssets().count();
    bundle->Unload(unloadAll);
    EXPECT_FALSE(handle);
    EXPECT_EQ(AssetBundle::openCount(), 0u);
    EXPECT_EQ(static_cast<bool>(text), !unloadAll);
    EXPECT_EQ(static_cast<bool>(script), !unloadAll);
    if (!unloadAll) {
      EXPECT_EQ(RuntimeAssets().count(), runtime + 2);
      EXPECT_EQ(text->text(), R"({"names":["ui"]})");
      Object::DestroyImmediate(text.get());  // freed through its new owner
      EXPECT_EQ(RuntimeAssets().count(), runtime + 1);
    }
  }
}

TEST_F(BundleIo, DestroyingABundleClosesItAtTheEndOfTheFrameKeepingItsAssets) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("ui.ab", Sample()));
  Ref<AssetBundle> handle(bundle);
  Ref<TextAsset> text(bundle->LoadAsset<TextAsset>("empty"));
  // Object::Destroy is called from within a frame, and the bundle has to be gone when that frame
  // is over. The hook captures the local handle by reference, so it is removed before the test
  // returns.
  int hook = PlayerLoop::AddHook(PlayerLoop::Phase::LateUpdate, [&] { Object::Destroy(handle.get()); });
  Frames(1);
  PlayerLoop::RemoveHook(hook);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(text);
}

TEST_F(BundleIo, TheWriterRefusesBadNamesAndTagsAndKeepsWhatItHad) {
  AssetBundleWriter w;
  EXPECT_TRUE(w.Add("a", "TextAsset", std::string_view("1")));
  EXPECT_FALSE(w.Add("a", "TextAsset", std::string_view("2")));
  EXPECT_FALSE(w.Add("", "TextAsset", std::string_view()));
  // The length of 3 carries the NUL into the name; without it the name would be a plain "a" and be
  // refused as a duplicate instead.
  EXPECT_FALSE(w.Add(std::string("a\0b", 3), "TextAsset", std::string_view()));
  EXPECT_FALSE(w.Add(std::string(1025, 'n'), "TextAsset", std::string_view()));
  EXPECT_FALSE(w.Add("b", "Text Asset", std::string_view()));
  EXPECT_FALSE(w.Add("b", "", std::string_view()));
  // Each of the six refusals logs once. The count of 1 and the text "1" read back below show that
  // the refused duplicate neither added an entry nor replaced the first payload.
  EXPECT_EQ(log.Count(LogLevel::Error, "AssetBundleWriter: cannot add"), 6u);
  EXPECT_EQ(w.count(), 1u);
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("w.ab", w));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("a")->text(), "1");
}

TEST_F(BundleIo, ABundleFileRewrittenWhileOpenKeepsReadingTheFileThatWasOpened) {
  std::string path = Write("ui.ab", Sample());
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  AssetBundleWriter other;
  other.Add("empty", "TextAsset", std::string_view("a newer revision"));
  Write("ui.ab", other);  // written aside and renamed over, as a revision download does
  // This asset was not loaded before the rewrite, so its bytes come through the file the bundle
  // opened and not from an object made earlier. The second open of the same path sees the new
  // content while the first bundle is still open.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("empty")->text(), "");
  EXPECT_EQ(AssetBundle::LoadFromFile(path)->LoadAsset<TextAsset>("empty")->text(), "a newer revision");
}

}  // namespace
}  // namespace engine::bundle_test
