/*
 * Opens bundle files, makes assets of their entries and decides who owns those assets when a
 * bundle closes. Both ways of opening end in Open, which puts the bundle in the process-wide list
 * that owns it. A synchronous read finds the entry, picks a decoder, looks for an asset already
 * made, then reads, decodes and calls Make; an asynchronous one queues the read and gets its asset
 * through Landed. The table `made_`, indexed by the entry's position, lets both share one asset
 * per entry and class.
 */
#include "engine/bundle/asset_bundle.h"
#include "engine/loop/player_loop.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/bundle/detail/read_ahead.h"
#include "engine/bundle/detail/read_queue.h"
#include "engine/log/log.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/worker_pool.h"

namespace engine {
namespace {

// Kept for the whole process: bundles still open at exit are left to the system, as the
// objects' own table may already be gone by then.
std::vector<std::unique_ptr<AssetBundle>>& OpenBundles() {
  static auto* bundles = new std::vector<std::unique_ptr<AssetBundle>>();
  return *bundles;
}

// The checked payload decoded; empty, with the reason in `error`, when the read or the decoding failed.
std::any Decoded(std::optional<std::vector<std::uint8_t>> bytes, const AssetDecoder& decoder, std::string& error) {
  // The payload is moved into the decoder, so it is consumed here. A failed read skips decoding
  // and leaves the reader's reason in `error`.
  return bytes ? decoder.decode(std::move(*bytes), error) : std::any();
}

}  // namespace

// What a decoder's create step is given to work with: the asset's name, the store of this bundle,
// and a way to get the same entry as another class. It holds references to the bundle and the
// entry, so it must not outlive the Make call that builds it.
class AssetBundle::Maker : public AssetMaker {
 public:
  Maker(AssetBundle& bundle, const BundleEntry& entry) : bundle_(bundle), entry_(entry), name_(entry.name) {}
  const std::string& name() const override { return name_; }
  AssetStore& store() override { return bundle_.assets_; }
  Asset* As(std::type_index product, std::any& decoded) override {
    // An asset already made as `product` is returned and `decoded` is left untouched; otherwise
    // the decoder for that class makes one of the same decoded payload.
    if (Asset* made = bundle_.MadeOf(entry_, product)) return made;
    std::optional<AssetDecoder> decoder = AssetTypes::Find(entry_.type, product);
    return decoder ? bundle_.Make(entry_, *decoder, decoded) : nullptr;
  }

 private:
  AssetBundle& bundle_;
  const BundleEntry& entry_;
  std::string name_;
};

// An asynchronous open: the file opened and its index read on a worker, the bundle made when it lands.
class AssetBundle::OpenRequest final : public AssetBundleCreateRequest {
 public:
  OpenRequest(std::string path, std::uint64_t offset) : path_(std::move(path)), offset_(offset) {}
  // `self` must be the shared pointer to this very request: the worker's closure holds it, so the
  // request lives until the file is opened, and PostFinish then carries it to the main thread.
  void Start(std::shared_ptr<OpenRequest> self) {
    work_ = WorkerPool::Shared().Submit([self = std::move(self)] {
      self->file_ = BundleFile::Open(self->path_, self->offset_, self->error_);
      PostFinish(self);
    });
    task_ = work_.get();
  }

 private:
  void Land() override {
    work_.reset();
    if (!file_) {
      LogOpenError(path_, offset_, error_);
      return;
    }
    // Runs on the main thread, since the list of open bundles has no lock.
    bundle_ = Open(std::move(file_));
  }

  std::string path_;
  std::uint64_t offset_;
  std::shared_ptr<WorkerTask> work_;
  // The worker part's outcome: the file, or nothing with the reason.
  std::shared_ptr<const BundleFile> file_;
  std::string error_;
};

void AssetBundle::PostFinish(std::shared_ptr<BundleOperation> request) {
  MainThread::Post([request = std::move(request)] { request->Finish(); });
}

// The base is initialized first, so it can read the path before `file` is moved away; `made_` is
// sized from the member `file_` for the same reason. It gets one slot per index entry and keeps
// that size.
AssetBundle::AssetBundle(std::shared_ptr<const BundleFile> file)
    : Object(std::filesystem::path(file->path()).stem().string()),
      file_(std::move(file)),
      readAhead_(std::make_unique<BundleReadAhead>()),
      reads_(std::make_shared<BundleReadQueue>()),
      made_(file_->index().entries().size()) {}

// Defined here because the header only declares BundleReadAhead, and its unique_ptr needs the full
// type to delete it.
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::Open(std::shared_ptr<const BundleFile> file) {
  // The constructor is private, which make_unique could not call.
  std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(file)));
  AssetBundle* opened = bundle.get();
  OpenBundles().push_back(std::move(bundle));
  return opened;
}

void AssetBundle::LogOpenError(const std::string& path, std::uint64_t offset, const std::string& reason) {
  Debug::LogError(fmt::format("AssetBundle: cannot open '{}' at offset {}: {}", path, offset, reason));
}

void AssetBundle::LogReadError(std::string_view asset, const std::string& reason) const {
  Debug::LogError(fmt::format("AssetBundle '{}': cannot read '{}': {}", path(), asset, reason));
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, std::uint64_t offset) {
  std::string error;
  std::shared_ptr<const BundleFile> file = BundleFile::Open(path, offset, error);
  if (!file) {
    LogOpenError(path, offset, error);
    return nullptr;
  }
  return Open(std::move(file));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path,
                                                                         std::uint64_t offset) {
  auto request = std::make_shared<OpenRequest>(path, offset);
  request->Start(request);
  return request;
}

std::optional<AssetDecoder> AssetBundle::DecoderFor(const BundleEntry& entry, std::type_index type) const {
  std::optional<AssetDecoder> decoder = AssetTypes::Find(entry.type, type);
  // A known stored type that just does not read as `type` gives nothing without a log entry; only
  // a type no reader knows is reported.
  if (!decoder && !AssetTypes::Knows(entry.type))
    LogReadError(entry.name, fmt::format("no reader for its type '{}'", entry.type));
  return decoder;
}

// Matches the exact class. The reference yields null once the asset is destroyed, so the caller
// then makes it anew.
Asset* AssetBundle::MadeOf(const BundleEntry& entry, std::type_index product) const {
  for (const Made& made : made_[file_->index().Position(entry)])
    if (made.product == product) return made.asset.get();
  return nullptr;
}

Asset* AssetBundle::Make(const BundleEntry& entry, const AssetDecoder& decoder, std::any& decoded) {
  Maker maker(*this, entry);
  std::string error;
  Asset* asset = decoder.create(maker, decoded, error);
  if (!asset) {
    LogReadError(entry.name, error.empty() ? "its payload made no asset" : error);
    return nullptr;
  }
  std::vector<Made>& made = made_[file_->index().Position(entry)];
  // Searched only after `create`, which may itself have added products of this entry through
  // Maker::As. A slot found here is reused, so a class keeps one slot even when its earlier asset
  // was destroyed.
  auto same = std::find_if(made.begin(), made.end(), [&](const Made& m) { return m.product == decoder.product; });
  if (same == made.end()) {
    made.push_back({decoder.product, Ref<Asset>(asset)});
  } else {
    same->asset = asset;
  }
  return asset;
}

Asset* AssetBundle::LoadAsset(const std::string& name, std::type_index type) {
  const BundleEntry* entry = file_->index().Find(name);
  if (!entry) return nullptr;
  std::optional<AssetDecoder> decoder = DecoderFor(*entry, type);
  if (!decoder) return nullptr;
  // Compared by the decoder's product, not by `type`: a request for plain Asset has to find the
  // asset made as its own class.
  if (Asset* made = MadeOf(*entry, decoder->product)) return made;
  std::string error;
  std::any decoded = Decoded(readAhead_->Read(*file_, *entry, error), *decoder, error);
  if (!decoded.has_value()) {
    LogReadError(name, error);
    return nullptr;
  }
  return Make(*entry, *decoder, decoded);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name, std::type_index type) {
  const BundleEntry* entry = file_->index().Find(name);
  std::optional<AssetDecoder> decoder = entry ? DecoderFor(*entry, type) : std::nullopt;
  Asset* made = decoder ? MadeOf(*entry, decoder->product) : nullptr;
  if (!decoder || made) {
    // Known at once (nothing, or the asset made earlier), but like every request done in a later frame.
    auto request = std::make_shared<AssetBundleRequest>();
    request->asset_ = made;
    PostFinish(request);
    return request;
  }
  auto read = std::make_shared<BundleRead>(file_, *entry, std::move(*decoder), Ref<AssetBundle>(this));
  // The read gets a share of the file and a Ref to the bundle rather than a bare pointer, so it
  // can notice that the bundle was closed meanwhile.
  reads_->Add(read);
  return read;
}

Asset* AssetBundle::Landed(const BundleEntry& entry, const AssetDecoder& decoder, std::any& decoded,
                           const std::string& error) {
  // Looked up again because another load may have made the asset while this read was on its way;
  // without it, two requests for one name would make two objects.
  if (Asset* made = MadeOf(entry, decoder.product)) return made;
  if (!decoded.has_value()) {
    LogReadError(entry.name, error);
    return nullptr;
  }
  return Make(entry, decoder, decoded);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(file_->index().entries().size());
  for (const BundleEntry& e : file_->index().entries()) names.emplace_back(e.name);
  return names;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // Set before the destruction, because OnDestroyImmediate reads it to choose what becomes of the
  // assets.
  unloadAll_ = unloadAllLoadedObjects;
  Object::DestroyImmediate(this);
}

// Settles the assets first, by clearing the store or by moving the living ones to the runtime
// store, and then takes the bundle out of the open list. That list owns the bundle, so no member
// may be used after `self` goes out of scope.
void AssetBundle::OnDestroyImmediate() {
  ReleaseHandle();
  if (unloadAll_) {
    assets_.Clear();
  } else {
    for (const std::vector<Made>& made : made_)
      for (const Made& m : made)
        if (Asset* asset = m.asset.get()) RuntimeAssets().Adopt(assets_.Release(asset));
  }
  for (std::vector<Made>& made : made_) made.clear();
  auto& open = OpenBundles();
  auto it = std::find_if(open.begin(), open.end(), [&](const auto& b) { return b.get() == this; });
  if (it == open.end()) return;
  // Ownership is moved out before the erase, so the destructor runs when the list is already
  // consistent again.
  std::unique_ptr<AssetBundle> self = std::move(*it);
  open.erase(it);
  // `self` frees this bundle on leaving.
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Works on a copy, since Unload erases from the list being walked. As Refs, entries closed along
  // the way read as null and are skipped.
  std::vector<Ref<AssetBundle>> open;
  for (const auto& b : OpenBundles()) open.emplace_back(b.get());
  for (const auto& ref : open)
    if (AssetBundle* b = ref.get()) b->Unload(unloadAllObjects);
}

std::size_t AssetBundle::openCount() { return OpenBundles().size(); }

namespace {
const LoopTeardown bundles(PlayerLoop::Teardown::Loaded, [] { AssetBundle::UnloadAllAssetBundles(true); });
}  // namespace

}  // namespace engine
