/*
 * Packs the default font's bytes and a text that is no font into one bundle, then checks that the
 * first loads and lays out text while the second gives null and a logged error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bundle_fixture.h"
#include "engine/log/log.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"

namespace engine::bundle_test {
namespace {

TEST_F(BundleTest, AFontPackedInABundleLoadsFromItsBytesAndLaysOutText) {
  std::ifstream in(Font::kDefaultPath, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  AssetBundleWriter w;
  w.Add("Assets/Fonts/title", "Font", bytes);
  w.Add("Assets/Fonts/broken", "Font", std::string_view("not a font at all"));
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("fonts.ab", w));
  ASSERT_NE(bundle, nullptr);

  auto* font = bundle->LoadAsset<Font>("Assets/Fonts/title");
  ASSERT_NE(font, nullptr);
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = font;
  s.generationExtents = {500, 100};
  ASSERT_TRUE(gen.Populate("from a bundle", s));
  // "from a bundle" has 13 characters, and each gets four vertices, the two spaces included, which
  // makes 52.
  EXPECT_EQ(gen.vertexCount(), 4 * 13);

  LogCapture log;
  EXPECT_EQ(bundle->LoadAsset<Font>("Assets/Fonts/broken"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "the bytes are not a scalable font"));
}

}  // namespace
}  // namespace engine::bundle_test
