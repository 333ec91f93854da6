#pragma once
// Bundle tests: a temporary folder for bundle files and a world in which no bundle, worker task
// or hand-over outlives the test.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset/record_asset.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/bundle/bundle_format.h"
#include "engine/log/log.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/worker_pool.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace engine::bundle_test {

struct Script : RecordAsset {
  using RecordAsset::RecordAsset;
};
inline const RecordTypeRegistration<Script> scriptType("Script");

class BundleTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    Settle();
    WorldTest::SetUp();
  }
  void TearDown() override {
    Settle();
    WorldTest::TearDown();
  }
  // Lets every worker task end and its hand-over run, then closes every bundle.
  static void Settle() {
    WorkerPool::Shared().WaitIdle();
    MainThread::Drain();
    AssetBundle::UnloadAllAssetBundles(true);
  }

  // Frames until `done` holds, each one after the workers have finished what they were given,
  // so the result does not depend on how fast the machine's threads run.
  static bool TickWithWorkers(const std::function<bool()>& done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      WorkerPool::Shared().WaitIdle();
      engine::PlayerLoop::Tick(1.0 / 60);
    }
    return done();
  }

  std::string Write(const std::string& name, const AssetBundleWriter& writer, std::string_view head = {}) {
    std::string path = (dir.path() / name).string();
    EXPECT_TRUE(writer.Write(path, head));
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return dir.Write(name, std::string(bytes.begin(), bytes.end())).string();
  }

  static std::vector<std::uint8_t> ScriptPayload(const std::string& text, std::int32_t num) {
    return *RecordAsset::Encode({{"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}, {"num", num}});
  }

  quill::test::TempDir dir;
  LogCapture log;
};

// The header checksum recomputed after a test forged header or table fields, so the forged
// value itself is what the reader meets.
inline void Reseal(std::vector<std::uint8_t>& bundle) {
  using namespace bundle_format;
  unsigned char* h = bundle.data();
  uLong crc = crc32(0L, h, kHeaderSize - 4);
  std::size_t table = std::min<std::size_t>(ReadU32(h + 12), bundle.size() - kHeaderSize);
  crc = crc32(crc, h + kHeaderSize, static_cast<uInt>(table));
  WriteU32(h + 28, static_cast<std::uint32_t>(crc));
}

}  // namespace engine::bundle_test
