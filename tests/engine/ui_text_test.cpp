/*
 * Checks how a text label becomes quads, when it is laid out and rebuilt again, and how a content
 * size fitter turns preferred sizes into rectangle sizes. Label tests share a canvas with one 300
 * x 100 label and mostly let a frame do the work; the fitter tests also force a layout at once.
 * Counters on the label and its text generator are read before and after a change to show whether
 * work was repeated.
 */
#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class TextLabel : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
    label_ = Make<Text>(canvas_->gameObject(), "label", {300, 100});
    label_->SetFontSize(24);
  }
  Canvas* canvas_ = nullptr;
  Text* label_ = nullptr;
};

TEST_F(TextLabel, TheMeshIsOneQuadPerCharacterOfTheText) {
  label_->SetText("Hi <color=#00ff00>there</color>");
  Frames(1);
  // The string has 31 characters: 3 for "Hi ", 15 for the opening tag, 5 for "there" and 8 for the
  // closing tag. Markup and spaces therefore keep their quads, and a quad's index matches its
  // character's index in the raw text.
  EXPECT_EQ(label_->mesh().currentVertCount(), 4 * 31);
  EXPECT_EQ(label_->mesh().currentIndexCount(), 6 * 31);
  EXPECT_EQ(label_->cachedTextGenerator().vertexCount(), 4 * 31);
}

TEST_F(TextLabel, UnchangedLabelsAreNotLaidOutOrRebuiltAgain) {
  label_->SetText("steady");
  Frames(1);
  // Both counters are taken after the first frame, so the initial layout and rebuild are not
  // counted as repeats.
  int rebuilds = label_->rebuildCount();
  int layouts = label_->cachedTextGenerator().layoutCount();
  Frames(5);
  EXPECT_EQ(label_->rebuildCount(), rebuilds);
  EXPECT_EQ(label_->cachedTextGenerator().layoutCount(), layouts);
  label_->SetText("steady");  // the same text
  Frames(1);
  EXPECT_EQ(label_->rebuildCount(), rebuilds);
  label_->SetText("moved");
  Frames(1);
  EXPECT_EQ(label_->rebuildCount(), rebuilds + 1);
  // A new size must rebuild the mesh even though the text stays the same, because wrapping and
  // alignment depend on the rectangle.
  label_->rectTransform()->SetSizeDelta({100, 100});
  Frames(1);
  EXPECT_EQ(label_->rebuildCount(), rebuilds + 2);
}

TEST_F(TextLabel, AContentSizeFitterSizesTheLabelToItsText) {
  auto* fitter = label_->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  label_->SetText("a line that is fairly long");
  // Applies the fit without running a frame, so the rectangle can be read on the next line.
  LayoutRebuilder::ForceRebuildLayoutImmediate(label_->rectTransform());
  Vector2 size = label_->rectTransform()->rect().size();
  EXPECT_NEAR(size.x, label_->preferredWidth(), 1e-3f);
  EXPECT_NEAR(size.y, label_->cachedTextGeneratorForLayout().lines()[0].height, 1e-3f);

  // Wrapping at a fixed width, the height follows the lines; the frame's step applies it.
  fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  // The width of 80 now stays as set and forces wrapping, while the height of 10 is a start value
  // that the fitter overwrites.
  label_->rectTransform()->SetSizeDelta({80, 10});
  label_->SetText("a line that is fairly long and wraps");
  Frames(1);
  float lineHeight = label_->cachedTextGenerator().lines()[0].height;
  EXPECT_GT(label_->rectTransform()->rect().height, 2 * lineHeight);
  // The fitted height divided by the height of one line, rounded to the nearest whole number, must
  // be the number of lines.
  EXPECT_EQ(label_->cachedTextGenerator().lineCount(),
            static_cast<int>(std::lround(label_->rectTransform()->rect().height / lineHeight)));
}

TEST_F(UiTest, AFitterSizesAnImageToItsSprite) {
  Canvas* canvas = MakeCanvas();
  Image* image = Make<Image>(canvas->gameObject(), "icon", {10, 10});
  auto* fitter = image->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The sprite covers 48 of the texture's 64 columns, so the fitted width shows that the preferred
  // size comes from the sprite and not from its texture.
  image->SetSprite(Sprite::Create(Texture2D::Create(64, 32), {0, 0, 48, 32}, {0.5f, 0.5f}));
  LayoutRebuilder::ForceRebuildLayoutImmediate(image->rectTransform());
  EXPECT_EQ(image->rectTransform()->rect().size(), (Vector2{48, 10}));  // the height is not fitted
}

}  // namespace
}  // namespace engine
