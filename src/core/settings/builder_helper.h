#pragma once
// The build settings: one component in the "init" scene whose fields the scene document sets.
// The package reads and the asset loader consult it; scripts read its fields.
//
// Made like any scene component:
//   auto* go = engine::GameObject::Create("BuilderHelper");
//   BuilderHelper* settings = go->AddComponent<BuilderHelper>();  // registers itself
//   settings->openDebug = true;
#include <functional>
#include <string>
#include <string_view>

#include "core/singleton/scene_singleton.h"
#include "engine/lua/callback.h"
#include "engine/object/ref.h"

namespace engine {
class Sprite;
}

class BuilderHelper : public Quill::ExistedSceneSinglton<BuilderHelper> {
 public:
  engine::Ref<engine::Sprite> logoSprite;
  bool supportLoginBGSprite = true;
  engine::Ref<engine::Sprite> loginBGSprite;
  int Index = 0;
  int appID = 1;
  bool openDebug = false;
  bool openLog = false;
  bool SkipBattle = false;
  bool skipPrelude = false;
  bool skipGuider = false;
  bool InvalidSDK = false;
  std::string version = "1.0.0.1";
  bool isLoginSDKShare = false;
  std::string sharePlatforms;
  bool EditorLoadBundle = false;
  std::string ABHeadInfo;
  // The game server's shared text, mixed into the packet key; it must equal the server's.
  std::string strKeyPrefix;
  // The 8-byte initialisation vector of the scripts' DES routines, as 16 hexadecimal digits.
  std::string rgbIV;
  // Held for the scripts; the host never calls it.
  engine::lua::Callback<void()> OnInited;

  // Load "logo.png" / "loginbg.png" from the package folder into logoSprite / loginBGSprite
  // (empty when the file gives no bytes), then call `callback`.
  void GetLogo(std::function<void()> callback);
  void GetLoginBG(std::function<void()> callback);

  // The appID a text of "appID.txt" gives: a trimmed decimal integer that is not 0. Anything
  // else leaves `current`; text that is not a number logs "Get AppID Error".
  static int ParseAppID(std::string_view text, int current);

  void Transfer(engine::Fields& fields) override;

 protected:
  // Starts reading "appID.txt" as soon as the instance registers.
  void Initialize() override;
};
