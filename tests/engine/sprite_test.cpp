/*
 * Checks how a sprite is cut from a texture: a pixel rect, a pivot given as a fraction and a
 * pixels-per-unit figure become a pixel pivot and bounds in world units. Arguments that do not fit
 * must give null and a logged error. The last test shows that a sprite does not keep its texture
 * alive.
 */
#include <gtest/gtest.h>

#include "engine/asset/sprite.h"
#include "engine/log/log.h"
#include "support/world.h"

namespace engine {
namespace {

class SpriteTest : public quill::test::WorldTest {};

TEST_F(SpriteTest, PivotPlacesTheBoundsAndThePixelPivot) {
  Texture2D* tex = Texture2D::Create(400, 200);
  struct Case {
    Vector2 pivot;
    Vector2 pixelPivot;
    Vector3 center;
  };
  // With the default density 400 x 200 pixels measure 4 x 2 units. The centre is (0.5 - pivot)
  // times that size, so pivot {1, 1} gives {-2, -1}.
  const Case cases[] = {
      {{0, 0}, {0, 0}, {2, 1, 0}},          // lower-left: the picture lies up and right
      {{0.5f, 0.5f}, {200, 100}, {0, 0, 0}},
      {{1, 1}, {400, 200}, {-2, -1, 0}},
  };
  for (const Case& c : cases) {
    Sprite* s = Sprite::Create(tex, {0, 0, 400, 200}, c.pivot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture(), tex);
    EXPECT_EQ(s->rect(), (Rect{0, 0, 400, 200}));
    EXPECT_EQ(s->pivot(), c.pixelPivot);
    EXPECT_TRUE(Approximately(s->bounds().center, c.center));
    EXPECT_TRUE(Approximately(s->bounds().size(), {4, 2, 0}));
  }
  // At 50 pixels per unit a 200 x 100 rect also measures 4 x 2 units.
  Sprite* dense = Sprite::Create(tex, {100, 50, 200, 100}, {0, 0}, 50);
  EXPECT_TRUE(Approximately(dense->bounds().size(), {4, 2, 0}));
}

TEST_F(SpriteTest, BadArgumentsGiveNoSpriteAndAnError) {
  Texture2D* tex = Texture2D::Create(64, 32);
  struct Case {
    const char* what;
    Texture2D* texture;
    Rect rect;
    float ppu;
    const char* error;
  };
  const Case cases[] = {
      {"no texture", nullptr, {0, 0, 1, 1}, 100, "no texture"},
      {"past the right edge", tex, {1, 0, 64, 32}, 100, "does not lie inside"},
      {"below the texture", tex, {0, -1, 4, 4}, 100, "does not lie inside"},
      {"empty rect", tex, {0, 0, 0, 4}, 100, "does not lie inside"},
      {"zero pixels per unit", tex, {0, 0, 4, 4}, 0, "pixelsPerUnit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened for each row, because three rows expect the same text.
    LogCapture log;
    EXPECT_EQ(Sprite::Create(c.texture, c.rect, {0, 0}, c.ppu), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error));
  }
}

TEST_F(SpriteTest, ASpriteOutlivesItsTextureWithoutHoldingIt) {
  Texture2D* tex = Texture2D::Create(8, 8);
  Ref<Sprite> sprite(Sprite::Create(tex, {0, 0, 8, 8}, {0, 0}));
  Object::Destroy(tex);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), nullptr);
  EXPECT_EQ(sprite->rect().width, 8);
}

}  // namespace
}  // namespace engine
