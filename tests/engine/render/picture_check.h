#pragma once
// Compares what the renderer drew with a reference picture under tests/fixtures/pictures/.
// Each channel of each pixel may differ by `tolerance`. On a difference the actual picture and
// a difference picture (red where pixels differ, the reference faded elsewhere) are written to
// "picture-failures/" in the test's working folder. With QUILL_UPDATE_PICTURES=1 set, the
// reference is written instead: look at it before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quill::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // bottom row first
};

// The screen as last drawn.
Picture ScreenPicture();
::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& name, int tolerance);

}  // namespace quill::test
