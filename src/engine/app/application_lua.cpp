// engine.Application as scripts see it.
#include "engine/app/application.h"
#include "engine/lua/bind.h"

namespace engine::lua {

void BindApplication(ScriptHost& host) {
  ClassBuilder<Application>(host, "engine.Application")
      .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
      .StaticProperty("persistentDataPath", &Application::persistentDataPath)
      .StaticProperty("temporaryCachePath", &Application::temporaryCachePath)
      .StaticProperty("dataPath", &Application::dataPath)
      .StaticProperty("isPlaying", &Application::isPlaying)
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .Static("Quit", [](std::optional<int> exitCode) { Application::Quit(exitCode.value_or(0)); });
}

}  // namespace engine::lua
