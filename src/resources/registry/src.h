#pragma once
// The asset bundle registry: opens bundles with their dependencies from the downloaded revision
// (`Local`) or the package folder (`Source`), counts references, keeps at most
// MAX_LOADING_COUNT asynchronous opens in flight and closes a bundle in the step after its
// count reaches 0. Main thread only.
//
//   engine::AssetBundle* ab = SRC::LoadSync("assets_abresources_ui_login");  // one reference
//   ...
//   SRC::Unload("assets_abresources_ui_login");  // closed in the next SRC::Update()
//
// The environment start fills `Source`, `Local`, the name map and `mainManifest`; tests set them
// directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/object/ref.h"
#include "resources/ordered_dict.h"
#include "resources/registry/ab_map.h"
#include "update/manifest/src_env.h"

namespace engine {
class Image;
}

class SRC {
 public:
  class AssetBundleObject;
  using ObjectPtr = std::shared_ptr<AssetBundleObject>;
  // Receives the open bundle; null when the open failed.
  using AssetBundleLoadCallBack = std::function<void(engine::AssetBundle*)>;

  struct HoldAB {
    std::vector<std::string> names;
    // Nothing, with the reason in `error`, for text that is not {"names": [texts]}.
    static std::optional<HoldAB> Parse(std::string_view json, std::string& error);
  };

  static constexpr int MAX_LOADING_COUNT = 100;

  static inline SRCEnv Source;
  static inline SRCEnv Local;
  static inline ABMap abMap;
  static inline std::uint64_t abStartIndex = 0;
  static inline engine::Ref<engine::AssetBundleManifest> mainManifest;

  // Starts both environments: versions, the wipe of a stale local revision, the name map, the
  // dependency manifest and the held bundles; always ends by calling `endAction` (when given),
  // in a later frame.
  static void InitEnv(std::function<void()> endAction);
  // Sets `abMap` and `abStartIndex` (the UTF-8 length of its head text).
  static void SetABMap(ABMap map);

  // A bundle opened outside counting; the caller closes it.
  static engine::AssetBundle* GetBundle(const std::string& name);
  // The bundle with its dependencies, one reference added; null, holding nothing, when it
  // cannot be opened.
  static engine::AssetBundle* LoadSync(const std::string& name);
  // One reference added; `callback` gets the bundle at once when it is open, otherwise from a
  // later Update().
  static ObjectPtr LoadAsync(const std::string& name, AssetBundleLoadCallBack callback);
  static void Unload(const std::string& name);
  static void Update();
  // Opens each bundle and keeps its reference until Clean().
  static void HandleAB(const std::vector<std::string>& names);
  static void Clean();

  // The manifest's full dependency list; empty without a manifest.
  static const std::vector<std::string>& Dependencies(const std::string& name);
  // "{folder}/resources/{fileName}.ab".
  static std::string BundlePath(const SRCEnv& env, const std::string& fileName);
  // The package file of a bundle, through the name map when one is loaded; nothing when the
  // map does not list it or a name would leave the bundle folder.
  static std::optional<std::string> PackageBundlePath(const std::string& name);

  // Registry state, open to inspection.
  static inline Quill::OrderedDict<ObjectPtr> _readyABList;
  static inline Quill::OrderedDict<ObjectPtr> _loadingABList;
  static inline Quill::OrderedDict<ObjectPtr> _loadedABList;
  static inline Quill::OrderedDict<ObjectPtr> _unloadABList;
  static inline std::vector<ObjectPtr> tempLoadeds;

  // The object of a bundle in any of the ready, loading or loaded lists.
  static ObjectPtr Find(const std::string& name);

  // Bundle names and mapped file names are plain file names: nothing that leaves the folder.
  static bool IsPlainFileName(const std::string& name);

  // Fetches the bundle of the asset `fullName` from the content server into the local revision
  // unless it opens already; either callback may be empty.
  static void DownloadABIfNoExist(const std::string& fullName, std::function<void()> onSuccess, std::function<void()> onFail);
  // The bytes of "{persistent}/{folderName}/{name}", downloaded from "{urlPath}/{name}" first
  // when missing; a failed download ends without a call.
  static void GetLocalOrNet(const std::string& urlPath, const std::string& folderName, const std::string& name,
                            std::function<void(const Bytes&)> callback);
  // The picture of GetLocalOrNet in folder "images", shown in `image`; empty bytes change nothing.
  static void ShowOnlineImage(const std::string& urlPath, const std::string& name, engine::Image* image,
                              std::function<void()> callback);

 private:
  static void StartOpen(const ObjectPtr& object);
  static void FinishOpen(const ObjectPtr& object);
  static void AddRef(AssetBundleObject& object);
  static void OnDependencyLoaded(const std::weak_ptr<AssetBundleObject>& parent, const std::string& dependency);
  static void CloseUnreferenced(const ObjectPtr& object);
  static engine::AssetBundle* RetryFailed(AssetBundleObject& object);
};

class SRC::AssetBundleObject {
 public:
  explicit AssetBundleObject(std::string name) : _abName(std::move(name)) {}

  // Done once the pending open has finished, or the open could not be started at all.
  bool OpenDone() const { return _openFailed || (_request && _request->isDone()); }

  std::string _abName;
  std::int32_t _refCount = 0;
  std::vector<AssetBundleLoadCallBack> _callFunList;
  std::shared_ptr<engine::AssetBundleCreateRequest> _request;
  engine::Ref<engine::AssetBundle> _ab;
  std::int32_t _dependLoadingCount = 0;
  std::vector<ObjectPtr> _depends;
  // No file could be opened; the object finishes empty in the next step.
  bool _openFailed = false;
};
