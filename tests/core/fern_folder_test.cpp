/*
 * Exercises copying, moving and deleting folder trees on real files in a temporary folder. Each
 * test starts from the same five files under "from", acts on them, then compares the relative
 * paths left on both sides and the captured log. The log matters because these calls report a
 * clash or a refusal there and carry on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/io/fern_folder.h"
#include "engine/log/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using quill::test::TempDir;

// A missing folder gives an empty set, so a target that was never created can still be compared.
// Paths are relative with "/" separators, and the set makes the directory's iteration order
// irrelevant.
std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).generic_string());
  }
  return files;
}

class FernFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "ui_mainx" shares a prefix with "ui_main" to catch prefix matching, and "sub/ui_main" has no
    // extension at all.
    dir.Write("from/ui_main.ab", "main");
    dir.Write("from/ui_main.ab.manifest", "manifest");
    dir.Write("from/ui_mainx.ab", "x");
    dir.Write("from/sub/ui_main", "bare");
    dir.Write("from/sub/deep/other.ab", "other");
  }
  std::string From() const { return dir.str() + "/from"; }
  std::string To() const { return dir.str() + "/to"; }

  TempDir dir;
};

// The stem ends at the first dot, so "ui_main.ab.manifest" counts as "ui_main", while
// std::filesystem's stem() would give "ui_main.ab". A listed name that matches no file is passed
// over without a log line.
TEST_F(FernFolderTest, CopyTakesFilesWhoseStemIsListedAtAnyDepth) {
  LogCapture log;
  FernFolder::Copy(From(), To(), {"ui_main", "absent"});
  EXPECT_EQ(FilesBelow(dir.path() / "to"),
            (std::set<std::string>{"ui_main.ab", "ui_main.ab.manifest", "sub/ui_main"}));
  EXPECT_EQ(dir.Read("to/ui_main.ab.manifest"), "manifest");
  EXPECT_EQ(FilesBelow(dir.path() / "from").size(), 5u);  // the source is untouched
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.lines()[0].text, From());
}

// An existing target is never overwritten: the clash is logged as an error and the remaining files
// are still copied.
TEST_F(FernFolderTest, CopyKeepsAnExistingTargetAndGoesOnWithTheOthers) {
  dir.Write("to/ui_main.ab", "newer");
  LogCapture log;
  FernFolder::Copy(From(), To(), {"ui_main"});
  EXPECT_EQ(dir.Read("to/ui_main.ab"), "newer");
  EXPECT_EQ(dir.Read("to/ui_main.ab.manifest"), "manifest");
  EXPECT_EQ(dir.Read("to/sub/ui_main"), "bare");
  EXPECT_EQ(log.Count(LogLevel::Error, "ui_main.ab"), 1u);
}

TEST_F(FernFolderTest, TargetIsToGluedToTheRestOfThePath) {
  // With a trailing "/" on `from` only, the rest starts without a separator.
  FernFolder::Copy(From() + "/", To(), {"ui_mainx"});
  // Taking ".../from/" off ".../from/ui_mainx.ab" leaves "ui_mainx.ab", which lands beside the
  // target folder as "toui_mainx.ab". Callers must therefore give both paths a trailing "/" or
  // neither.
  EXPECT_TRUE(fs::exists(dir.str() + "/toui_mainx.ab"));
}

TEST_F(FernFolderTest, CopyOfAMissingFolderOnlyLogsIt) {
  LogCapture log;
  FernFolder::Copy(dir.str() + "/none", To(), {"ui_main"});
  EXPECT_FALSE(fs::exists(To()));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FernFolderTest, MoveTakesEveryFileAndLeavesAClashingOneInPlace) {
  dir.Write("to/sub/deep/other.ab", "there before");
  LogCapture log;
  FernFolder::Move(From(), To());
  EXPECT_EQ(FilesBelow(dir.path() / "to"),
            (std::set<std::string>{"ui_main.ab", "ui_main.ab.manifest", "ui_mainx.ab",
                                   "sub/ui_main", "sub/deep/other.ab"}));
  EXPECT_EQ(dir.Read("to/sub/deep/other.ab"), "there before");
  EXPECT_EQ(FilesBelow(dir.path() / "from"), (std::set<std::string>{"sub/deep/other.ab"}));
  // The error is the only line, since Move doesn't log its source folder as Copy does.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "other.ab"));
}

// Unlike Copy, Move is silent about a missing source.
TEST_F(FernFolderTest, MoveOfAMissingFolderDoesNothing) {
  LogCapture log;
  FernFolder::Move(dir.str() + "/none", To());
  EXPECT_FALSE(fs::exists(To()));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(FernFolderTest, DeleteRemovesContentOnlyWhenRecursive) {
  LogCapture log;
  // Without the recursive flag a folder with content is refused as a whole and keeps its files;
  // only an empty one goes, as the last step shows.
  FernFolder::Delete(From(), false);
  EXPECT_TRUE(fs::exists(dir.path() / "from/ui_main.ab"));
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot delete folder"), 1u);
  FernFolder::Delete(From(), true);
  EXPECT_FALSE(fs::exists(From()));
  fs::create_directories(dir.path() / "empty");
  FernFolder::Delete(dir.str() + "/empty", false);
  EXPECT_FALSE(fs::exists(dir.path() / "empty"));
}

}  // namespace
