#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fmt/format.h>

#include "bundle_fixture.h"
#include "engine/asset/text_asset.h"
#include "engine/bundle/bundle_file.h"

namespace engine::bundle_test {
namespace {

using namespace bundle_format;
using Bytes = std::vector<std::uint8_t>;

// Sizes that end runs of neighbours every way: by count (many small assets), by bytes (an asset
// larger than a run), and empty and unaligned payloads between them.
class BundleReadOrder : public BundleTest {
 protected:
  static constexpr std::size_t kAssets = 150;

  void SetUp() override {
    BundleTest::SetUp();
    AssetBundleWriter w;
    for (std::size_t i = 0; i < kAssets; ++i) {
      std::size_t size = i == 5 ? 0 : i == 70 ? 200 * 1024 : (i * 37) % 3000 + 1;
      std::string body = fmt::format("asset {}:", i);
      body.resize(size, static_cast<char>('a' + i % 26));
      names.push_back(fmt::format("table_{:03d}", i));
      texts.push_back(body);
      w.Add(names.back(), "TextAsset", body);
    }
    bytes = w.ToBytes();
    path = WriteBytes("tables.ab", bytes);
    std::string error;
    file = BundleFile::Open(path, 0, error);
    ASSERT_NE(file, nullptr) << error;
  }
  // Orders of asking for every asset, or most: the stored one reads in runs, the others break
  // runs in every way.
  static std::vector<std::pair<const char*, std::vector<std::size_t>>> Orders() {
    std::vector<std::size_t> stored, reversed, skipping, backAndForth;
    for (std::size_t i = 0; i < kAssets; ++i) {
      stored.push_back(i);
      reversed.push_back(kAssets - 1 - i);
      if (i % 3 != 2) skipping.push_back(i);
    }
    for (std::size_t i = 0; i + 10 <= kAssets; i += 10)
      for (std::size_t j : {i + 5, i + 6, i + 7, i, i + 1, i + 2, i + 3, i + 4, i + 8, i + 9}) backAndForth.push_back(j);
    return {{"stored", stored}, {"reversed", reversed}, {"every third skipped", skipping}, {"back and forth", backAndForth}};
  }
  // Reads of every asset of `bundle`, asked for in stored order, until all are done.
  std::vector<std::shared_ptr<AssetBundleRequest>> ReadAllAsync(AssetBundle& bundle) {
    std::vector<std::shared_ptr<AssetBundleRequest>> reads;
    for (const std::string& name : names) reads.push_back(bundle.LoadAssetAsync<TextAsset>(name));
    EXPECT_TRUE(TickWithWorkers([&] { return std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r->isDone(); }); }));
    return reads;
  }
  // The bundle written again with a byte of asset `bad`'s payload flipped and opened afresh,
  // with the log cleared.
  AssetBundle* OpenSpoiled(std::size_t bad) {
    Bytes spoiled = bytes;
    spoiled[PayloadAt(bad)] ^= 0x20;
    std::filesystem::remove(path);
    WriteBytes("tables.ab", spoiled);
    log.Clear();
    return AssetBundle::LoadFromFile(path);
  }
  // The assets from `first` on, each as `text(i)` gives it: none for those `fails(i)` names, its
  // own bytes for every other.
  void ExpectTexts(std::size_t first, const std::function<bool(std::size_t)>& fails,
                   const std::function<TextAsset*(std::size_t)>& text) {
    for (std::size_t i = first; i < kAssets; ++i) {
      TextAsset* asset = text(i);
      if (fails(i)) {
        EXPECT_EQ(asset, nullptr) << names[i];
      } else {
        ASSERT_NE(asset, nullptr) << names[i];
        EXPECT_EQ(asset->text(), texts[i]) << names[i];
      }
    }
  }
  // Where asset `i`'s payload lies in the file: the payload area ends it.
  std::size_t PayloadAt(std::size_t i) const {
    return bytes.size() - ReadU64(bytes.data() + 16) + file->index().entries()[i].offset;
  }

  std::vector<std::string> names;
  std::vector<std::string> texts;
  Bytes bytes;
  std::string path;
  std::shared_ptr<const BundleFile> file;
};

TEST_F(BundleReadOrder, EveryAssetHasItsOwnBytesWhateverTheOrderOfReading) {
  for (const auto& [what, order] : Orders()) {
    SCOPED_TRACE(what);
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    for (std::size_t i : order) {
      auto* text = bundle->LoadAsset<TextAsset>(names[i]);
      ASSERT_NE(text, nullptr) << names[i];
      ASSERT_EQ(text->text(), texts[i]) << names[i];
    }
    bundle->Unload(true);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

// Synchronously every read checks, so the asset is read twice over and fails twice; the
// asynchronous reads are read with their queued neighbours and it fails once.
TEST_F(BundleReadOrder, ACorruptedAssetAmongNeighboursFailsAloneEveryTimeItIsRead) {
  for (bool async : {false, true}) {
    for (std::size_t bad : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{71}, kAssets - 1}) {
      SCOPED_TRACE(fmt::format("{} {}", async ? "asynchronously" : "synchronously", names[bad]));
      AssetBundle* bundle = OpenSpoiled(bad);
      ASSERT_NE(bundle, nullptr);
      auto fails = [&](std::size_t i) { return i == bad; };
      std::size_t errors = 1;
      if (async) {
        auto reads = ReadAllAsync(*bundle);
        ExpectTexts(0, fails, [&](std::size_t i) { return reads[i]->GetAsset<TextAsset>(); });
      } else {
        ExpectTexts(0, fails, [&](std::size_t i) { return bundle->LoadAsset<TextAsset>(names[i]); });
        EXPECT_EQ(bundle->LoadAsset<TextAsset>(names[bad]), nullptr);
        errors = 2;
      }
      EXPECT_EQ(log.Count(LogLevel::Error, fmt::format("cannot read '{}'", names[bad])), errors);
      EXPECT_EQ(log.Count(LogLevel::Error, "checksum mismatch"), errors);
      EXPECT_EQ(log.Count(LogLevel::Error, ""), errors);
      bundle->Unload(true);
    }
  }
}

TEST_F(BundleReadOrder, AFileShortenedWhileReadInOrderGivesTheAssetsBeforeTheCutAndErrorsAfter) {
  constexpr std::size_t kCut = 30;
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  ASSERT_NE(bundle, nullptr);
  ASSERT_NE(bundle->LoadAsset<TextAsset>(names[0]), nullptr);
  std::filesystem::resize_file(path, PayloadAt(kCut) + 3);
  ExpectTexts(1, [&](std::size_t i) { return i >= kCut; },
              [&](std::size_t i) { return bundle->LoadAsset<TextAsset>(names[i]); });
  EXPECT_EQ(log.Count(LogLevel::Error, "the file ended early"), kAssets - kCut);
  bundle->Unload(true);
}

// Asynchronous reads queued one after another are read together with their neighbours; some are
// asked for while the workers are still on them, which runs them alone or waits for their run.
TEST_F(BundleReadOrder, AsynchronousReadsGiveEveryAssetItsOwnBytesWhateverTheOrderOfAsking) {
  for (const auto& [what, order] : Orders()) {
    SCOPED_TRACE(what);
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    std::vector<std::shared_ptr<AssetBundleRequest>> reads;
    for (std::size_t i : order) reads.push_back(bundle->LoadAssetAsync<TextAsset>(names[i]));
    for (std::size_t k = 3; k < reads.size(); k += 17) {
      auto* text = reads[k]->GetAsset<TextAsset>();
      ASSERT_NE(text, nullptr) << names[order[k]];
      ASSERT_EQ(text->text(), texts[order[k]]) << names[order[k]];
    }
    ASSERT_TRUE(TickWithWorkers([&] { return std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r->isDone(); }); }));
    for (std::size_t k = 0; k < reads.size(); ++k) {
      auto* text = reads[k]->GetAsset<TextAsset>();
      ASSERT_NE(text, nullptr) << names[order[k]];
      ASSERT_EQ(text->text(), texts[order[k]]) << names[order[k]];
      EXPECT_EQ(text, bundle->LoadAsset<TextAsset>(names[order[k]]));
    }
    bundle->Unload(true);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

// A run of neighbours that comes short is read again asset by asset, so each one past the cut
// fails with its own reason and each one before it is still read.
TEST_F(BundleReadOrder, AFileShortenedBeforeAsynchronousReadsGivesTheAssetsBeforeTheCutAndErrorsAfter) {
  constexpr std::size_t kCut = 30;
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  ASSERT_NE(bundle, nullptr);
  std::filesystem::resize_file(path, PayloadAt(kCut) + 3);
  auto reads = ReadAllAsync(*bundle);
  ExpectTexts(0, [&](std::size_t i) { return i >= kCut; }, [&](std::size_t i) { return reads[i]->GetAsset<TextAsset>(); });
  EXPECT_EQ(log.Count(LogLevel::Error, "the file ended early"), kAssets - kCut);
  bundle->Unload(true);
}

}  // namespace
}  // namespace engine::bundle_test
