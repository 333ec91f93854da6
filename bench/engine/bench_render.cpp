// Drawing a 1334 x 750 canvas of 200 images and 50 labels headless, with SDL's software
// renderer on one core.
//   - A whole frame (UI step and drawing), for frames per second.
//   - The drawing alone (RenderDevice::RenderFrame), against the frame budget at 60 fps
//     (goal: at most 0.5), and against the same triangles handed to SDL_RenderGeometry
//     directly, one call per texture: the renderer's own cost over SDL's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/asset/sprite.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/ratio_reporter.h"

namespace {

constexpr int kWidth = 1334, kHeight = 750, kImages = 200, kLabels = 50;

engine::Sprite* MakeSprite(int seed) {
  auto* tex = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGBA32, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      tex->SetPixel(x, y, {(x * 4 + seed * 60) % 256 / 255.0f, (y * 4) / 255.0f, seed / 4.0f, (x + y) % 64 < 48 ? 1.0f : 0.5f});
  tex->Apply();
  return engine::Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f});
}

engine::RectTransform* Place(engine::GameObject* parent, const std::string& name, engine::Vector2 size, int i) {
  auto* rt = static_cast<engine::RectTransform*>(engine::GameObject::Create(name, parent, true)->transform());
  rt->SetSizeDelta(size);
  // Spread over the canvas, overlapping, in a fixed pattern.
  rt->SetAnchoredPosition({static_cast<float>((i * 97) % (kWidth - 100) - (kWidth - 100) / 2),
                           static_cast<float>((i * 53) % (kHeight - 80) - (kHeight - 80) / 2)});
  return rt;
}

// The scene, built once per benchmark and drawn for one frame so meshes and glyphs are made.
void BuildScene() {
  engine::PlayerLoop::Reset();
  engine::Screen::SetResolution(kWidth, kHeight);
  engine::RenderDevice::OpenHeadless();
  auto* canvas = engine::GameObject::Create("canvas", true)->AddComponent<engine::Canvas>();
  canvas->UpdateScreenRect();
  engine::Sprite* sprites[4] = {MakeSprite(0), MakeSprite(1), MakeSprite(2), MakeSprite(3)};
  for (int i = 0; i < kImages; ++i) {
    auto* image = Place(canvas->gameObject(), "image", {64, 64}, i)->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(sprites[i % 4]);
    image->SetColor({1, 1, 1, i % 3 == 0 ? 0.7f : 1.0f});
  }
  for (int i = 0; i < kLabels; ++i) {
    auto* label = Place(canvas->gameObject(), "label", {240, 40}, i * 7 + 3)->gameObject()->AddComponent<engine::Text>();
    label->SetText("Label " + std::to_string(i) + ": quill draws");
    label->SetFontSize(20);
  }
  engine::PlayerLoop::Tick(1.0 / 60);
}

void TearDownScene() {
  engine::RenderDevice::Close();
  engine::PlayerLoop::Reset();
}

void BM_Frame(benchmark::State& state) {
  BuildScene();
  for (auto _ : state) engine::PlayerLoop::Tick(1.0 / 60);
  TearDownScene();
}

void BM_RenderFrame(benchmark::State& state) {
  BuildScene();
  for (auto _ : state) engine::RenderDevice::RenderFrame();
  TearDownScene();
}

// The same number of textured quads, of the same sizes and textures, straight to SDL.
void BM_RawGeometry(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 64 * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  for (int i = 0; i < kImages; ++i) {
    float x = static_cast<float>((i * 97) % (kWidth - 100) + 50), y = static_cast<float>((i * 53) % (kHeight - 80) + 40);
    int base = static_cast<int>(vertices.size());
    for (auto [dx, dy] : {std::pair{-32, -32}, {-32, 32}, {32, 32}, {32, -32}})
      vertices.push_back({{x + dx, y + dy}, {255, 255, 255, 255}, {dx > 0 ? 1.0f : 0.0f, dy > 0 ? 1.0f : 0.0f}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    benchmark::DoNotOptimize(surface->pixels);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RawGeometry)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double frame = reporter.Seconds("BM_Frame"), render = reporter.Seconds("BM_RenderFrame");
  if (frame > 0) std::printf("%-56s %9.1f\n", "frames per second (whole frame)", 1 / frame);
  if (render > 0)
    std::printf("%-56s %9.3f  (goal: at most 0.5)\n", "render time / 16.7 ms frame budget", render * 60);
  reporter.PrintRatio("render / the images' quads straight to SDL", "BM_RenderFrame", "BM_RawGeometry");
  return 0;
}
