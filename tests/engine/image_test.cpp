/*
 * Checks how an image takes its sprite's size, limits its fill amount and carries its fields
 * through a document. The fixture makes images on objects with a RectTransform, since native
 * sizing works on that. The last test sends one Transfer method through a writer and then a reader
 * that share a JSON node and a context.
 */
#include <gtest/gtest.h>

#include "engine/object/fields.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/image.h"
#include "support/world.h"

namespace engine {
namespace {

class ImageTest : public quill::test::WorldTest {
 protected:
  Image* MakeImage(GameObject* parent) {
    GameObject* go = GameObject::Create("logo", parent, true);
    return go->AddComponent<Image>();
  }
};

TEST_F(ImageTest, NativeSizeIsTheSpritesRectEvenUnderStretchedAnchors) {
  GameObject* canvas = GameObject::Create("canvas", true);
  static_cast<RectTransform*>(canvas->transform())->SetSizeDelta({1334, 750});
  Image* image = MakeImage(canvas);
  RectTransform* rt = image->rectTransform();
  ASSERT_NE(rt, nullptr);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});  // stretched over the canvas
  rt->SetSizeDelta({0, 0});

  image->SetNativeSize();  // no sprite yet: nothing changes
  // Anchors at 0 and 1 with a zero size delta make the rect equal to the canvas.
  EXPECT_EQ(rt->rect().size(), (Vector2{1334, 750}));

  Texture2D* tex = Texture2D::Create(640, 480);
  image->SetSprite(Sprite::Create(tex, {0, 0, 640, 480}, {0, 0}));
  image->SetNativeSize();
  EXPECT_EQ(rt->rect().size(), (Vector2{640, 480}));
  // Under stretched anchors the size delta adds to the parent's size, so 640 x 480 would come out
  // as 1974 x 1230. The anchors therefore have to collapse to a point.
  EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
  static_cast<RectTransform*>(canvas->transform())->SetSizeDelta({100, 100});
  EXPECT_EQ(rt->rect().size(), (Vector2{640, 480}));  // no longer follows the parent
}

TEST_F(ImageTest, NativeSizeOnAnObjectWithoutARectTransformWarns) {
  Image* image = GameObject::Create("plain")->AddComponent<Image>();
  image->SetSprite(Sprite::Create(Texture2D::Create(4, 4), {0, 0, 4, 4}, {0, 0}));
  LogCapture log;
  image->SetNativeSize();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "'plain' has no RectTransform"));
}

TEST_F(ImageTest, FillAmountStaysWithinZeroAndOne) {
  Image* image = MakeImage(nullptr);
  // NaN fails every ordered comparison, so a plain clamp would let it through; here it must become
  // 0.
  const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.25f, 0.25f}, {3, 1}, {NAN, 0}};
  for (auto [given, kept] : cases) {
    image->SetFillAmount(given);
    EXPECT_EQ(image->fillAmount(), kept) << given;
  }
}

TEST_F(ImageTest, FieldsSurviveADocumentRoundTrip) {
  Sprite* sprite = Sprite::Create(Texture2D::Create(4, 4), {0, 0, 4, 4}, {0, 0});
  Image* source = MakeImage(nullptr);
  source->SetColor({1, 0.5f, 0, 0.25f});
  source->SetSprite(sprite);
  source->type = Image::Type::Filled;
  source->fillMethod = Image::FillMethod::Horizontal;
  source->SetFillAmount(0.5f);

  Json node;
  DocumentContext context;
  context.assetNames = [](const Object* o) { return Json{{"asset", o->name()}}; };
  // The name has to be set before Transfer, because assetNames reads it while writing and the
  // lookup below accepts "logo" alone.
  sprite->SetName("logo");
  // The last argument picks the direction: false fills the node from the component, true fills the
  // component from the node.
  Fields writer(node, context, false);
  source->Transfer(writer);

  node["fillAmount"] = 7;  // a hand-edited document cannot push it past 1
  context.assets = [&](const Json& ref) -> Object* { return ref.value("asset", "") == "logo" ? sprite : nullptr; };
  Image* copy = MakeImage(nullptr);
  Fields reader(node, context, true);
  copy->Transfer(reader);
  // The fill amount of 7 is clamped without being counted as an error.
  EXPECT_EQ(context.errors, 0);
  EXPECT_EQ(copy->color(), source->color());
  EXPECT_EQ(copy->sprite(), sprite);
  EXPECT_EQ(copy->type, Image::Type::Filled);
  EXPECT_EQ(copy->fillMethod, Image::FillMethod::Horizontal);
  EXPECT_EQ(copy->fillAmount(), 1);
}

}  // namespace
}  // namespace engine
