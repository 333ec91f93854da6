// engine.Application as scripts see it.
#include <string>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// A process exit code is one byte: a larger one would reach the shell cut down to another.
void QuitWithByteCode(std::optional<int> exitCode) {
  int code = exitCode.value_or(0);
  // On POSIX systems the shell sees only the low byte: 256 would arrive as 0 and look like
  // success. Code 1 still reads as a failure.
  if (code < 0 || code > 255) {
    Debug::LogWarning("Application.Quit: exit code " + std::to_string(code) + " is outside 0 to 255; exiting with 1");
    code = 1;
  }
  Application::Quit(code);
}

// Scripts can set only the frame rate; the other properties have no setter here. Quit goes through
// the range check above, not straight to Application::Quit.
const Registration<Application> application("engine.Application", [](ClassBuilder<Application>& cls) {
  cls.StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
      .StaticProperty("persistentDataPath", &Application::persistentDataPath)
      .StaticProperty("temporaryCachePath", &Application::temporaryCachePath)
      .StaticProperty("dataPath", &Application::dataPath)
      .StaticProperty("isPlaying", &Application::isPlaying)
      .StaticProperty("isBatchMode", &Application::isBatchMode)
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .Static("Quit", &QuitWithByteCode);
});

// Width and height are read-only one by one and change together through SetResolution. The sleep
// constants are not registered here, so a script passes the numbers: -1 for NeverSleep, -2 for
// SystemSetting.
const Registration<Screen> screen("engine.Screen", [](ClassBuilder<Screen>& cls) {
  cls.StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout)
      .Static("SetResolution", &Screen::SetResolution);
});

}  // namespace
}  // namespace engine::lua
