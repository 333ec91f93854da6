/*
 * Puts graphics on an overlay canvas, changes their settings and compares the rebuilt mesh with
 * positions, texture coordinates, counts and areas worked out by hand from the rectangle. The
 * Image tests share a fixture with one 100 x 100 image, while the raw image and the hand-filled
 * graphic make their own canvas. Control runs from a setter or field write to Rebuild, which
 * refills the mesh and returns whether it had work to do, and then to the vertices. The mesh
 * therefore has to be read after Rebuild or after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/asset/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// The area the mesh's triangles cover.
float MeshArea(const VertexHelper& vh) {
  // Each triangle adds half the absolute cross product of two of its edges, so winding does not
  // matter. Overlapping triangles would be counted twice, which makes an overlap show up as too
  // large an area.
  float area = 0;
  const auto& v = vh.vertices();
  const auto& i = vh.indices();
  // Testing k + 2 against the size, rather than k against size - 2, avoids unsigned wrap-around on
  // an empty mesh.
  for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
    Vector3 a = v[i[k]].position, b = v[i[k + 1]].position, c = v[i[k + 2]].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// Averages the vertices without weighting them by area, which is enough to tell the quarter a fill
// lies in. The mesh must have vertices, since the sum is divided by their count.
Vector2 Centroid(const VertexHelper& vh) {
  Vector2 sum;
  for (const UIVertex& v : vh.vertices()) sum += Vector2{v.position.x, v.position.y};
  return sum / static_cast<float>(vh.vertices().size());
}

// The image is 100 x 100 and centred on its parent, so its corners lie at -50 and 50 on both axes;
// the expected positions below follow from that.
class ImageMesh : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
    image_ = Make<Image>(canvas_->gameObject(), "image", {100, 100});
  }
  Canvas* canvas_ = nullptr;
  Image* image_ = nullptr;
};

TEST_F(ImageMesh, ASimpleImageIsOneQuadOverTheSpritesPartOfTheTexture) {
  Texture2D* atlas = Texture2D::Create(200, 100);
  // The sprite covers x 100 to 200 of a texture 200 wide and y 50 to 100 of one 100 high, so both
  // texture coordinates run from 0.5 to 1.
  image_->SetSprite(Sprite::Create(atlas, {100, 50, 100, 50}, {0.5f, 0.5f}));
  image_->SetColor({1, 0, 0, 1});
  ASSERT_TRUE(image_->Rebuild());
  const auto& v = image_->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  // Vertex 0 is the lower-left corner and vertex 2 the upper-right one, so these two fix the whole
  // quad.
  EXPECT_EQ(v[0].position, (Vector3{-50, -50, 0}));
  EXPECT_EQ(v[2].position, (Vector3{50, 50, 0}));
  EXPECT_EQ(v[0].uv0, (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(v[2].uv0, (Vector2{1, 1}));
  EXPECT_EQ(v[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(image_->mesh().indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(image_->mainTexture(), atlas);
}

TEST_F(ImageMesh, LinearFillsKeepThePartFromTheOriginEdge) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    Vector3 min, max;
  };
  // Origin 0 is the left or bottom edge and origin 1 the right or top. A vertical fill of 0.1 from
  // the top keeps 10 of 100 units, so y runs from 40 to 50.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, {-50, -50, 0}, {-25, 50, 0}},
      {Image::FillMethod::Horizontal, 1, 0.25f, {25, -50, 0}, {50, 50, 0}},
      {Image::FillMethod::Vertical, 0, 0.5f, {-50, -50, 0}, {50, 0, 0}},
      {Image::FillMethod::Vertical, 1, 0.1f, {-50, 40, 0}, {50, 50, 0}},
  };
  image_->type = Image::Type::Filled;
  for (const Case& c : cases) {
    image_->fillMethod = c.method;
    image_->fillOrigin = c.origin;
    image_->SetFillAmount(c.amount);
    // Each case differs from the one before it, so every pass must find something to rebuild.
    ASSERT_TRUE(image_->Rebuild());
    const auto& v = image_->mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(Approximately(v[0].position, c.min)) << c.origin << " " << c.amount;
    EXPECT_TRUE(Approximately(v[2].position, c.max)) << c.origin << " " << c.amount;
    // Texture coordinates follow the cut, so the picture is cut, not squeezed.
    EXPECT_NEAR(v[2].uv0.x - v[0].uv0.x, (c.max.x - c.min.x) / 100, 1e-5f);
  }
  // A fill of zero gives no vertices at all, not a quad of zero width.
  image_->SetFillAmount(0);
  image_->Rebuild();
  EXPECT_EQ(image_->mesh().currentVertCount(), 0);
}

TEST_F(ImageMesh, RadialFillsCoverTheirShareOfTheRectangle) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    float area;  // of the 100 x 100 rectangle
  };
  // At these amounts the swept share of the angle equals the share of the area. An eighth of a
  // turn from the bottom centre ends at a corner, a triangle of 50 x 50 / 2 = 1250. An amount such
  // as 0.1 would not give a tenth of the area.
  const Case cases[] = {
      {Image::FillMethod::Radial360, 0, 0.125f, 1250}, {Image::FillMethod::Radial360, 0, 0.25f, 2500},
      {Image::FillMethod::Radial360, 1, 0.5f, 5000},   {Image::FillMethod::Radial360, 2, 0.75f, 7500},
      {Image::FillMethod::Radial360, 3, 1, 10000},     {Image::FillMethod::Radial180, 0, 0.5f, 5000},
      {Image::FillMethod::Radial180, 2, 1, 10000},     {Image::FillMethod::Radial90, 0, 0.5f, 5000},
      {Image::FillMethod::Radial90, 3, 1, 10000},
  };
  image_->type = Image::Type::Filled;
  for (const Case& c : cases) {
    image_->fillMethod = c.method;
    image_->fillOrigin = c.origin;
    image_->SetFillAmount(c.amount);
    image_->Rebuild();
    EXPECT_NEAR(MeshArea(image_->mesh()), c.area, 0.5f)
        << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
  }
}

TEST_F(ImageMesh, ARadialFillTurnsTheWayItIsTold) {
  image_->type = Image::Type::Filled;
  image_->fillMethod = Image::FillMethod::Radial360;
  image_->fillOrigin = 0;  // from the bottom
  image_->SetFillAmount(0.25f);
  image_->Rebuild();
  Vector2 c = Centroid(image_->mesh());
  EXPECT_LT(c.x, 0);  // clockwise from the bottom: the lower-left quarter
  EXPECT_LT(c.y, 0);
  // The direction is assigned as a field with no setter call after it, and the next Rebuild must
  // still pick it up.
  image_->fillClockwise = false;
  image_->Rebuild();
  c = Centroid(image_->mesh());
  EXPECT_GT(c.x, 0);
  EXPECT_LT(c.y, 0);
}

TEST_F(ImageMesh, OnlyAChangeRebuildsTheMesh) {
  // A new image starts out needing a rebuild; the second call finds nothing changed.
  EXPECT_TRUE(image_->Rebuild());
  EXPECT_FALSE(image_->Rebuild());
  image_->SetColor(image_->color());  // the same colour
  EXPECT_FALSE(image_->Rebuild());
  image_->SetFillAmount(0.5f);
  image_->type = Image::Type::Filled;
  EXPECT_TRUE(image_->Rebuild());
  image_->rectTransform()->SetSizeDelta({50, 50});
  EXPECT_TRUE(image_->Rebuild());
  int before = image_->rebuildCount();
  Frames(3);
  EXPECT_EQ(image_->rebuildCount(), before);
  static_cast<RectTransform*>(canvas_->transform())->SetSizeDelta({1, 1});  // parent resize, anchors fixed
  // With its anchors spread to the parent's corners, the image's size becomes the parent's size
  // plus the delta, so it changes. The several writes before the frame must still cost a single
  // rebuild.
  image_->rectTransform()->SetAnchorMax({1, 1});
  image_->rectTransform()->SetAnchorMin({0, 0});
  Frames(1);
  EXPECT_EQ(image_->rebuildCount(), before + 1);
}

TEST_F(UiTest, ARawImageShowsItsUVRectAndSizesToIt) {
  Canvas* canvas = MakeCanvas();
  RawImage* raw = Make<RawImage>(canvas->gameObject(), "photo", {10, 10});
  raw->SetTexture(Texture2D::Create(640, 480));
  // Half of 640 by half of 480 makes the native size 320 x 240. The rectangle's last two numbers
  // are extents, so u runs from 0.5 to 1.
  raw->SetUVRect({0.5f, 0, 0.5f, 0.5f});
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->rect().size(), (Vector2{320, 240}));
  raw->Rebuild();
  const auto& v = raw->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].uv0, (Vector2{0.5f, 0}));
  EXPECT_EQ(v[2].uv0, (Vector2{1, 0.5f}));
}

// A component that fills its own vertices: a triangle strip of `bars` quads.
class Bars final : public MaskableGraphic {
 public:
  int bars = 3;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    // Each quad adds four vertices and six indices, and the quads start 10 units apart.
    for (int i = 0; i < bars; ++i) AddQuad(vh, {static_cast<float>(i * 10), 0, 5, 5}, {0, 0, 1, 1});
    // This vertex belongs to no kept triangle, so it raises the vertex count without touching the
    // index count.
    vh.AddVert({0, 0, 0}, Color::white(), {});
    vh.AddTriangle(0, 1, 99);  // names a vertex that is not there: dropped
  }
};

TEST_F(UiTest, ACustomMeshIsWhatItsComponentFills) {
  Canvas* canvas = MakeCanvas();
  Bars* bars = Make<Bars>(canvas->gameObject(), "bars", {10, 10});
  bars->Rebuild();
  // Three quads give 3 x 4 vertices plus the loose one, 13, and 3 x 6 = 18 indices; the dropped
  // triangle adds none.
  EXPECT_EQ(bars->mesh().currentVertCount(), 13);
  EXPECT_EQ(bars->mesh().currentIndexCount(), 18);
  EXPECT_EQ(bars->mesh().PopulateUIVertex(4).position, (Vector3{10, 0, 0}));
  // An index past the end yields a default vertex instead of failing.
  EXPECT_EQ(bars->mesh().PopulateUIVertex(40), UIVertex{});
}

}  // namespace
}  // namespace engine
