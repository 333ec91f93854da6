/*
 * Reads the screen into an RGBA picture and compares pictures with reference PNG files, channel by
 * channel within a tolerance. When QUILL_UPDATE_PICTURES is "1", nothing is compared and the
 * actual picture becomes the new reference. When pixels differ, the actual picture and a diff
 * image are written to picture-failures under the working directory.
 */
#include "picture_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/application.h"
#include "engine/asset/image_decode.h"
#include "engine/asset/image_encode.h"
#include "engine/render/render_device.h"

namespace quill::test {
namespace {

namespace fs = std::filesystem;

fs::path ReferencePath(const std::string& name) { return fs::path(QUILL_FIXTURES) / "pictures" / (name + ".png"); }

void Write(const fs::path& path, const Picture& p) {
  fs::create_directories(path.parent_path());
  engine::WriteFileAtomically(path.string(), engine::EncodePNG(p.width, p.height, p.rgba));
}

}  // namespace

Picture ScreenPicture() {
  Picture p{engine::Screen::width(), engine::Screen::height(), {}};
  engine::RenderDevice::ReadPixels(nullptr, 0, 0, p.width, p.height, p.rgba);
  return p;
}

::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& name, int tolerance) {
  const fs::path reference = ReferencePath(name);
  const char* update = std::getenv("QUILL_UPDATE_PICTURES");
  if (update && std::string(update) == "1") {
    Write(reference, actual);
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  // A missing file simply leaves bytes empty, and the decode below reports it.
  std::ifstream file(reference, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  auto expected = engine::DecodeImage(bytes, error);
  if (!expected) return ::testing::AssertionFailure() << "no reference picture " << reference << ": " << error;
  // Must precede the loop, which uses one index for both pictures.
  if (expected->width != actual.width || expected->height != actual.height)
    return ::testing::AssertionFailure() << name << ": the picture is " << actual.width << " x " << actual.height
                                         << ", the reference " << expected->width << " x " << expected->height;
  Picture diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgba.size())};
  int differing = 0, worst = 0;
  for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
    int most = 0;
    // A pixel counts by its worst channel: differences of 2, 0, 5 and 0 give 5, which passes a
    // tolerance of 5 but not 4.
    for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(actual.rgba[i + c] - expected->rgba[i + c]));
    worst = std::max(worst, most);
    bool off = most > tolerance;
    differing += off;
    // Differing pixels turn pure red; the rest show the reference at a quarter of its brightness,
    // 200 becoming 50.
    for (int c = 0; c < 3; ++c) diff.rgba[i + c] = off ? (c == 0 ? 255 : 0) : expected->rgba[i + c] / 4;
    diff.rgba[i + 3] = 255;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  Write(fs::path("picture-failures") / (name + ".actual.png"), actual);
  Write(fs::path("picture-failures") / (name + ".diff.png"), diff);
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                       << " (at most " << worst << "); see " << fs::absolute("picture-failures").string();
}

}  // namespace quill::test
