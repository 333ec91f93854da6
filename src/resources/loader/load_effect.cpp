// Several object templates loaded one per frame, with progress.
#include "core/singleton/coroutine.h"
#include "resources/loader/resource_manager.h"

namespace Quill {
namespace {

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait.
engine::Routine LoadEffects(std::vector<std::string> names, std::function<void(float, float)> onProgress,
                            std::function<void(const std::string&, engine::ObjectTemplate*)> onGetedd,
                            std::function<void()> onOver) {
  co_await engine::NextFrame{};
  const float count = static_cast<float>(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The extension also protects dots in a name: GetAssetName cuts at the last dot, so
    // "fx/hit.v2.prefab" still gives "fx/hit.v2". Each successful load takes a reference, even
    // without onGetedd.
    engine::ObjectTemplate* loaded =
        ResourceManager::Load<engine::ObjectTemplate>(names[i] + ResourceManager::PrefabFileExt);
    // Reports the index, not the number done: four names give 0 to 3 of 4, and only onOver marks
    // the end.
    if (onProgress) onProgress(static_cast<float>(i), count);
    if (onGetedd) {
      std::size_t slash = names[i].rfind('/');
      onGetedd(slash == std::string::npos ? names[i] : names[i].substr(slash + 1), loaded);
    }
    co_await engine::NextFrame{};
  }
  if (onOver) onOver();
}

}  // namespace

engine::RoutineHandle ResourceManager::LoadEffectAsync(
    std::vector<std::string> names, std::function<void(float index, float count)> onProgress,
    std::function<void(const std::string&, engine::ObjectTemplate*)> onGetedd, std::function<void()> onOver) {
  return COROUTINE::Active(LoadEffects(std::move(names), std::move(onProgress), std::move(onGetedd), std::move(onOver)));
}

}  // namespace Quill
