/*
 * Damages sound bundles in memory, writes them to disk and checks that each fault gives a clear
 * error and no object, both synchronously and asynchronously. Faults in the header or entry table
 * make the open fail. Faults in a payload show up only when that asset is read, and the rest of
 * the bundle stays usable. The edits depend on the exact layout of the two-asset bundle each test
 * builds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "bundle_fixture.h"
#include "engine/asset/text_asset.h"

namespace engine::bundle_test {
namespace {

using namespace bundle_format;
using Bytes = std::vector<std::uint8_t>;

// Entry 0 ("a", TextAsset) starts right after the header, entry 1 ("b", Script) 48 bytes later.
constexpr std::size_t kEntry0 = kHeaderSize;
// An entry has 24 fixed bytes, then the name and the type tag: 24 + 1 + 9 = 34 for entry 0, with
// the next entry starting at 48.
constexpr std::size_t kEntry1 = kHeaderSize + 48;

class BundleCorrupt : public BundleTest {
 protected:
  // The spoilers write at fixed offsets, so changing a name, a type or the order here moves what
  // they hit.
  Bytes Good() {
    AssetBundleWriter w;
    w.Add("a", "TextAsset", std::string_view("hello"));
    w.Add("b", "Script", ScriptPayload("print(1)", 1));
    return w.ToBytes();
  }
};

struct Hostile {
  const char* what;
  std::function<void(Bytes&)> spoil;
  const char* reason;  // part of the logged error
};

// Reseal follows an edit to the header or table so that the checksum matches and the reader gets
// as far as the check under test; the flipped table byte goes without it to fail on the checksum
// itself. In the wrapping case, offset 16 plus length 2^64 - 9 comes to 7 in 64 bits, so a check
// on the plain sum would accept it.
const Hostile kHostileFiles[] = {
    {"empty file", [](Bytes& b) { b.clear(); }, "truncated header"},
    {"cut inside the header", [](Bytes& b) { b.resize(20); }, "truncated header"},
    {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "bad magic"},
    {"newer version", [](Bytes& b) { WriteU16(b.data() + 4, 2); }, "unsupported version 2"},
    {"reserved field set", [](Bytes& b) { b[6] = 1; Reseal(b); }, "reserved header fields"},
    {"huge asset count", [](Bytes& b) { WriteU32(b.data() + 8, 0xFFFFFFFF); Reseal(b); }, "above the limit"},
    {"more assets than the table holds", [](Bytes& b) { WriteU32(b.data() + 8, 1000); Reseal(b); }, "does not fit"},
    {"entry table past the end", [](Bytes& b) { WriteU32(b.data() + 12, 1u << 20); Reseal(b); }, "truncated"},
    {"huge payload area", [](Bytes& b) { WriteU64(b.data() + 16, ~0ull); Reseal(b); }, "truncated"},
    {"cut inside the payloads", [](Bytes& b) { b.resize(b.size() - 3); }, "truncated"},
    {"entry table byte flipped", [](Bytes& b) { b[kEntry0 + 24] ^= 1; }, "checksum mismatch"},
    {"payload past the end",
     [](Bytes& b) { WriteU64(b.data() + kEntry0, ReadU64(b.data() + 16) + 16); Reseal(b); }, "outside the payload"},
    {"payload length wrapping around",
     [](Bytes& b) { WriteU64(b.data() + kEntry0, 16); WriteU64(b.data() + kEntry0 + 8, ~0ull - 8); Reseal(b); },
     "outside the payload"},
    {"misaligned payload", [](Bytes& b) { WriteU64(b.data() + kEntry1, 1); Reseal(b); }, "outside the payload"},
    {"name length past the table", [](Bytes& b) { WriteU16(b.data() + kEntry0 + 20, 0xFFFF); Reseal(b); },
     "runs past the entry table"},
    {"empty name", [](Bytes& b) { WriteU16(b.data() + kEntry0 + 20, 0); Reseal(b); }, "invalid name"},
    {"repeated name", [](Bytes& b) { b[kEntry1 + 24] = 'a'; Reseal(b); }, "'a' appears twice"},
    {"bad type tag", [](Bytes& b) { b[kEntry0 + 25] = ' '; Reseal(b); }, "invalid type tag"},
};

TEST_F(BundleCorrupt, AHostileFileIsRefusedWithAClearErrorBothWays) {
  for (const Hostile& h : kHostileFiles) {
    SCOPED_TRACE(h.what);
    Bytes bytes = Good();
    h.spoil(bytes);
    std::string path = WriteBytes("hostile.ab", bytes);
    // Cleared for each file, so the counts below belong to this case alone.
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AssetBundle: cannot open '" + path + "' at offset 0: "), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, h.reason)) << (log.lines().empty() ? "" : log.lines().back().text);

    auto open = AssetBundle::LoadFromFileAsync(path);
    ASSERT_TRUE(TickWithWorkers([&] { return open->isDone(); }));
    EXPECT_EQ(open->assetBundle(), nullptr);
    // One error from each way of opening, two in all.
    EXPECT_EQ(log.Count(LogLevel::Error, h.reason), 2u);
  }
  // A refused file must not stay counted as open.
  EXPECT_EQ(AssetBundle::openCount(), 0u);
}

TEST_F(BundleCorrupt, APlaceThatIsNotABundleFileIsRefused) {
  std::string good = WriteBytes("good.ab", Good());
  const std::pair<std::string, std::uint64_t> places[] = {
      {(dir.path() / "missing.ab").string(), 0},
      {dir.str(), 0},  // a folder
      {good, std::filesystem::file_size(good) + 1},
  };
  // The last place is a sound file with an offset one byte past its end.
  for (const auto& [path, offset] : places) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromFile(path, offset), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "AssetBundle: cannot open '" + path + "'"));
  }
}

struct BadPayload {
  const char* what;
  std::function<void(Bytes&)> spoil;  // on a bundle whose "b" holds the given payload
  Bytes payload;
  const char* reason;
};

Bytes Record(std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); }

TEST_F(BundleCorrupt, AnUnsoundPayloadGivesNoAssetAndAClearErrorBothWays) {
  const Bytes sound = ScriptPayload("print(1)", 1);
  // Apart from the flipped byte, the writer itself packs these bad records, so the checksum is
  // right and the record parser has to find the fault. Numbers are little-endian: 0x01, 0x10 is a
  // count of 4097, above 256. In the case past the end, 0xe8, 3, 0, 0 is a length of 1000 with a
  // single byte behind it.
  const BadPayload cases[] = {
      {"payload byte flipped", [](Bytes& b) { b[b.size() - 1] ^= 0x20; }, sound, "checksum mismatch"},
      {"record shorter than its count", nullptr, Record({1}), "shorter than its field count"},
      {"record with too many fields", nullptr, Record({0x01, 0x10}), "more than 256"},
      {"record field of unknown kind", nullptr, Record({1, 0, 7, 1, 'x', 0, 0, 0, 0}), "unknown kind"},
      {"record bytes past the end", nullptr, Record({1, 0, 2, 1, 'x', 0xe8, 3, 0, 0, 'a'}), "claims 1000 bytes"},
      {"record field repeated", nullptr, Record({2, 0, 1, 1, 'x', 1, 0, 0, 0, 1, 1, 'x', 2, 0, 0, 0}),
       "'x' appears twice"},
      {"record with stray bytes", nullptr, Record({0, 0, 9}), "1 stray bytes"},
  };
  for (const BadPayload& c : cases) {
    SCOPED_TRACE(c.what);
    AssetBundleWriter w;
    w.Add("a", "TextAsset", std::string_view("hello"));
    w.Add("b", "Script", c.payload);
    Bytes bytes = w.ToBytes();
    // Most cases have no spoiler, and calling an empty std::function would throw.
    if (c.spoil) c.spoil(bytes);
    std::string path = WriteBytes("payload.ab", bytes);
    log.Clear();
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    // The open must succeed, as payloads are not checked until they are read.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<Script>("b"), nullptr);
    auto read = bundle->LoadAssetAsync<Script>("b");
    ASSERT_TRUE(TickWithWorkers([&] { return read->isDone(); }));
    EXPECT_EQ(read->asset(), nullptr);
    // One error from the direct load and one from the request: a failed read is not remembered, so
    // the second attempt reports again.
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot read 'b'"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 2u) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a")->text(), "hello");  // the rest stays readable
    // Closes the bundle before the next case writes the same path again.
    bundle->Unload(true);
  }
}

TEST_F(BundleCorrupt, AFileShortenedWhileOpenGivesAReadErrorNotACrash) {
  std::string path = WriteBytes("short.ab", Good());
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  ASSERT_NE(bundle, nullptr);
  // Cuts the file behind the open bundle's back. What remains, the header and 96 bytes, no longer
  // holds the whole payload of "b", though the entry read at opening still points to it.
  std::filesystem::resize_file(path, kHeaderSize + 96);
  EXPECT_EQ(bundle->LoadAsset<Script>("b"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "the file ended early"));
}

}  // namespace
}  // namespace engine::bundle_test
