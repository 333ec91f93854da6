#pragma once
// The asset loader: loads single assets by resource path out of the registry's bundles,
// synchronously or asynchronously, hands them to waiting callbacks, counts references per asset
// and releases an unreferenced asset (and its bundle reference) after a countdown of
// UNLOAD_DELAY_TICK_BASE frames plus the number already waiting. Its per-frame step also runs
// the registry's. Main thread only.
//
//   engine::Sprite* bg = Quill::ResourceManager::LoadSprite("UI/Login/bg.png");  // one reference
//   Quill::ResourceManager::Unload(bg);                                         // countdown starts
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/singleton/scene_singleton.h"
#include "engine/asset/asset.h"
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/bundle/bundle_operation.h"
#include "engine/doc/instantiate.h"
#include "engine/loop/routine.h"
#include "resources/loader/assets_load_callback.h"
#include "resources/ordered_dict.h"
#include "resources/records/data_record.h"

namespace Quill {

class ResourceManager : public SceneSingleton<ResourceManager> {
 public:
  class AssetObject;
  using ObjectPtr = std::shared_ptr<AssetObject>;

  static inline const std::string PrefabFileExt = ".prefab";
  static inline const std::string Dot = ".";
  static inline const std::string EditorResPath = "Assets/ABResources/{0}";
  static inline int UNLOAD_DELAY_TICK_BASE = 600;

  // 'UI/Login/bg.png' -> 'Assets/ABResources/UI/Login/bg' (everything from the last "." goes).
  static std::string GetAssetName(std::string_view path);
  // Per folder with `combineBundle` ('assets_abresources_ui_login'), else per asset
  // ('assets_abresources_ui_login_bg').
  static std::string GetBundleName(std::string_view assetName, bool combineBundle);
  static std::string GetBundleNameByAssetName(std::string_view path, bool combineBundle);

  // Synchronous loads; each result holds one reference, given back with Unload. `mark` has no
  // effect. A result of another type is null, but its reference is counted all the same.
  template <class T = engine::Asset>
  static T* Load(const std::string& file, const std::string& mark = "", bool combineBundle = false) {
    return LoadSync<T>(GetAssetName(file), combineBundle);
  }
  template <class T = engine::Asset>
  static T* LoadSync(const std::string& assetName, bool combine) {
    return dynamic_cast<T*>(LoadSync(assetName, combine, typeid(T)));
  }
  static engine::Sprite* LoadSprite(const std::string& path) { return Load<engine::Sprite>(path, "", true); }
  static engine::Texture2D* LoadTexture(const std::string& path) { return Load<engine::Texture2D>(path, "", true); }
  static engine::Asset* LoadAsset(const std::string& path) { return Load<engine::Asset>(path, "", false); }
  static engine::ObjectTemplate* LoadPrefab(const std::string& path) {
    return Load<engine::ObjectTemplate>(path, "", false);
  }
  static USMAsset* LoadUSM(const std::string& path) { return Load<USMAsset>(path, "", false); }
  static BinaryAsset* LoadBinary(const std::string& path) { return Load<BinaryAsset>(path, "", false); }

  // Asynchronous only with the build setting EditorLoadBundle; otherwise loaded at once and
  // `callback` called before returning, with `file` and the asset.
  template <class T = engine::Asset>
  static void LoadAsync(const std::string& file, bool combineBundle, AssetsLoadCallback callback) {
    LoadAsync(file, combineBundle, std::move(callback), typeid(T));
  }
  template <class T = engine::Asset>
  static void LoadAsyncEx(const std::string& assetName, bool combine, AssetsLoadCallback callback) {
    LoadAsyncEx(assetName, combine, std::move(callback), typeid(T));
  }
  static void LoadSpriteAsync(const std::string& path, std::function<void(engine::Sprite*)> callback);
  static void LoadTextureAsync(const std::string& path, std::function<void(engine::Texture2D*)> callback);
  static void LoadPrefabAsync(const std::string& path, std::function<void(engine::ObjectTemplate*)> callback);
  // Loads the templates "{name}.prefab", one per frame after one frame's wait, on COROUTINE.
  static engine::RoutineHandle LoadEffectAsync(std::vector<std::string> names,
                                               std::function<void(float index, float count)> onProgress,
                                               std::function<void(const std::string&, engine::ObjectTemplate*)> onGetedd,
                                               std::function<void()> onOver);

  // Gives back one reference; a scene object that did not come from the loader is destroyed.
  static void Unload(engine::Object* asset);
  static void AddAsset(const std::string& assetName, engine::Asset* asset);
  static void AddAssetRef(const std::string& assetName);
  static void RemoveCallBack(const std::string& assetName, const AssetsLoadCallback& callback);
  // Forgets all loader state without releasing anything (SRC::Clean follows).
  static void Clean();
  static void UnloadUnusedAssets();

  // The per-frame step: deliveries, finished reads, release countdowns, then SRC::Update().
  void Update() override;
  static void Step();

  // Loader state, open to inspection.
  static inline OrderedDict<ObjectPtr> _loadingList;
  static inline OrderedDict<ObjectPtr> _loadedList;
  static inline OrderedDict<ObjectPtr> _unloadList;
  static inline std::vector<ObjectPtr> _loadedAsyncList;
  static inline std::unordered_map<int, ObjectPtr> _goInstanceIDList;
  static inline std::vector<ObjectPtr> tempLoadeds;

  // The typed loads behind the templates, for callers that know the class only at run time
  // (scripts pass it as their last argument).
  static engine::Asset* LoadSync(const std::string& assetName, bool combine, std::type_index type);
  static void LoadAsync(const std::string& file, bool combineBundle, AssetsLoadCallback callback, std::type_index type);
  static void LoadAsyncEx(const std::string& assetName, bool combine, AssetsLoadCallback callback, std::type_index type);

 private:
  static void OnBundle(const ObjectPtr& object, engine::AssetBundle* bundle);
  static void Loaded(const ObjectPtr& object, engine::Asset* asset);
  static void DeliverCallbacks(const ObjectPtr& object);
  static void Release(const ObjectPtr& object);
  // Gives back the bundle reference of an object that leaves the loader without an asset.
  static void Drop(const ObjectPtr& object);
  static void DeliveredLoadsPass();
  static void LoadingPass();
  static void ReleasePass();
};

class ResourceManager::AssetObject {
 public:
  AssetObject(std::string assetName, bool combine, std::type_index type)
      : _assetName(std::move(assetName)), _combine(combine), _type(type) {}

  std::string bundleName() const { return GetBundleName(_assetName, _combine); }

  std::string _assetName;
  bool _combine = false;
  std::int32_t _lockCallbackCount = 0;
  std::vector<AssetsLoadCallback> _callbackList;
  std::int32_t _instanceID = 0;
  std::shared_ptr<engine::AssetBundleRequest> _request;
  engine::Ref<engine::Asset> _asset;
  bool _isWeak = true;
  std::int32_t _refCount = 0;
  std::int32_t _unloadTick = 0;
  // The class the asset is read as (the first request's).
  std::type_index _type;
  // Set while the first `_lockCallbackCount` callbacks are being called.
  bool _delivering = false;
};

}  // namespace Quill
