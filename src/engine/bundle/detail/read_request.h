#pragma once
// An asynchronous asset read in one piece: the request handed to the caller and the worker task
// that reads, checks and decodes the payload, alone or among neighbours read together.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/asset_types.h"
#include "engine/bundle/bundle_file.h"
#include "engine/bundle/bundle_operation.h"
#include "engine/loop/worker_pool.h"
#include "engine/object/ref.h"

namespace engine {

class BundleRead final : public AssetBundleRequest, public WorkerTask {
 public:
  BundleRead(std::shared_ptr<const BundleFile> file, const BundleEntry& entry, AssetDecoder decoder,
             Ref<AssetBundle> bundle);

  const BundleFile& file() const { return *file_; }
  const BundleEntry& entry() const { return entry_; }
  // The worker part with the payload read among its neighbours, still to be checked.
  void Use(std::vector<std::uint8_t> bytes);
  // The main-thread part of a read whose worker part is over, to be posted. It holds the read
  // through the read's own field: a function holding a shared pointer takes an allocation.
  static std::function<void()> Landing(std::shared_ptr<BundleRead> read);

 private:
  // The worker part reading the payload alone.
  void Work() override;
  void Decode(std::optional<std::vector<std::uint8_t>> bytes);
  void Land() override;

  std::shared_ptr<const BundleFile> file_;  // keeps `entry_` alive until the read lands
  const BundleEntry& entry_;
  AssetDecoder decoder_;
  Ref<AssetBundle> bundle_;
  // The worker part's outcome: the decoded payload, or nothing with the reason.
  std::any decoded_;
  std::string error_;
  std::shared_ptr<BundleRead> landing_;  // from posting to landing
};

}  // namespace engine
