#pragma once
// The one Lua environment of the process, its module loader over the "code" bundle, the "pbc"
// module, and the "Coroutine_Runner" object on which scripts run routines.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/lua/script_host.h"
#include "engine/object/ref.h"

namespace engine {
class AssetBundle;
class GameObject;
}  // namespace engine
class LuaAsset;

class LuaDock : public Quill::Singleton<LuaDock> {
 public:
  // Null until the first Locate.
  engine::ScriptHost* Lua() const { return lua_.get(); }
  const std::string& Folder() const { return folder_; }

  // Creates the environment once, registers "pbc" once, makes the code-bundle loader the first
  // custom loader (never a second one), makes `folder` the one folder require searches for
  // files after the code bundle and makes sure the "Coroutine_Runner" object exists.
  void Locate(const std::string& folder);
  // Reopens "code" after a content update; modules already required stay as they were.
  void ReloadBundle();

  // The chunk of a module out of the code bundle; dots of `name` become "/" (and the caller's
  // name changes with them, for error messages). Nothing when the bundle or the asset is absent.
  // With a module folder, its file "NAME.lua" comes first and `name` becomes the file's path.
  std::optional<std::string> LoadModule(std::string& name);

  // A source folder whose files stand in for the code bundle's modules (live reload); "" for none.
  void SetModuleFolder(std::string folder) { moduleFolder_ = std::move(folder); }
  const std::string& ModuleFolder() const { return moduleFolder_; }
  // The file of module `name` ("ui.login.view") below the module folder; "" when there is no
  // folder or the name would leave it.
  std::string ModuleFile(const std::string& name) const;
  // The text of a code-bundle script ("Assets/EmmyLua/src/ui/panel") from the module folder, when
  // the folder has its file; `assetName` becomes the file's path.
  std::optional<std::string> ScriptSource(std::string& assetName) const;

  // A script of the code bundle by its asset name ("Assets/EmmyLua/src/ui/login/view"), as
  // documents name the scripts of their LuaBehaviours; null when absent.
  LuaAsset* FindScript(const std::string& assetName);

  // Closes the environment (the process ends, or a test starts afresh); a later Locate makes a
  // new one.
  void Shutdown();

 private:
  friend class Quill::Singleton<LuaDock>;
  LuaDock() = default;
  // The open "code" bundle, opened on first use; null when there is none.
  engine::AssetBundle* CodeBundle();

  std::unique_ptr<engine::ScriptHost> lua_;
  std::string folder_;
  std::string moduleFolder_;
  engine::Ref<engine::GameObject> runner_;
  engine::Ref<engine::AssetBundle> code_;
  int documentFinder_ = 0;
};
