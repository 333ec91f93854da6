// FernScenes and DELETE.FernScenes as scripts see them.
#include "engine/lua/bind.h"
#include "resources/scenes/delete_fern_scenes.h"
#include "resources/scenes/fern_scenes.h"

namespace {

// FernScenes means the global class here. The using-declaration further down hides it for the
// second registration, so the two cannot trade places.
const engine::lua::Registration<FernScenes> fernScenes("FernScenes", [](engine::lua::ClassBuilder<FernScenes>& cls) {
  cls.StaticProperty("Current", [] {
        // Scripts get a copy of the name, or an empty value without a current scene, and so hold
        // no pointer to a scene the manager frees.
        engine::Scene* scene = FernScenes::Current();
        return scene ? std::optional<std::string>(scene->name()) : std::nullopt;
      })
      .Static("Online", &FernScenes::Online)
      .Static("Active", [](std::string name) { FernScenes::Active(name); })
      .Static("Delete", [](std::string name) { FernScenes::Delete(name); });
});

using DELETE::FernScenes;

// After the using-declaration, FernScenes is DELETE::FernScenes, a component with state of its
// own, so its methods take the instance.
const engine::lua::Registration<FernScenes, engine::Behaviour> deleteFernScenes("DELETE.FernScenes", [](engine::lua::ClassBuilder<FernScenes>& cls) {
  cls.StaticProperty("Ins", [] { return FernScenes::Ins(); })
      .Property("defaultDelay", [](const FernScenes& s) { return s.defaultDelay; },
                [](FernScenes& s, float delay) { s.defaultDelay = delay; })
      .Method("Load", [](FernScenes& s, std::string name) { s.Load(name); })
      .Method("LoadAsync", [](FernScenes& s, std::string name, bool additive, std::function<void()> onComplete) {
        // The routine handle is dropped here, so onComplete is what tells the script that the
        // scene is in.
        s.LoadAsync(name, additive, std::move(onComplete));
      })
      .Method("Unload", [](FernScenes& s, std::string name) { s.Unload(name); })
      .Method("UnloadAsync", [](FernScenes& s, std::string name, std::function<void()> onComplete) {
        s.UnloadAsync(name, std::move(onComplete));
      })
      .Method("Add", [](FernScenes& s, std::string name) { s.Add(name); })
      .Method("AddAsync", [](FernScenes& s, std::string name) { s.AddAsync(name); });
}, engine::lua::Making::ByEngine);

}  // namespace
