/*
 * Turns script names into Lua text for the process's environment, from files of the module folder
 * or from the code bundle. Locate wires it up: require comes in through LoadModule, and document
 * references through FindScript. Both reach the bundle through CodeBundle, which keeps it open in
 * code_ for the next caller. Shutdown drops the environment, the bundle and the finder, but keeps
 * the runner object and the module folder for a later Locate.
 */
#include "script/lua_dock.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/path/contained_name.h"
#include "core/path/define.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/object/document_assets.h"
#include "engine/lua/registration.h"
#include "engine/lua/pbc/pbc.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "resources/registry/src.h"
#include "script/coroutine_runner.h"
#include "script/lua_asset.h"

void LuaDock::Locate(const std::string& folder) {
  folder_ = folder;
  if (!lua_) {
    lua_ = std::make_unique<engine::ScriptHost>();
    engine::lua::BindClasses(*lua_);
  }
  // Asked of the environment itself, so one made after a Shutdown gets the module again while a
  // repeated Locate skips it.
  if (!lua_->HasModule("pbc")) engine::lua::RegisterPbc(*lua_);
  lua_->ReplaceFirstLoader([this](std::string& name) { return LoadModule(name); });
  lua_->SetScriptFolder(folder);
  // Zero means no finder is registered; Shutdown puts it back to zero, so the next Locate adds one
  // again.
  if (!documentFinder_)
    documentFinder_ = engine::DocumentAssets::Add([this](const engine::Json& reference) -> engine::Object* {
      auto name = reference.find("asset");
      return name != reference.end() && name->is_string() ? FindScript(name->get<std::string>()) : nullptr;
    });
  if (!runner_) {
    engine::GameObject* go = engine::GameObject::Create("Coroutine_Runner");
    // Without this a scene change would destroy the runner together with the routines on it.
    engine::SceneManager::DontDestroyOnLoad(go);
    go->AddComponent<Coroutine_Runner>();
    runner_ = go;
  }
}

engine::AssetBundle* LuaDock::CodeBundle() {
  // A failed open is not remembered: code_ stays null and the next call tries again.
  if (!code_) code_ = SRC::GetBundle(DEFINE::CODE);
  return code_.get();
}

std::string LuaDock::ModuleFile(const std::string& name) const {
  std::string path = name;
  std::replace(path.begin(), path.end(), '.', '/');
  // Checked after the dots are replaced, so the test sees the path that would be opened.
  // "ui.login.view" becomes "ui/login/view", but "ui.lua" becomes "ui/lua" and so names a
  // different file.
  if (moduleFolder_.empty() || !Quill::StaysInFolder(path)) return {};
  return moduleFolder_ + "/" + path + DEFINE::EXNAMELUA;
}

namespace {

// Changes `name` only once the file is open, so after a failure LoadModule can go on to the bundle
// with the name it was given.
std::optional<std::string> ReadFile(const std::string& file, std::string& name) {
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  name = file;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<std::string> LuaDock::ScriptSource(std::string& assetName) const {
  const std::string prefix = DEFINE::ASSETSEMMYLUASRC + "/";
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (assetName.rfind(prefix, 0) != 0) return std::nullopt;
  return ReadFile(ModuleFile(assetName.substr(prefix.size())), assetName);
}

std::optional<std::string> LuaDock::LoadModule(std::string& name) {
  if (auto source = ReadFile(ModuleFile(name), name)) return source;
  // Comes before the dots are replaced, so without a bundle the caller's name stays as it was.
  if (!CodeBundle()) return std::nullopt;
  std::replace(name.begin(), name.end(), '.', '/');
  LuaAsset* asset = FindScript(DEFINE::ASSETSEMMYLUASRC + "/" + name);
  if (!asset) return std::nullopt;
  return std::string(asset->bytes());
}

LuaAsset* LuaDock::FindScript(const std::string& assetName) {
  if (assetName.rfind(DEFINE::ASSETSEMMYLUASRC + "/", 0) != 0) return nullptr;
  engine::AssetBundle* code = CodeBundle();
  return code ? code->LoadAsset<LuaAsset>(assetName) : nullptr;
}

void LuaDock::ReloadBundle() {
  engine::AssetBundle* open = code_.get();
  // With nothing open there is nothing to replace; the first use will open the updated bundle.
  if (!open) return;
  // Scripts already read from the old bundle stay alive.
  open->Unload(false);
  code_ = SRC::GetBundle(DEFINE::CODE);
}

void LuaDock::Shutdown() {
  // The finder captures this dock, so it goes before the members it would use.
  engine::DocumentAssets::Remove(std::exchange(documentFinder_, 0));
  if (engine::AssetBundle* open = code_.get()) open->Unload(false);
  code_.reset();
  lua_.reset();
  folder_.clear();
}
