/*
 * Registers the component types, then binds the classes in an order that matters: a class copies
 * its base's members at registration.
 */
#include "engine/lua/engine_bindings.h"

#include "engine/doc/engine_components.h"

namespace engine::lua {

void BindEngine(ScriptHost& host) {
  RegisterEngineComponents();
  BindObject(host);
  BindTransform(host);
  BindGameObject(host);
  BindTime(host);
  BindDebug(host);
  BindApplication(host);
  BindAssets(host);
  BindSceneManager(host);
  BindAssetBundle(host);
  BindImage(host);
  BindCamera(host);
}

}  // namespace engine::lua
