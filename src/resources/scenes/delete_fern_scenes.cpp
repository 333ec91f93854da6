/*
 * Runs scene loads and unloads directly or as coroutines. An asynchronous call starts a routine
 * that stores its operation in CurrentAsync, waits in HoldBack, registers the completion handler
 * and only then allows activation. The caller's callback waits in a member slot, one for loads and
 * one for unloads, which the handler empties when the operation completes.
 */
#include "resources/scenes/delete_fern_scenes.h"

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_unload.h"

namespace DELETE {

void FernScenes::CallOnCompletion(engine::AsyncOperation& operation, std::function<void()> FernScenes::*slot) {
  // The operation may complete after this component is gone.
  operation.OnCompleted([self = engine::Ref<FernScenes>(this), slot](engine::AsyncOperation&) {
    if (!self) return;
    // Run once and forgotten, whatever the callback does meanwhile.
    std::function<void()> callback = std::move(self.get()->*slot);
    // Cleared before the call, so a callback that starts another load or unload can fill the slot
    // again without losing it. The move alone does not guarantee an empty std::function.
    self.get()->*slot = nullptr;
    if (callback) callback();
  });
}

void FernScenes::Load(const std::string& name) { engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single); }

void FernScenes::Unload(const std::string& name) {
  for (engine::Scene* scene : engine::SceneManager::AllScenes())
    if (scene->name() == name && scene->isLoaded()) {
      engine::SceneManager::UnloadScene(scene);
      // Only the first match is unloaded, and leaving here avoids stepping on through the list
      // afterwards.
      return;
    }
  engine::Debug::LogError("Scene '" + name + "' couldn't be unloaded: no loaded scene has that name.");
}

void FernScenes::Add(const std::string& name) {
  if (!engine::Application::isPlaying()) {
    engine::Debug::LogError("叠加场景，只能在 Play 模式下运行");
    return;
  }
  engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive);
}

void FernScenes::AddAsync(const std::string& name) {
  if (!engine::Application::isPlaying()) {
    engine::Debug::LogError("异步叠加场景，只能在Play模式下运行");
    return;
  }
  LoadAsync(name, true, nullptr);
}

engine::RoutineHandle FernScenes::LoadAsync(const std::string& name, bool additive, std::function<void()> onComplete) {
  return StartCoroutine(LoadRoutine(name, additive, std::move(onComplete)));
}

engine::RoutineHandle FernScenes::UnloadAsync(const std::string& name, std::function<void()> onComplete) {
  engine::Debug::Log("卸载，" + name + ", " + (onComplete ? "callback" : ""));
  return StartCoroutine(UnloadRoutine(name, std::move(onComplete)));
}

engine::Routine FernScenes::HoldBack(std::shared_ptr<engine::AsyncOperation> operation) {
  operation->allowSceneActivation = false;
  double elapsed = 0;
  // Both conditions must be met: with a delay of 1, progress 0.9 after 0.3 s still waits until 1
  // s, while progress 0.9 after 2.5 s ends the wait there.
  while (operation->progress() < 0.9f || elapsed < defaultDelay) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
}

// The parameters are values because they must live in the coroutine frame across the waits.
engine::Routine FernScenes::LoadRoutine(std::string name, bool additive, std::function<void()> onComplete) {
  // CurrentAsync stays set after completion, so this gives up one frame and does not wait for the
  // earlier operation to end.
  if (CurrentAsync) co_await engine::NextFrame{};
  auto operation = engine::SceneManager::LoadSceneAsync(
      name, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
  // The scene manager has logged a name it does not know.
  if (!operation) co_return;
  CurrentAsync = operation;
  co_await HoldBack(operation);
  CallOnCompletion(*operation, &FernScenes::loadCallback_);
  loadCallback_ = std::move(onComplete);
  // Comes last, because the operation may complete from here on and its handler then reads the
  // slot.
  operation->allowSceneActivation = true;
  engine::Debug::Log("加载流程结束");
}

engine::Routine FernScenes::UnloadRoutine(std::string name, std::function<void()> onComplete) {
  if (CurrentAsync) co_await engine::NextFrame{};
  unloadCallback_ = std::move(onComplete);
  auto operation = engine::UnloadSceneAsync(name);
  if (!operation) co_return;
  CurrentAsync = operation;
  co_await HoldBack(operation);
  CallOnCompletion(*operation, &FernScenes::unloadCallback_);
  operation->allowSceneActivation = true;
}

}  // namespace DELETE
