/*
 * Checks whole-file reading, writing and deleting against a temporary folder, with most weight on
 * what happens when an operation fails. Failures come back as empty or absent results, usually
 * with a log line, so the tests look at the return value, the log and the files on disk together.
 * Text goes in and out as UTF-8, and a byte order mark at the start of a file selects how it is
 * decoded.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "core/io/fern_io_sync.h"
#include "engine/log/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using quill::test::TempDir;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Looks at one level only and skips folders, which is enough to spot a temporary file left beside
// the target.
std::size_t FilesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

TEST(FernIOSync, WriteCreatesFoldersAndReplacesTheWholeFile) {
  TempDir dir;
  const std::string file = dir.str() + "/a/b/c.txt";
  FernIOSync::Write(file, std::string_view("a longer first content"));
  // The second text is shorter on purpose: writing over the old bytes without truncating would
  // leave a tail.
  FernIOSync::Write(file, std::string_view("short"));
  EXPECT_EQ(dir.Read("a/b/c.txt"), "short");
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  FernIOSync::Write(file, ToBytes(std::string("\0\1\2", 3)));
  Bytes read;
  EXPECT_EQ(FernIOSync::Read(file, read), ToBytes(std::string("\0\1\2", 3)));
  EXPECT_EQ(FilesIn(dir.path() / "a/b"), 1u);  // no temporary file stays behind
}

TEST(FernIOSync, TextIsWrittenAsUtf8WithoutByteOrderMark) {
  TempDir dir;
  FernIOSync::Write(dir.str() + "/t.txt", std::string_view("版本"));
  EXPECT_EQ(dir.Read("t.txt"), "版本");
}

// A write cut short (here by the file-size limit, as a full disk would) must leave the old
// content in place and no partial file beside it.
TEST(FernIOSync, InterruptedWriteKeepsTheOldContent) {
  TempDir dir;
  const std::string file = dir.str() + "/src.json";
  FernIOSync::Write(file, std::string_view("old content"));

  LogCapture log;
  engine::Debug::SetEcho(false);
  // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Ignoring it
  // makes the write call return an error instead.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Only the soft limit is lowered, so an unprivileged process can raise it again. The 256 KiB
  // written below is well past these 4096 bytes.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  FernIOSync::Write(file, Bytes(256 * 1024, 'x'));
  // The limit and the handler apply to the whole process, so both are put back before the checks
  // run.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  engine::Debug::SetEcho(true);

  EXPECT_EQ(dir.Read("src.json"), "old content");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.lines()[0].text.starts_with("FernIO.Write() error: ")) << log.lines()[0].text;
}

TEST(FernIOSync, WriteOverAFolderFailsWithALogAndLeavesTheFolder) {
  TempDir dir;
  dir.Write("target/inside.txt", "kept");
  LogCapture log;
  FernIOSync::Write(dir.str() + "/target", std::string_view("text"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "FernIO.Write() error: "));
  EXPECT_EQ(dir.Read("target/inside.txt"), "kept");
}

// The text overload treats a missing file as an ordinary empty result and logs nothing, while the
// byte overload logs one Info line.
TEST(FernIOSync, MissingFilesReadAsEmpty) {
  TempDir dir;
  LogCapture log;
  EXPECT_EQ(FernIOSync::Read(dir.str() + "/missing.txt"), "");
  EXPECT_EQ(FernIOSync::Read(dir.str()), "");  // a folder is no file either
  EXPECT_TRUE(log.lines().empty());

  // Filled beforehand to show that old content of the argument doesn't survive a failed read.
  Bytes bytes = ToBytes("stale");
  EXPECT_TRUE(FernIOSync::Read(dir.str() + "/missing.txt", bytes).empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_TRUE(log.lines()[0].text.starts_with("FernIO.Read<T>(string) error: "));
}

TEST(FernIOSync, ByteReadOfAFolderIsEmptyAndLogged) {
  TempDir dir;
  LogCapture log;
  Bytes bytes;
  EXPECT_TRUE(FernIOSync::Read(dir.str(), bytes).empty());
  EXPECT_TRUE(log.Has(LogLevel::Info, "FernIO.Read<T>(string) error: "));
}

struct TextCase {
  const char* name;
  // A std::string rather than a C string, because the UTF-16 and UTF-32 cases contain zero bytes.
  std::string bytes;
  std::string text;
};

TEST(FernIOSync, TextReadHonoursTheByteOrderMark) {
  using namespace std::string_literals;
  // FF FE opens both little-endian marks, so the four-byte UTF-32 mark has to be tried before the
  // two-byte UTF-16 one. In the pair case 3D D8 00 DE reads as D83D DE00, which combines to
  // U+1F600. Malformed input becomes U+FFFD, written EF BF BD, and reading goes on after it.
  // Literals are split after some escapes because a following "A" or "B" would count as another
  // hex digit.
  const TextCase cases[] = {
      {"plain", "AB", "AB"},
      {"utf-8 mark", "\xEF\xBB\xBF" "AB", "AB"},
      {"utf-16 le", "\xFF\xFE" "A\0\x48\x72"s, "A版"},
      {"utf-16 be", "\xFE\xFF\0A\x72\x48"s, "A版"},
      {"utf-16 le pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "😀"},
      {"utf-32 le", "\xFF\xFE\0\0A\0\0\0"s, "A"},
      {"utf-32 be", "\0\0\xFE\xFF\0\0\0A"s, "A"},
      {"bad utf-8", "A\xFF" "B", "A\xEF\xBF\xBD" "B"},
      {"lone surrogate", "\xFF\xFE\x00\xD8" "A\0"s, "\xEF\xBF\xBD" "A"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    dir.Write("t.txt", c.bytes);
    EXPECT_EQ(FernIOSync::Read(dir.str() + "/t.txt"), c.text) << c.name;
  }
}

// Decode works on bare bytes and leaves a mark in the text; removing it is up to Read. A lead byte
// cut off from its continuation gives one U+FFFD.
TEST(FernIOSync, DecodeKeepsAByteOrderMarkAsACharacter) {
  EXPECT_EQ(FernIOSync::Decode(ToBytes("\xEF\xBB\xBF" "A")), "\xEF\xBB\xBF" "A");
  EXPECT_EQ(FernIOSync::Decode(ToBytes("\xC3")), "\xEF\xBF\xBD");
}

TEST(FernIOSync, DeleteFileAnswersWhetherAFileWasThere) {
  TempDir dir;
  dir.Write("f.txt", "x");
  dir.Write("folder/g.txt", "y");
  EXPECT_TRUE(FernIOSync::Delete(dir.str() + "/f.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "f.txt"));
  EXPECT_FALSE(FernIOSync::Delete(dir.str() + "/f.txt"));
  // This overload deletes files only; a folder answers false and keeps its content.
  EXPECT_FALSE(FernIOSync::Delete(dir.str() + "/folder"));
  EXPECT_TRUE(fs::exists(dir.path() / "folder/g.txt"));
}

TEST(FernIOSync, DeletePathRemovesATreeOrAFileAndThenCallsBack) {
  TempDir dir;
  dir.Write("src/resources/a.ab", "a");
  dir.Write("src/version.txt", "1.0.0.1");
  dir.Write("single.txt", "s");
  int calls = 0;
  auto count = [&] { ++calls; };

  FernIOSync::Delete(dir.str() + "/src", count);
  EXPECT_FALSE(fs::exists(dir.path() / "src"));
  FernIOSync::Delete(dir.str() + "/single.txt", count);
  EXPECT_FALSE(fs::exists(dir.path() / "single.txt"));
  EXPECT_EQ(calls, 2);

  // The path is already gone, so the callback isn't run and the count stays at 2. Code that must
  // continue in either case can't rely on the callback.
  FernIOSync::Delete(dir.str() + "/src", count);
  EXPECT_EQ(calls, 2);
  FernIOSync::Delete(dir.str() + "/nothing", {});
}

// The defaults are recognisable values, so a field that the JSON leaves out can be told from one
// that was read.
struct Record {
  std::string name = "unset";
  int count = 7;
};

// nlohmann::json finds this by argument-dependent lookup, so it must stay in Record's namespace.
// The contains() checks are needed because at() throws on a missing key.
void from_json(const nlohmann::json& json, Record& record) {
  if (json.contains("name")) json.at("name").get_to(record.name);
  if (json.contains("count")) json.at("count").get_to(record.count);
}

TEST(FernIOSync, ReadJsonMapsFieldsByName) {
  TempDir dir;
  dir.Write("r.json", R"({"name":"abc","extra":1})");
  std::optional<Record> record = FernIOSync::ReadJson<Record>(dir.str() + "/r.json");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "abc");
  EXPECT_EQ(record->count, 7);

  EXPECT_FALSE(FernIOSync::ReadJson<Record>(dir.str() + "/missing.json"));

  // The text breaks off after the colon. A parse error gives no value, like a missing file, but is
  // also logged with the file's name.
  dir.Write("bad.json", R"({"name":)");
  LogCapture log;
  EXPECT_FALSE(FernIOSync::ReadJson<Record>(dir.str() + "/bad.json"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "bad.json"));
}

}  // namespace
