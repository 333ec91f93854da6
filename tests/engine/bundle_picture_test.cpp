/*
 * Stores one good and one broken picture in a bundle and reads them as textures and sprites, both
 * directly and through asynchronous requests. A sprite is built over the texture of the same
 * asset, so the tests compare pointers to prove that the two loads share one texture and then
 * follow both through Unload. Asynchronous reads need frames to finish, which TickWithWorkers
 * supplies.
 */
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "support/pictures.h"
#include "engine/asset/sprite.h"
#include "engine/asset/text_asset.h"
#include "engine/asset/texture2d.h"

namespace engine::bundle_test {
namespace {

// A 3 x 2 PNG: top row red, green, blue; bottom row white, black, half-transparent grey.
std::vector<std::uint8_t> Png() {
  return quill::test::Png(3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128});
}

class BundlePicture : public BundleTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it unloads all open bundles, and would close the one
    // opened below.
    BundleTest::SetUp();
    AssetBundleWriter w;
    w.Add("Assets/ABResources/UI/Login/bg", "Texture2D", Png());
    // Begins like a PNG but holds no picture. The writer takes it as plain bytes, so the error
    // appears only when the asset is loaded.
    w.Add("Assets/ABResources/UI/Login/broken", "Texture2D", std::string_view("\x89PNG not really"));
    path = Write("assets_abresources_ui_login.ab", w);
    bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
  }
  std::string path;
  AssetBundle* bundle = nullptr;
};

TEST_F(BundlePicture, APictureReadsAsATextureOrAsAWholeSpriteOverThatSameTexture) {
  auto* texture = bundle->LoadAsset<Texture2D>("Assets/ABResources/UI/Login/bg");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "Assets/ABResources/UI/Login/bg");
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  // Pixel rows count from the bottom while the PNG data starts at the top, so in this picture of
  // height 2 the top row is y = 1.
  EXPECT_EQ(texture->GetPixel32(0, 1), Color32(255, 0, 0, 255));      // top left
  EXPECT_EQ(texture->GetPixel32(2, 0), Color32(128, 128, 128, 128));  // bottom right

  auto* sprite = bundle->LoadAsset<Sprite>("Assets/ABResources/UI/Login/bg");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), Rect(0, 0, 3, 2));
  // The pivot is in pixels and lies at the centre: 3 / 2 = 1.5 across and 2 / 2 = 1 up.
  EXPECT_FLOAT_EQ(sprite->pivot().x, 1.5f);
  EXPECT_FLOAT_EQ(sprite->pivot().y, 1.0f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_EQ(bundle->LoadAsset("Assets/ABResources/UI/Login/bg"), texture);  // a picture's own class
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/ABResources/UI/Login/bg"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

TEST_F(BundlePicture, ASpriteReadAsynchronouslyBringsItsTextureAndBothFollowTheBundlesUnload) {
  for (bool unloadAll : {false, true}) {
    SCOPED_TRACE(unloadAll);
    // A second bundle over the same file, opened while the fixture's own stays open, so each round
    // can unload its bundle without touching the other.
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    auto read = b->LoadAssetAsync<Sprite>("Assets/ABResources/UI/Login/bg");
    ASSERT_TRUE(TickWithWorkers([&] { return read->isDone(); }));
    Ref<Sprite> sprite(read->GetAsset<Sprite>());
    ASSERT_TRUE(sprite);
    // The handle is taken before Unload, because with true the sprite is destroyed and can no
    // longer be asked for its texture.
    Ref<Texture2D> texture(sprite->texture());
    EXPECT_EQ(texture.get(), b->LoadAsset<Texture2D>("Assets/ABResources/UI/Login/bg"));
    b->Unload(unloadAll);
    EXPECT_EQ(static_cast<bool>(sprite), !unloadAll);
    EXPECT_EQ(static_cast<bool>(texture), !unloadAll);
    if (!unloadAll) EXPECT_EQ(sprite->texture(), texture.get());
  }
}

TEST_F(BundlePicture, ABrokenPictureGivesNoTextureAndNoSpriteWithAnError) {
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("Assets/ABResources/UI/Login/broken"), nullptr);
  auto read = bundle->LoadAssetAsync<Sprite>("Assets/ABResources/UI/Login/broken");
  ASSERT_TRUE(TickWithWorkers([&] { return read->isDone(); }));
  EXPECT_EQ(read->asset(), nullptr);
  // One error from the texture load and one from the sprite read: a failed load is not remembered,
  // so the second attempt decodes and reports again.
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot read 'Assets/ABResources/UI/Login/broken'"), 2u);
}

}  // namespace
}  // namespace engine::bundle_test
