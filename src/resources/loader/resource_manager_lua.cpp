// Quill.ResourceManager as scripts see it. Generic loads take the asset class last, as a class
// table (engine.Sprite) or its name; without one the asset reads as its own class.
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"
#include "resources/loader/resource_manager.h"
#include "resources/resources_bindings.h"

namespace {

using RM = Quill::ResourceManager;
using engine::lua::TypeArg;

std::type_index TypeOf(const std::optional<TypeArg>& type) {
  return type && type->cls ? type->cls->type : std::type_index(typeid(engine::Asset));
}

}  // namespace

void BindResourceManager(engine::ScriptHost& host) {
  using Callback = std::function<void(std::string, engine::Asset*)>;
  engine::lua::ClassBuilder<RM>(host, "Quill.ResourceManager", engine::lua::Base<engine::Behaviour>())
      .StaticProperty("Ins", [] { return RM::Ins(); })
      .Static("Load", [](std::string file, std::optional<TypeArg> type) {
        return RM::LoadSync(RM::GetAssetName(file), false, TypeOf(type));
      })
      .Static("Load", [](std::string file, std::string mark, bool combineBundle, std::optional<TypeArg> type) {
        return RM::LoadSync(RM::GetAssetName(file), combineBundle, TypeOf(type));
      })
      .Static("LoadSprite", &RM::LoadSprite)
      .Static("LoadTexture", &RM::LoadTexture)
      .Static("LoadAsset", &RM::LoadAsset)
      .Static("LoadPrefab", &RM::LoadPrefab)
      .Static("LoadAsync", [](std::string file, bool combineBundle, Callback callback, std::optional<TypeArg> type) {
        RM::LoadAsync(file, combineBundle, Quill::AssetsLoadCallback(std::move(callback)), TypeOf(type));
      })
      .Static("LoadSpriteAsync", [](std::string path, std::function<void(engine::Sprite*)> callback) {
        RM::LoadSpriteAsync(path, std::move(callback));
      })
      .Static("LoadTextureAsync", [](std::string path, std::function<void(engine::Texture2D*)> callback) {
        RM::LoadTextureAsync(path, std::move(callback));
      })
      .Static("LoadPrefabAsync", [](std::string path, std::function<void(engine::ObjectTemplate*)> callback) {
        RM::LoadPrefabAsync(path, std::move(callback));
      })
      .Static("LoadEffectAsync",
              [](std::vector<std::string> names, std::function<void(float, float)> onProgress,
                 std::function<void(std::string, engine::ObjectTemplate*)> onGeted, std::function<void()> onOver) {
                RM::LoadEffectAsync(std::move(names), std::move(onProgress),
                                    [onGeted](const std::string& name, engine::ObjectTemplate* t) {
                                      if (onGeted) onGeted(name, t);
                                    },
                                    std::move(onOver));
              })
      .Static("Unload", [](engine::Object* asset) { RM::Unload(asset); })
      .Static("AddAssetRef", [](std::string assetName) { RM::AddAssetRef(assetName); })
      .Static("GetAssetName", [](std::string path) { return RM::GetAssetName(path); })
      .Static("GetBundleName", [](std::string assetName, bool combine) { return RM::GetBundleName(assetName, combine); })
      .Static("Clean", &RM::Clean)
      .Static("UnloadUnusedAssets", &RM::UnloadUnusedAssets);
}
