/*
 * Holds the folders, run flags, quit request and screen settings in one process-wide record behind
 * the static methods of Application and Screen. The setters only store: nothing here resizes a
 * window, paces frames or stops a loop, so the code that does has to read the values back.
 */
#include "engine/app/application.h"

#include <utility>

namespace engine {
namespace {

struct State {
  std::string package = "package";
  std::string persistent = "persistent";
  std::string cache = "cache";
  std::string data = "data";
  bool playing = false;
  bool batchMode = true;
  int targetFrameRate = -1;
  bool quit = false;
  int exitCode = 0;
  int width = 1334;
  int height = 750;
  int sleepTimeout = Screen::SystemSetting;
};

// Built on the first call, so code that runs during static initialization in another file finds it
// ready.
State& S() {
  static State state;
  return state;
}

}  // namespace

// The reference is to the stored string itself, so a later SetFolders changes what its holder
// sees; copy it to keep the old path.
const std::string& Application::streamingAssetsPath() { return S().package; }
const std::string& Application::persistentDataPath() { return S().persistent; }
const std::string& Application::temporaryCachePath() { return S().cache; }
const std::string& Application::dataPath() { return S().data; }

// All four arguments are strings, so the compiler cannot catch two of them swapped.
void Application::SetFolders(std::string package, std::string persistent, std::string cache,
                             std::string data) {
  S().package = std::move(package);
  S().persistent = std::move(persistent);
  S().cache = std::move(cache);
  S().data = std::move(data);
}

bool Application::isPlaying() { return S().playing; }
void Application::SetPlaying(bool playing) { S().playing = playing; }
bool Application::isBatchMode() { return S().batchMode; }
void Application::SetBatchMode(bool batch) { S().batchMode = batch; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

// The last call wins: Quit(3) followed by Quit(0) leaves exit code 0.
void Application::Quit(int exitCode) {
  S().quit = true;
  S().exitCode = exitCode;
}
bool Application::quitRequested() { return S().quit; }
int Application::exitCode() { return S().exitCode; }
// Clears the code along with the request, so neither carries over into a later run in the same
// process.
void Application::ResetQuit() {
  S().quit = false;
  S().exitCode = 0;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetResolution(int width, int height) {
  S().width = width;
  S().height = height;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }

}  // namespace engine
