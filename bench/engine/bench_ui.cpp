// Text layout and the UI's per-frame cost.
//   - Laying out a 2,000-character rich text from scratch (shaping, line breaking, vertices;
//     glyph outlines already read), against FreeType loading the glyph of each of the same
//     characters at the same size.
//   - A frame over 1,000 labels that did not change (nothing is laid out or rebuilt), against
//     a frame with no labels; and the same at 100 labels, to show the cost per label stays flat.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/ratio_reporter.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFontSize = 24;

// About 2,000 characters of words with bold, colour and size tags.
std::string RichText() {
  const char* words[] = {"quill", "<b>bold</b>", "text", "<color=#ff8800>amber</color>", "layout", "<size=30>big</size>",
                         "lines", "wrap", "<i>slant</i>", "here"};
  std::string out;
  for (int i = 0; out.size() < 2000; ++i) out += std::string(words[i % 10]) + " ";
  out.resize(2000);
  return out;
}

engine::TextGenerationSettings Settings() {
  engine::TextGenerationSettings s;
  s.font = engine::Font::GetDefault();
  s.fontSize = kFontSize;
  s.generationExtents = {600, 4000};
  return s;
}

void BM_RichTextLayout2000(benchmark::State& state) {
  std::string text = RichText();
  engine::TextGenerator generator;
  for (auto _ : state) {
    generator.Invalidate();
    generator.Populate(text, Settings());
    benchmark::DoNotOptimize(generator.verts().data());
  }
  state.counters["vertices"] = generator.vertexCount();
}

void BM_FreeTypeGlyphLoad2000(benchmark::State& state) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, engine::Font::kDefaultPath, 0, &face) != 0) {
    state.SkipWithError("no FreeType face");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kFontSize);
  std::vector<char32_t> codes;
  engine::DecodeUtf8(RichText(), codes);
  for (auto _ : state) {
    for (char32_t c : codes) FT_Load_Char(face, c, FT_LOAD_DEFAULT);
    benchmark::DoNotOptimize(face->glyph->advance.x);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// A frame over `state.range(0)` labels that were laid out once and have not changed since.
void BM_UnchangedLabels(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  auto count = static_cast<int>(state.range(0));
  engine::GameObject* root = engine::GameObject::Create("canvas", true);
  root->AddComponent<engine::Canvas>();
  std::vector<engine::Text*> labels;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("label", root, true);
    static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({200, 40});
    auto* label = go->AddComponent<engine::Text>();
    label->SetText("label number " + std::to_string(i));
    labels.push_back(label);
  }
  engine::PlayerLoop::Tick(kFrame);  // the first layout
  long before = 0;
  for (auto* l : labels) before += l->rebuildCount();
  for (auto _ : state) engine::PlayerLoop::Tick(kFrame);
  long after = 0;
  for (auto* l : labels) after += l->rebuildCount();
  state.counters["rebuilt"] = static_cast<double>(after - before);
  engine::PlayerLoop::Reset();
}

BENCHMARK(BM_RichTextLayout2000);
BENCHMARK(BM_FreeTypeGlyphLoad2000);
BENCHMARK(BM_UnchangedLabels)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("2,000-character rich text layout / FreeType glyph loading", "BM_RichTextLayout2000",
                      "BM_FreeTypeGlyphLoad2000", "goal: at most 1.5");
  double empty = reporter.Seconds("BM_UnchangedLabels/0");
  double hundred = reporter.Seconds("BM_UnchangedLabels/100");
  double thousand = reporter.Seconds("BM_UnchangedLabels/1000");
  if (empty > 0 && thousand > empty)
    std::printf("%-56s %9.1f ns\n", "an unchanged label's cost per frame, at 1,000", (thousand - empty) / 1000 * 1e9);
  if (empty > 0 && hundred > empty && thousand > empty)
    std::printf("%-56s %9.3f  (goal: flat, about 1)\n", "per-label cost at 1,000 / per-label cost at 100",
                ((thousand - empty) / 1000) / ((hundred - empty) / 100));
  benchmark::Shutdown();
  return 0;
}
