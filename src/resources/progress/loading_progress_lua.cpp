// Quill.LoadingProgress, Quill.SceneLoader and Quill.WaitForResourceLoad as scripts see them.
#include "engine/lua/bind.h"
#include "engine/scene/operation_value.h"
#include "resources/progress/loading_progress.h"
#include "resources/progress/wait_for_resource_load.h"

namespace {

using Quill::LoadingProgress;
using Quill::SceneLoader;

// Gives scripts the progress objects and a wait they can poll. Reads and writes of Progress go
// through the C++ accessors, so a scene loader answers with its weighted sum. The wait is filled
// by SetObject and watched through IsDone and Obj.
const engine::lua::Registration<LoadingProgress> loadingProgress("Quill.LoadingProgress", [](engine::lua::ClassBuilder<LoadingProgress>& cls) {
  cls.Constructor<>()
      .Property("Progress", [](const LoadingProgress& p) { return p.Progress(); },
                [](LoadingProgress& p, float value) { p.SetProgress(value); })
      .Property("lastUpdateTime", [](const LoadingProgress& p) {
        // Seconds since the clock's epoch with the milliseconds as fraction: a count of 1500 gives
        // 1.5.
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(p.lastUpdateTime.time_since_epoch()).count()) / 1000.0;
      });
});

const engine::lua::Registration<SceneLoader> sceneLoader("Quill.SceneLoader", [](engine::lua::ClassBuilder<SceneLoader>& cls) {
  // The value read is not the value written: after writing 1, Progress reads 0.7 without an
  // operation, and 0.7 + 0.15 = 0.85 with one that is half done.
  cls.Constructor<>()
      .Property("Progress", [](const SceneLoader& p) { return p.Progress(); },
                [](SceneLoader& p, float value) { p.SetProgress(value); })
      .Method("SetAsyncOperation", [](SceneLoader& p, const engine::lua::Operation& operation) { p.SetAsyncOperation(operation.op); })
      .Property("IsDone", &SceneLoader::IsDone);
});

// Scripts hold the wait by value; copies share one state.
struct Wait {
  std::shared_ptr<Quill::WaitForResourceLoad<engine::Object>> wait = std::make_shared<Quill::WaitForResourceLoad<engine::Object>>();
};

const engine::lua::Registration<Wait> waitForResourceLoad("Quill.WaitForResourceLoad", [](engine::lua::ClassBuilder<Wait>& cls) {
  // IsDone becomes true even when SetObject received null, so a script has to look at Obj as well
  // before it uses the asset.
  cls.Constructor<>()
      .Method("SetObject", [](Wait& w, engine::Object* obj) { w.wait->SetObject(obj); })
      .Property("Obj", [](const Wait& w) { return w.wait->Obj(); })
      .Property("IsDone", [](const Wait& w) { return w.wait->IsDone(); });
});

}  // namespace
