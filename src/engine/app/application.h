#pragma once
// The application's folders and run state, set from the command line before the first frame.
#include <string>

namespace engine {

class Application {
 public:
  // The read-only package folder shipped with the app.
  static const std::string& streamingAssetsPath();
  // Writable, survives updates of the app.
  static const std::string& persistentDataPath();
  // Writable, may be purged by the system.
  static const std::string& temporaryCachePath();
  // The app's own data folder (the project's asset folder on a developer machine).
  static const std::string& dataPath();

  static void SetFolders(std::string package, std::string persistent, std::string cache,
                         std::string data);

  // True while the player loop runs frames.
  static bool isPlaying();
  static void SetPlaying(bool playing);

  // True when the run shows no window (headless): nobody can look at or close the game.
  static bool isBatchMode();
  static void SetBatchMode(bool batch);

  static int targetFrameRate();  // -1: the platform's default
  static void SetTargetFrameRate(int fps);

  // Asks the loop to end after the current frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  static void ResetQuit();
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static int width();
  static int height();
  static void SetResolution(int width, int height);
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
};

}  // namespace engine
