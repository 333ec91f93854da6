/*
 * Compares transforms, rect layout and rotations with positions worked out by hand. Tests set
 * local values on a parent and child and read world values, which must take in the parent's turn,
 * scale and place. A RectTransform is laid out from its parent's rect, its anchors, size delta,
 * pivot and anchored position, and must follow when the parent is resized afterwards.
 */
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "support/world.h"

namespace engine {
namespace {

// Compares each component within 0.001, since turns computed in floating point seldom land exactly
// on whole numbers.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

using Transforms = quill::test::WorldTest;

TEST_F(Transforms, PointsDirectionsAndEulerAnglesThroughAHierarchy) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetPosition({5, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c", parent);
  child->transform()->SetLocalPosition({1, 0, 0});
  // A quarter turn about y takes +x to -z; the parent's scale doubles the offset.
  ExpectNear(child->transform()->position(), {5, 0, -2}, "world position");
  ExpectNear(parent->transform()->InverseTransformPoint({5, 0, -2}), {1, 0, 0}, "inverse point");
  ExpectNear(parent->transform()->TransformDirection({1, 0, 0}), {0, 0, -1}, "direction ignores scale");
  ExpectNear(parent->transform()->TransformVector({1, 0, 0}), {0, 0, -2}, "vector scales");
  ExpectNear(child->transform()->lossyScale(), {2, 2, 2}, "lossy scale");
  ExpectNear(parent->transform()->eulerAngles(), {0, 90, 0}, "euler angles read back");
  // The value is in world space, so the child's local position must be worked back through the
  // parent's turn, scale and place.
  child->transform()->SetPosition({0, 3, 0});
  ExpectNear(child->transform()->position(), {0, 3, 0}, "world position written");
}

TEST_F(Transforms, RectTransformsLayOutByAnchorsPivotAndSize) {
  GameObject* canvas = GameObject::Create("canvas", true);
  auto* root = static_cast<RectTransform*>(canvas->transform());
  root->SetSizeDelta({200, 100});  // pivot in the middle: the rect spans -100..100, -50..50

  GameObject* fill = GameObject::Create("fill", canvas, true);
  auto* stretch = static_cast<RectTransform*>(fill->transform());
  stretch->SetAnchorMin({0, 0});
  stretch->SetAnchorMax({1, 1});
  // With the anchors at opposite corners the size delta is added to the parent's size: 200 - 20 =
  // 180 and 100 - 10 = 90. The centred pivot shares the loss between both sides, 10 and 5 each,
  // which gives the offsets below.
  stretch->SetSizeDelta({-20, -10});
  stretch->SetAnchoredPosition({0, 0});
  EXPECT_EQ(stretch->rect().width, 180);
  EXPECT_EQ(stretch->rect().height, 90);
  EXPECT_EQ(stretch->offsetMin(), Vector2(10, 5));
  EXPECT_EQ(stretch->offsetMax(), Vector2(-10, -5));

  GameObject* badge = GameObject::Create("badge", canvas, true);
  auto* corner = static_cast<RectTransform*>(badge->transform());
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({40, 20});
  // The anchor is the canvas corner (100, 50), so the pivot lands at (95, 45). As the pivot is the
  // badge's own top right corner, the 40 x 20 rect reaches left and down to (55, 25).
  corner->SetAnchoredPosition({-5, -5});
  ExpectNear(corner->localPosition(), {95, 45, 0}, "anchored to the top right");
  auto world = corner->GetWorldCorners();
  ExpectNear(world[0], {55, 25, 0}, "bottom left");
  ExpectNear(world[2], {95, 45, 0}, "top right");

  // The parent grows: the badge follows its corner, the fill its size.
  root->SetSizeDelta({400, 200});
  ExpectNear(corner->localPosition(), {195, 95, 0}, "after the parent grew");
  EXPECT_EQ(stretch->rect().width, 380);

  // Moving anchors keeps the rectangle where it is.
  Vector3 before = corner->localPosition();
  corner->SetAnchorMin({0.5f, 0.5f});
  corner->SetAnchorMax({0.5f, 0.5f});
  ExpectNear(corner->localPosition(), before, "anchors changed, place kept");
  corner->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 64);
  EXPECT_EQ(corner->rect().width, 64);

  // World corners follow the canvas's own placement.
  root->SetPosition({10, 0, 0});
  root->SetLocalScale({2, 2, 1});
  // The fill is now 380 x 190, with its lower left corner at (-190, -95) in the canvas. Doubled
  // and moved by 10 that becomes (-370, -190).
  ExpectNear(stretch->GetWorldCorners()[0], {10 - 380, -190, 0}, "scaled and moved");
}

TEST_F(Transforms, ARectTransformReplacesThePlainOneAndKeepsItsPlace) {
  GameObject* go = GameObject::Create("g");
  go->transform()->SetLocalPosition({3, 4, 5});
  // This swaps the object's transform, so a pointer fetched earlier no longer stands for its
  // placement; ask transform() again.
  auto* rect = go->AddComponent<RectTransform>();
  EXPECT_EQ(go->transform(), rect);
  ExpectNear(rect->localPosition(), {3, 4, 5}, "placement carried over");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Rotations, EulerAnglesTurnZThenXThenYAndReadBack) {
  struct Case {
    Vector3 euler, in, out;
  };
  // The fourth row shows the order: turning about x takes +z to -y, which the turn about y leaves
  // alone. With y first the result would be +x.
  const Case cases[] = {
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x first, then y
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z first, then y
  };
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out, "turn");
  // Different angles can describe one rotation, so the results are compared by what they do to the
  // three axes, which fixes a rotation completely.
  for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 45, 270}, Vector3{80, 190, 5}, Vector3{0, 0, 0}}) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    // The same rotation, whichever of its two Euler forms comes back.
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
      ExpectNear(Quaternion::Euler(back) * v, Quaternion::Euler(e) * v, "euler round trip");
  }
}

TEST_F(Transforms, InverseVectorUndoesTheVector) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  // The scales differ per axis so that the order of undoing turn and scale matters.
  parent->transform()->SetLocalScale({2, 3, 4});
  Vector3 v{1, 2, 3};
  ExpectNear(parent->transform()->InverseTransformVector(parent->transform()->TransformVector(v)), v, "round trip");
  // Undoing the turn first gives (2, 0, 0), and dividing by the x scale of 2 gives 1. Dividing
  // first would use the z scale of 4 and give 0.5.
  ExpectNear(parent->transform()->InverseTransformVector({0, 0, -2}), {1, 0, 0}, "scale and turn undone");
}

}  // namespace
}  // namespace engine
