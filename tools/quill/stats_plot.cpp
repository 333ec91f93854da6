/*
 * Draws frame times as a bar chart and writes it as a PNG. PlotFrameTimes first finds the longest
 * frame to fix the vertical scale, then paints grid, bars, budget line, axes and labels onto a
 * Canvas in that order, later paint covering earlier. Fill and Print both go through Blend, which
 * does the clipping. The finished pixels are encoded and written in one step at the end.
 */
#include "stats_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/asset/image_encode.h"
#include "engine/text/font.h"

namespace {

constexpr int kWidth = 960, kHeight = 360;
constexpr int kLeft = 70, kRight = 20, kBottom = 40, kTop = 30;
constexpr double kBudgetMs = 1000.0 / 60;

struct Rgb {
  std::uint8_t r, g, b;
};

// An RGBA canvas, y up from the bottom row as textures keep it.
class Canvas {
 public:
  // Every byte at 255 makes opaque white. Blend changes only the three colour bytes, so the alpha
  // stays opaque.
  Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4, 255) {}

  void Blend(int x, int y, Rgb c, float alpha = 1) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    const std::uint8_t from[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::lround(p[i] + (from[i] - p[i]) * alpha));
  }
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Blend(x, y, c);
  }
  // Text with its baseline at y, starting at x (or ending there when `rightAligned`).
  void Print(const std::string& text, int x, int y, Rgb c, bool rightAligned = false) {
    const engine::Font* font = engine::Font::GetDefault();
    if (!font) return;
    constexpr int size = 13;
    std::u32string codes(text.begin(), text.end());  // the labels are ASCII
    std::vector<engine::Font::Shaped> shaped;
    font->Shape(codes.data(), codes.size(), shaped);
    const float scale = size / font->unitsPerEm();
    float width = 0;
    for (const auto& s : shaped) width += s.advance * scale;
    // Measuring the whole text first lets a right-aligned label start its width left of x.
    float pen = rightAligned ? x - width : x;
    for (const auto& s : shaped) {
      engine::Font::Bitmap bitmap;
      if (s.ownGlyph && font->RenderGlyph(s.glyph, size, bitmap))
        for (int r = 0; r < bitmap.rows; ++r)
          for (int col = 0; col < bitmap.width; ++col)
            Blend(static_cast<int>(pen) + bitmap.left + col, y + bitmap.top - 1 - r, c,
                  bitmap.coverage[static_cast<std::size_t>(r) * bitmap.width + col] / 255.0f);
      // The pen moves on even when no glyph was drawn, and keeps its fraction so that rounding
      // doesn't build up along the text.
      pen += s.advance * scale;
    }
  }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

bool PlotFrameTimes(const std::vector<FrameRecord>& records, const std::string& path, std::string& error) {
  if (records.empty()) {
    error = "there are no frames to plot";
    return false;
  }
  double longest = 0;
  for (const auto& r : records) longest = std::max(longest, r.times.total() * 1000);
  // Whole multiples of the budget, so its line sits on a grid line.
  const double top = kBudgetMs * std::max(2.0, std::ceil(longest * 1.05 / kBudgetMs));
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kBottom - kTop;
  auto yOf = [&](double ms) { return kBottom + static_cast<int>(std::lround(ms / top * plotH)); };

  Canvas c;
  const Rgb grid{225, 225, 225}, ink{40, 40, 40}, bar{70, 110, 190}, render{240, 150, 40}, budget{210, 40, 40};
  // The small tolerance keeps the top grid line when repeated addition lands just above `top`.
  for (double ms = 0; ms <= top + 1e-9; ms += kBudgetMs) {
    c.Fill(kLeft, yOf(ms), kLeft + plotW, yOf(ms) + 1, grid);
    c.Print(fmt::format("{:.1f}", ms), kLeft - 6, yOf(ms) - 4, ink, true);
  }
  const double perFrame = static_cast<double>(plotW) / records.size();
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A bar ends where the next begins: 100 frames get 8.7 pixels each, so the first two span 70
    // to 78 and 78 to 87. With more frames than the 870 columns, each still gets one pixel and
    // neighbours overlap.
    int x0 = kLeft + static_cast<int>(i * perFrame), x1 = std::max(x0 + 1, kLeft + static_cast<int>((i + 1) * perFrame));
    // The full bar goes first, because the render bar rises from the same baseline and would be
    // hidden beneath it.
    c.Fill(x0, kBottom, x1, yOf(records[i].times.total() * 1000), bar);
    c.Fill(x0, kBottom, x1, yOf(records[i].times.render * 1000), render);
  }
  // Painted after the bars so that tall ones don't cover it.
  c.Fill(kLeft, yOf(kBudgetMs), kLeft + plotW, yOf(kBudgetMs) + 2, budget);
  c.Fill(kLeft, kBottom, kLeft + 1, kBottom + plotH, ink);
  c.Fill(kLeft, kBottom, kLeft + plotW, kBottom + 1, ink);
  c.Print("ms", kLeft - 6, kHeight - 16, ink, true);
  c.Print(fmt::format("frame {}", records.front().frame), kLeft, kBottom - 18, ink);
  c.Print(fmt::format("frame {}", records.back().frame), kLeft + plotW, kBottom - 18, ink, true);
  c.Print(fmt::format("{} frames; bars: frame time, orange: render; red line: the 60 fps budget ({:.1f} ms)",
                      records.size(), kBudgetMs),
          kLeft + 10, kHeight - 18, ink);
  std::vector<std::uint8_t> png = engine::EncodePNG(kWidth, kHeight, c.pixels());
  if (png.empty() || !engine::WriteFileAtomically(path, png)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}
