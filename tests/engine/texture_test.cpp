/*
 * Encodes small pictures in memory, loads them with Texture2D::LoadImage and checks the size, mip
 * count, pixels and errors. Encoded rows run from the top while the texture counts them from the
 * bottom, so expected pixels are flipped against the input. A loaded picture sets the texture's
 * size but not its format, and a refused one changes neither size nor pixels.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/asset/texture2d.h"
#include "engine/log/log.h"
#include "engine/object/ref.h"
#include "support/world.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Callback for the stb writers, which may deliver a picture in several pieces; each is added to
// the end of the vector passed as the context.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  auto* p = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// `rgba` holds the rows top first, as picture files do.
Bytes Png(int w, int h, const std::vector<Color32>& rgba) {
  Bytes out;
  EXPECT_NE(stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4), 0);
  return out;
}

// JPEG stores no alpha, so the fourth component is dropped. Quality 100 keeps the loss small
// enough for the callers' tolerance.
Bytes Jpeg(int w, int h, const std::vector<Color32>& rgba) {
  Bytes out;
  EXPECT_NE(stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 100), 0);
  return out;
}

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

class TextureTest : public quill::test::WorldTest {};

TEST_F(TextureTest, PngDecodesToThePicturesOwnSizeWithRowsBottomUp) {
  // 3 x 2, top row first in the file.
  std::vector<Color32> file = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                               {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}};
  Texture2D* tex = Texture2D::Create(1334, 750, TextureFormat::RGBA32, false);
  ASSERT_TRUE(tex->LoadImage(Png(3, 2, file)));
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->mipmapCount(), 1);
  std::vector<Color32> expected = {file[3], file[4], file[5], file[0], file[1], file[2]};
  EXPECT_EQ(tex->GetPixels32(), expected);
  EXPECT_EQ(tex->GetPixel32(0, 1), file[0]);  // top-left of the picture
  Color c = tex->GetPixel(1, 1);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  // x = -5 becomes 0 and y = 99 becomes 1, the top row, which is the first row of the file.
  EXPECT_EQ(tex->GetPixel32(-5, 99), file[0]);  // clamped to the edge
}

TEST_F(TextureTest, JpegDecodesOpaqueAndTheRightWayUp) {
  const int w = 16, h = 16;
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
  std::vector<Color32> file(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) file[y * w + x] = y < h / 2 ? red : green;  // red on top
  Texture2D* tex = Texture2D::Create(1024, 512, TextureFormat::RGBA32, true);
  ASSERT_TRUE(tex->LoadImage(Jpeg(w, h, file)));
  EXPECT_EQ(tex->width(), w);
  EXPECT_EQ(tex->height(), h);
  EXPECT_EQ(tex->mipmapCount(), 5);  // 16, 8, 4, 2, 1
  // Away from the seam, where JPEG blurs.
  EXPECT_PRED3(Near, tex->GetPixel32(4, 1), green, 8);
  // Row 14 of 16 is the second from the top, in the red half.
  EXPECT_PRED3(Near, tex->GetPixel32(12, 14), red, 8);
}

TEST_F(TextureTest, AnRgbTextureKeepsItsFormatAndReadsOpaque) {
  Texture2D tex(4, 4, TextureFormat::RGB24, false);
  // The alpha of 7 has no place in RGB24, so the pixel reads back as 255.
  ASSERT_TRUE(tex.LoadImage(Png(1, 1, {{200, 100, 50, 7}})));
  EXPECT_EQ(tex.format(), TextureFormat::RGB24);
  EXPECT_EQ(tex.GetPixel32(0, 0), (Color32{200, 100, 50, 255}));
}

TEST_F(TextureTest, BadBytesAreRefusedWithAnErrorAndLeaveTheTextureAsItWas) {
  Bytes good = Png(2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes garbage(64, 0x5A);
  // Eight bytes are exactly the PNG signature: enough to be taken for a PNG, but with no header to
  // read a size from.
  Bytes pngHeaderOnly(good.begin(), good.begin() + 8);
  Bytes huge = good;  // the header claims 20000 x 1
  // A PNG holds its width big-endian at offsets 16 to 19. The two upper bytes are already zero for
  // a width of 2, so 0x4E20 makes it 20000.
  huge[18] = 0x4E, huge[19] = 0x20;
  Bytes bmp;
  std::vector<Color32> one = {{9, 9, 9, 255}};
  // A valid picture, but in a format that LoadImage does not accept.
  ASSERT_NE(stbi_write_bmp_to_func(Append, &bmp, 1, 1, 4, one.data()), 0);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "no bytes"},
      {"garbage", garbage, "not a PNG or JPEG"},
      {"bmp", bmp, "not a PNG or JPEG"},
      {"png signature alone", pngHeaderOnly, "unknown image type"},
      {"truncated png", truncated, "damaged or cut short"},
      {"oversized png", huge, "larger than 16384"},
  };
  Texture2D* tex = Texture2D::Create(8, 8, TextureFormat::RGBA32, false);
  ASSERT_TRUE(tex->LoadImage(good));
  // Every case runs on this one texture, so each refusal is compared with the same saved pixels.
  const std::vector<Color32> before = tex->GetPixels32();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_FALSE(tex->LoadImage(c.bytes));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Texture2D.LoadImage: cannot decode"));
    EXPECT_TRUE(log.Has(LogLevel::Error, c.reason));
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 1);
    EXPECT_EQ(tex->GetPixels32(), before);
  }
}

TEST_F(TextureTest, AnOutOfRangeSizeGivesAnEmptyTextureThatStillLoads) {
  LogCapture log;
  Texture2D tex(-1, 20000);
  EXPECT_TRUE(log.Has(LogLevel::Error, "out of range"));
  EXPECT_EQ(tex.width(), 0);
  // An empty texture has no edge pixel to clamp to, so reading it gives transparent black.
  EXPECT_EQ(tex.GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
  EXPECT_TRUE(tex.GetPixels32().empty());
  ASSERT_TRUE(tex.LoadImage(Png(1, 1, {{1, 2, 3, 4}})));
  EXPECT_EQ(tex.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
}

TEST_F(TextureTest, RunTimeTexturesBelongToTheRuntimeStore) {
  Ref<Texture2D> tex(Texture2D::Create(2, 2));
  EXPECT_EQ(tex->owner(), &RuntimeAssets());
  // The Ref does not keep the texture alive; it reads as empty once the object is destroyed.
  Object::Destroy(tex.get());
  EXPECT_FALSE(tex);
}

}  // namespace
}  // namespace engine
