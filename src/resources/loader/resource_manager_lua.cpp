// Quill.ResourceManager as scripts see it. Generic loads take the asset class last, as a class
// table (engine.Sprite) or its name; without one the asset reads as its own class.
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"
#include "resources/loader/resource_manager.h"

namespace {

using RM = Quill::ResourceManager;
using engine::lua::TypeArg;

// An absent argument and a TypeArg without a class both fall back to engine::Asset, so the loader
// is given a definite type index in every case.
std::type_index TypeOf(const std::optional<TypeArg>& type) {
  return type && type->cls ? type->cls->type : std::type_index(typeid(engine::Asset));
}

// The load as the class asked for: an asset of another class reads as nothing (its reference
// is counted all the same, as for the typed loads).
engine::Asset* LoadSync(const std::string& assetName, bool combine, const std::optional<TypeArg>& type) {
  engine::Asset* asset = RM::LoadSync(assetName, combine, TypeOf(type));
  // The class test applies only when there is an asset, a class and an isInstance function for it;
  // if one of them is missing, the asset passes. A null asset counts as fitting so that isInstance
  // is not called on it, and it comes back as null either way.
  bool fits = !asset || !type || !type->cls || !type->cls->isInstance || type->cls->isInstance(asset);
  return fits ? asset : nullptr;
}
// Takes a file path and turns it into an asset name first; LoadSync above expects that name
// already made.
engine::Asset* Load(const std::string& file, bool combineBundle, const std::optional<TypeArg>& type) {
  return LoadSync(RM::GetAssetName(file), combineBundle, type);
}

// A script's function is the same callback every time it is handed in, so it can be withdrawn.
const void* IdentityOf(const engine::lua::LuaRef& function) {
  lua_State* L = function.state();
  // A reference without a Lua state has no function to look at, so its identity is null.
  if (!L) return nullptr;
  // The function has to be on the Lua stack for lua_topointer to read its address. The pop below
  // takes it off again, so the stack is left at the height it had.
  function.Push(L);
  const void* identity = lua_topointer(L, -1);
  lua_pop(L, 1);
  return identity;
}

// Wraps a script function for the loader together with its address as identity. Anything but a
// function, nil included, gives an empty callback. The lambda holds its own copy of `call`,
// because a load may finish long after this function has returned.
Quill::AssetsLoadCallback FromScript(const engine::lua::LuaRef& function) {
  if (function.type() != LUA_TFUNCTION) return nullptr;
  engine::lua::Callback<void(std::string, engine::Asset*)> call(function);
  return Quill::AssetsLoadCallback::WithIdentity(
      [call](const std::string& name, engine::Asset* asset) { call(name, asset); }, IdentityOf(function));
}


using engine::lua::LuaRef;

const engine::lua::Registration<RM, engine::Behaviour> resourceManager("Quill.ResourceManager", [](engine::lua::ClassBuilder<RM>& cls) {
  // The getter asks RM::Ins() when it runs, so the pointer is not fixed at the time of
  // registration.
  cls.StaticProperty("Ins", [] { return RM::Ins(); })
      .Static("Load", [](std::string file, std::optional<TypeArg> type) { return Load(file, false, type); })
      .Static("Load", [](std::string file, std::string mark, bool combineBundle, std::optional<TypeArg> type) {
        return Load(file, combineBundle, type);
      })
      .Static("LoadSync", [](std::string assetName, bool combine, std::optional<TypeArg> type) {
        return LoadSync(assetName, combine, type);
      })
      .Static("LoadSprite", &RM::LoadSprite)
      .Static("LoadTexture", &RM::LoadTexture)
      .Static("LoadAsset", &RM::LoadAsset)
      .Static("LoadPrefab", &RM::LoadPrefab)
      .Static("LoadUSM", &RM::LoadUSM)
      .Static("LoadBinary", &RM::LoadBinary)
      .Static("LoadAsync", [](std::string file, bool combineBundle, LuaRef callback, std::optional<TypeArg> type) {
        // The class goes to the loader as a type index only; the isInstance test belongs to the
        // synchronous path.
        RM::LoadAsync(file, combineBundle, FromScript(callback), TypeOf(type));
      })
      .Static("LoadAsyncEx", [](std::string assetName, bool combine, LuaRef callback, std::optional<TypeArg> type) {
        RM::LoadAsyncEx(assetName, combine, FromScript(callback), TypeOf(type));
      })
      .Static("RemoveCallBack", [](std::string assetName, LuaRef callback) {
        // Builds a callback that carries just an identity, to be matched with the one FromScript
        // attached. The script must therefore pass the very function value it loaded with: a
        // second closure with the same text is usually another object at another address.
        RM::RemoveCallBack(assetName, Quill::AssetsLoadCallback::Identity(IdentityOf(callback)));
      })
      .Static("LoadSpriteAsync", [](std::string path, std::function<void(engine::Sprite*)> callback) {
        // This callback and those of the next two loads go over as plain std::function objects,
        // without the identity that FromScript attaches.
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
                 std::function<void(std::string, engine::ObjectTemplate*)> onGetedd, std::function<void()> onOver) {
                RM::LoadEffectAsync(std::move(names), std::move(onProgress),
                                    [onGetedd](const std::string& name, engine::ObjectTemplate* t) {
                                      // The wrapper itself is never empty, even when the script
                                      // gave no function, so the test has to be made here: calling
                                      // an empty std::function throws std::bad_function_call.
                                      if (onGetedd) onGetedd(name, t);
                                    },
                                    std::move(onOver));
              })
      .Static("Unload", [](engine::Object* asset) { RM::Unload(asset); })
      .Static("AddAsset", [](std::string assetName, engine::Asset* asset) { RM::AddAsset(assetName, asset); })
      .Static("AddAssetRef", [](std::string assetName) { RM::AddAssetRef(assetName); })
      .Static("GetAssetName", [](std::string path) { return RM::GetAssetName(path); })
      .Static("GetBundleName", [](std::string assetName, bool combine) { return RM::GetBundleName(assetName, combine); })
      .Static("Clean", &RM::Clean)
      .Static("UnloadUnusedAssets", &RM::UnloadUnusedAssets)
      .Method("Update", [](RM& manager) { manager.Update(); });
});

}  // namespace
