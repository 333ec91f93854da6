/*
 * Supplies the scene manager with scenes built from JSON documents. Install registers a source
 * that calls Find for a name and wraps the document in a builder. Find tries the file in the
 * streaming assets first, then the bundles, then the built-in scenes, so a shipped file overrides
 * the others.
 */
#include "boot/package_scenes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"
#include "engine/doc/object_document.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "resources/scenes/bundle_scenes.h"

namespace {

bool SafeSceneName(const std::string& name) {
  // Scene names come from scripts: they name a file, never a path.
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

engine::Json PackageScenes::Find(const std::string& name) {
  if (!SafeSceneName(name)) {
    engine::Debug::LogError("Scene name '" + name + "' is not a plain name");
    return nullptr;
  }
  std::filesystem::path file = std::filesystem::path(engine::Application::streamingAssetsPath()) / "scenes" / (name + ".json");
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened counts as absent and is not logged.
  if (!in) {
    engine::Json bundled = Quill::BundleScenes::Find(name);
    return bundled.is_null() ? BuiltIn(name) : bundled;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so bad text yields a discarded value to test. That
  // case goes straight to the built-in scene without asking the bundles.
  engine::Json document = engine::Json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) {
    engine::Debug::LogError("Scene document '" + file.string() + "' is not valid JSON; using the built-in scene");
    return BuiltIn(name);
  }
  return document;
}

void PackageScenes::Install() {
  engine::SceneManager::SetSceneSource([](const std::string& name) -> engine::SceneManager::SceneBuilder {
    engine::Json document = Find(name);
    // An empty builder stands for no such scene.
    if (document.is_null()) return {};
    // The builder owns its document, since it may run after this call has returned. One error
    // counted during the build is enough to report failure.
    return [name, document = std::move(document)](engine::Scene&) {
      engine::DocumentContext context;
      context.documentName = "scenes/" + name;
      engine::ObjectDocument::Build(document, nullptr, context);
      return context.errors == 0;
    };
  });
}
