// The start of both resource environments: versions, the stale-revision wipe, the name map,
// the dependency manifest and the held bundles.
#include <fmt/format.h>

#include <set>

#include "core/io/fern_folder.h"
#include "core/io/fern_io_sync.h"
#include "core/package/streaming_assets.h"
#include "core/path/define.h"
#include "core/path/fern_path.h"
#include "core/settings/builder_helper.h"
#include "core/version/version_compare.h"
#include "engine/app/application.h"
#include "engine/asset/text_asset.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/log/log.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"

namespace {

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A version text that does not read whole is taken in part; said once per file and text, as a
// restart reads the same files again.
void WarnIfPartlyRead(const std::string& file, const std::string& text, const Version& taken) {
  static std::set<std::string> told;
  if (text.empty() || Version::ReadsWhole(text) || !told.insert(file + '\n' + text).second) return;
  engine::Debug::LogWarning(fmt::format("{}: '{}' does not read as a version of four numbers; taken as {}", file,
                                        text, taken.ToString()));
}

std::string PackageFile(const std::string& name) {
  return fmt::format("{0}/{1}", engine::Application::streamingAssetsPath(), name);
}

// The manifest out of "resources"; the bundle closes again and the manifest stays. Without
// either, every bundle opens without dependencies: logged, and the start goes on.
void LoadManifest() {
  SRC::mainManifest.reset();
  engine::AssetBundle* resources = SRC::GetBundle(DEFINE::RESOURCES);
  if (!resources) {
    engine::Debug::LogError("SRC.InitEnv: the bundle \"resources\" cannot be opened; bundles open without their dependencies");
    return;
  }
  SRC::mainManifest = resources->LoadAsset<engine::AssetBundleManifest>(DEFINE::ASSETBUNDLEMANIFEST);
  if (!SRC::mainManifest)
    engine::Debug::LogError("SRC.InitEnv: the bundle \"resources\" holds no " + DEFINE::ASSETBUNDLEMANIFEST +
                            "; bundles open without their dependencies");
  resources->Unload(false);
}

void OpenHeldBundles() {
  auto* holdab = Quill::ResourceManager::Load<engine::TextAsset>("JsonData/holdab.json");
  if (!holdab) return;
  std::string error;
  if (auto held = SRC::HoldAB::Parse(holdab->text(), error)) {
    SRC::HandleAB(held->names);
  } else {
    engine::Debug::LogError("SRC.InitEnv: JsonData/holdab.json: " + error);
  }
  Quill::ResourceManager::Unload(holdab);
}

void PrepareBundles(const std::function<void()>& endAction) {
  LoadManifest();
  OpenHeldBundles();
  if (endAction) endAction();
}

}  // namespace

void SRC::InitEnv(std::function<void()> endAction) {
  _readyABList = {};
  _loadingABList = {};
  _loadedABList = {};
  _unloadABList = {};
  Source = SRCEnv{};
  Source.folder = engine::Application::streamingAssetsPath();
  Local = SRCEnv{};
  Local.folder = FernPath::Src();

  STREAMINGASSETS::Get(PackageFile(DEFINE::VERSION), [endAction = std::move(endAction)](Bytes bytes) {
    std::string package = Text(bytes);
    Source.version = Version(package);
    WarnIfPartlyRead(PackageFile(DEFINE::VERSION), package, Source.version);
    std::string localFile = fmt::format("{0}/{1}", FernPath::Src(), DEFINE::VERSION);
    std::string local = FernIOSync::Read(localFile);
    Local.version = local.empty() ? Source.version : Version(local);
    WarnIfPartlyRead(localFile, local, Local.version);
    // The package is newer than the downloaded revision (the app was updated): the revision goes.
    if (GameUtility::Compare(Local.version, Source.version) == CompareValue::greater)
      FernFolder::Delete(FernPath::Src(), true);

    BuilderHelper* settings = BuilderHelper::Instance();
    if (!settings || settings->ABHeadInfo.empty()) {
      PrepareBundles(endAction);
      return;
    }
    STREAMINGASSETS::Get(PackageFile(DEFINE::ABCAST), [endAction](Bytes map) {
      std::string error;
      if (auto parsed = ABMap::Parse(Text(map), error)) {
        SetABMap(std::move(*parsed));
      } else {
        engine::Debug::LogError("SRC.InitEnv: " + DEFINE::ABCAST + ": " + error);
      }
      PrepareBundles(endAction);
    });
  });
}
