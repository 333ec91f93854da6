/*
 * Checks how backslashes are normalised and how the working folders are derived from the
 * application's four root paths. The roots are process-wide, so the folder tests save them first
 * and restore them afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/path/fern_path.h"
#include "engine/app/application.h"

namespace {

struct FormatCase {
  const char* input;
  const char* expected;
};

TEST(FernPathFormat, PairsThenSinglesBecomeSlashes) {
  // Pairs must be replaced first: three backslashes then give "//", whereas replacing singles
  // first would give "///".
  const FormatCase cases[] = {
      {"a\\\\b\\c", "a/b/c"},
      {"\\\\\\", "//"},  // a pair, then a single
      {"\\\\\\\\", "//"},
      {"a/b", "a/b"},
      {"", ""},
      {"C:\\data\\\\x\\", "C:/data/x/"},
  };
  for (const auto& c : cases) EXPECT_EQ(FernPath::Format(c.input), c.expected) << c.input;
}

class FernPathFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order is that of SetFolders' parameters, so TearDown can pass the entries straight back.
    saved_ = {engine::Application::streamingAssetsPath(), engine::Application::persistentDataPath(),
              engine::Application::temporaryCachePath(), engine::Application::dataPath()};
  }
  void TearDown() override {
    engine::Application::SetFolders(saved_[0], saved_[1], saved_[2], saved_[3]);
  }

 private:
  std::array<std::string, 4> saved_;
};

TEST_F(FernPathFolders, DerivedFromTheFourRoots) {
  engine::Application::SetFolders("/pkg", "/per", "/cache", "/data");
  EXPECT_EQ(FernPath::Streaming(), "/pkg");
  EXPECT_EQ(FernPath::Persistent(), "/per");
  EXPECT_EQ(FernPath::Src(), "/per/src");
  EXPECT_EQ(FernPath::Resources(), "/per/src/resources");
  EXPECT_EQ(FernPath::Code(), "/per/src/code");
  EXPECT_EQ(FernPath::Download(), "/cache/Download");
  EXPECT_EQ(FernPath::Cache(), "/cache/Cache");
  EXPECT_EQ(FernPath::LocalLua(), "/data/EmmyLua/src");
}

TEST_F(FernPathFolders, SlashCompositionIsExactButJoinsDoNotDoubleSeparators) {
  engine::Application::SetFolders("/pkg/", "/per/", "/cache/", "/data/");
  // This path is the root plus "/src", so a trailing slash on the root is doubled. Download and
  // LocalLua are joined as paths and keep a single separator. Comparing such paths as strings
  // therefore depends on how the root was written.
  EXPECT_EQ(FernPath::Src(), "/per//src");
  EXPECT_EQ(FernPath::Download(), "/cache/Download");
  EXPECT_EQ(FernPath::LocalLua(), "/data/EmmyLua/src");
  // Roots are read on every call, so a change shows at once.
  engine::Application::SetFolders("/pkg", "/other", "/cache", "/data");
  EXPECT_EQ(FernPath::Code(), "/other/src/code");
}

}  // namespace
