// engine.Application as scripts see it.
#include "engine/app/application.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<Application> application("engine.Application", [](ClassBuilder<Application>& cls) {
  cls.StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
      .StaticProperty("persistentDataPath", &Application::persistentDataPath)
      .StaticProperty("temporaryCachePath", &Application::temporaryCachePath)
      .StaticProperty("dataPath", &Application::dataPath)
      .StaticProperty("isPlaying", &Application::isPlaying)
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .Static("Quit", [](std::optional<int> exitCode) { Application::Quit(exitCode.value_or(0)); });
});

}  // namespace
}  // namespace engine::lua
