/*
 * Carries one asset read from a worker to the main thread: the worker part checks and decodes the
 * payload or leaves a reason in `error_`, and the landing hands either to the bundle.
 */
#include "engine/bundle/detail/read_request.h"

#include "engine/bundle/asset_bundle.h"

namespace engine {

BundleRead::BundleRead(std::shared_ptr<const BundleFile> file, const BundleEntry& entry, AssetDecoder decoder,
                       Ref<AssetBundle> bundle)
    : file_(std::move(file)), entry_(entry), decoder_(std::move(decoder)), bundle_(bundle) {
  task_ = this;
}

void BundleRead::Decode(std::optional<std::vector<std::uint8_t>> bytes) {
  if (bytes) decoded_ = decoder_.decode(std::move(*bytes), error_);
}

void BundleRead::Use(std::vector<std::uint8_t> bytes) {
  if (BundleFile::Check(entry_, bytes, error_)) Decode(std::move(bytes));
}

void BundleRead::Work() { Decode(file_->ReadPayload(entry_, error_)); }

std::function<void()> BundleRead::Landing(std::shared_ptr<BundleRead> read) {
  BundleRead* landing = read.get();
  // The read now owns itself, so the returned function must run exactly once to let it go.
  landing->landing_ = std::move(read);
  return [landing] {
    std::shared_ptr<BundleRead> self = std::move(landing->landing_);
    self->Finish();
  };
}

void BundleRead::Land() {
  if (AssetBundle* bundle = bundle_.get()) asset_ = bundle->Landed(entry_, decoder_, decoded_, error_);
  // What the read held goes now, not when the caller drops the request: the file stays open
  // while anything holds it.
  decoded_.reset();
  // `entry_` lives in the file, so this read must not use it from here on.
  file_.reset();
}

}  // namespace engine
