/*
 * Checks that localised pictures are looked up in the folder of the current language, and when a
 * sprite's reference is given back. Tests write bundles of plain pictures, choose a language and
 * load by the short path. The width of a picture serves as its mark: it tells which language's
 * file was loaded. The language is a static value, so the fixture sets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "platform/i18n/i18n_manager.h"
#include "platform/shortcuts/extention_tessel.h"
#include "resources/resources_test.h"
#include "support/pictures.h"

namespace {

class I18nManagerTest : public quill::test::ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    I18nManager::curLanguage = "multi_language";
  }
  void TearDown() override {
    I18nManager::curLanguage = "multi_language";
    ResourcesTest::TearDown();
  }
  // Pictures (path, width in pixels) at their localised paths for `language`, in one bundle.
  void WritePictures(const std::string& language, const std::vector<std::pair<std::string, int>>& pictures) {
    engine::AssetBundleWriter writer;
    std::string asset;
    for (const auto& [path, width] : pictures) {
      // Builds the same path that LocalisedPath gives once `language` is the current one; if the
      // two differed, the loads would find nothing.
      asset = Quill::ResourceManager::GetAssetName("Textures/Txt/" + language + "/" + path);
      auto png = quill::test::SolidPng(width, 2, 10, 20, 30);
      writer.Add(asset, "Texture2D", std::string(png.begin(), png.end()));
    }
    WriteWith(writer, Quill::ResourceManager::GetBundleName(asset, true));
  }
  void WritePicture(const std::string& language, const std::string& path, int width) {
    WritePictures(language, {{path, width}});
  }
};

TEST_F(I18nManagerTest, TheLocalisedPathNamesTheCurrentLanguageFolder) {
  EXPECT_EQ(I18nManager::LocalisedPath("title/logo"), "Textures/Txt/multi_language/title/logo");
  EXPECT_EQ(I18nManager::LocalisedPath(""), "Textures/Txt/multi_language/");
  I18nManager::curLanguage = "en";
  EXPECT_EQ(I18nManager::LocalisedPath("title/logo"), "Textures/Txt/en/title/logo");
}

// The path is resolved at the time of each call. The first texture is 4 wide and the second 8, and
// switching the language does not replace what is already held.
TEST_F(I18nManagerTest, AfterALanguageSwitchTheSamePathLoadsFromTheNewFolder) {
  WritePicture("multi_language", "title/logo.png", 4);
  WritePicture("en", "title/logo.png", 8);
  engine::Texture2D* shared = I18nManager::GetTexture("title/logo.png");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->width(), 4);
  I18nManager::curLanguage = "en";
  engine::Texture2D* english = I18nManager::GetTexture("title/logo.png");
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->width(), 8);
  EXPECT_EQ(shared->width(), 4);  // loaded before: keeps its language
}

TEST_F(I18nManagerTest, ASpriteLoadsFromTheCurrentLanguageFolder) {
  WritePicture("en", "tabs/shop.png", 6);
  I18nManager::curLanguage = "en";
  engine::Sprite* sprite = I18nManager::GetSprite("tabs/shop.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->width(), 6);
}

TEST_F(I18nManagerTest, APictureMissingForTheLanguageGivesNoneWithoutFallback) {
  WritePicture("multi_language", "title/logo.png", 4);
  // The picture exists for multi_language but not for fr, so a fallback to the default folder
  // would show up as a non-null result.
  I18nManager::curLanguage = "fr";
  EXPECT_EQ(I18nManager::GetTexture("title/logo.png"), nullptr);
  EXPECT_EQ(I18nManager::GetSprite("title/logo.png"), nullptr);
}

// The image shortcut that gives a sprite back to the loader, here with a localised sprite.
TEST_F(I18nManagerTest, ReleasingAnImagesSpriteGivesItsReferenceBackAndKeepsItAssigned) {
  // A short unload delay lets the release take effect within the 30 frames run below.
  Quill::ResourceManager::UNLOAD_DELAY_TICK_BASE = 2;
  WritePictures("multi_language", {{"tabs/kept.png", 4}, {"tabs/given.png", 4}});
  auto* kept = engine::GameObject::Create("kept", true)->AddComponent<engine::Image>();
  auto* given = engine::GameObject::Create("given", true)->AddComponent<engine::Image>();
  kept->SetSprite(I18nManager::GetSprite("tabs/kept.png"));
  given->SetSprite(I18nManager::GetSprite("tabs/given.png"));
  // These references do not keep the sprites alive; they turn false once a sprite is destroyed,
  // which is how the unloading is observed.
  engine::Ref<engine::Sprite> keptSprite(kept->sprite()), givenSprite(given->sprite());
  ASSERT_TRUE(keptSprite && givenSprite);
  ExtentionTessel::Release(*given);
  // Release hands back the loader's reference but does not clear the image, which goes on pointing
  // at the sprite until it is unloaded. A caller that keeps the image should assign another
  // sprite.
  EXPECT_EQ(given->sprite(), givenSprite.get());
  Frames(30);
  EXPECT_FALSE(givenSprite);
  // Both sprites come from one bundle, so releasing one must not take the other with it.
  EXPECT_TRUE(keptSprite);
  ExtentionTessel::Release(*engine::GameObject::Create("empty", true)->AddComponent<engine::Image>());  // no sprite: nothing
}

}  // namespace
