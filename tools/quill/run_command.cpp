// quill run PACKAGE: boots a package folder and runs frames until the application quits or
// the frame limit is reached, in a window unless --headless. Frames are paced in real time at
// --fps unless --unthrottled runs them back to back on a virtual clock.
// When the application's entry module fails to load, the run ends with exit code 2.
// With --watch SRC (the source tree the package was packed from), modules are read from SRC/lua
// and reloaded while the game runs when their files change.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "boot/app_env.h"
#include "boot/boot.h"
#include "commands.h"
#include "core/version/version.h"
#include "engine/app/application.h"
#include "engine/audio/sound_capture.h"
#include "engine/audio/sound_device.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"
#include "engine/lua/watchdog.h"
#include "frame_stats.h"
#include "options.h"
#include "run_display.h"
#include "script/script_watch.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quill run: %s\n", message.c_str());
  return 2;
}

bool ParseScreen(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

std::optional<engine::LogLevel> ParseLevel(const std::string& name) {
  // Every line the host writes is at least information; "debug" shows them all as "info" does.
  static const std::map<std::string, engine::LogLevel> levels{{"error", engine::LogLevel::Error},
                                                              {"warn", engine::LogLevel::Warning},
                                                              {"info", engine::LogLevel::Info},
                                                              {"debug", engine::LogLevel::Info}};
  auto it = levels.find(name);
  if (it == levels.end()) return std::nullopt;
  return it->second;
}

// The host's error text on one line: the message without its traceback.
std::string OneLine(const std::string& error) {
  std::string message = error.substr(0, error.find("\nstack traceback:"));
  std::string line;
  for (char c : message) {
    if (c == '\n' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

// The two folders next to a package that are easily given in its place: the source tree of
// `quill pack` and the folder it packed into. Empty when `folder` is neither.
std::string NotAPackage(const fs::path& folder, const std::string& given) {
  std::error_code ec;
  auto isDir = [&](const char* name) { return fs::is_directory(folder / name, ec); };
  if (isDir("lua") && !isDir("resources"))
    return "'" + given + "' is a source tree, not a package: pack it first (quill pack " + given +
           " OUT), then run OUT/package";
  if (isDir("package") && isDir("content"))
    return "'" + given + "' is what quill pack wrote; the package is '" + (fs::path(given) / "package").string() + "'";
  return "";
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A revision downloaded earlier and not older than the package comes before the package's own
// files, so a game packed again at the same version still shows what was downloaded: said at
// the start, with the way back to the package as packed.
void SayWhenARevisionComesFirst(const fs::path& package, const fs::path& persistent) {
  const std::string packaged = FileText(package / "version.txt");
  const std::string downloaded = FileText(persistent / "src" / "version.txt");
  if (!Version::ReadsWhole(packaged) || !Version::ReadsWhole(downloaded)) return;
  const Version ours(packaged), theirs(downloaded);
  if (!theirs.Larger(ours)) return;
  engine::Debug::Log("quill run: the persistent folder holds the downloaded revision " + theirs.ToString() +
                     " (the package is " + ours.ToString() + "); its files come first. Delete '" +
                     (persistent / "src").string() + "' to run the package as packed");
}

// The writable folders default to a ".quill" folder beside the package, so runs of the same
// package keep their downloads and settings.
std::string Folder(const Options& options, const std::string& name, const fs::path& package) {
  fs::path folder = options.Value(name, (package.parent_path() / ".quill" / package.filename() / name).string());
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::absolute(folder, ec).string();
}

}  // namespace

int RunCommand(const Arguments& args) {
  std::string error;
  auto options = ParseOptions(args, {"persistent", "data", "cache", "frames", "fps", "screen", "watchdog", "log-level", "watch",
                                     "record-audio", "screenshot", "stats", "mic"},
                              {"headless", "unthrottled", "skip-splash"}, error);
  if (!options) return Fail(error);
  if (options->positional.size() != 1) return Fail("give exactly one package folder");
  std::error_code ec;
  fs::path package = fs::absolute(options->positional[0], ec);
  if (ec || !fs::is_directory(package, ec)) return Fail("package folder '" + options->positional[0] + "' does not exist");
  package = package.lexically_normal();
  if (package.filename().empty()) package = package.parent_path();

  auto frames = options->Int("frames", -1, 1, 100000000, error);
  auto fps = options->Int("fps", 60, 1, 1000, error);
  auto watchdog = options->Int("watchdog", 0, 1, 3600, error);
  if (!frames || !fps || !watchdog) return Fail(error);
  int width = 1334, height = 750;
  if (options->Has("screen") && !ParseScreen(options->Value("screen", ""), width, height))
    return Fail("--screen wants WIDTHxHEIGHT, not '" + options->Value("screen", "") + "'");
  auto level = ParseLevel(options->Value("log-level", "info"));
  if (!level) return Fail("--log-level wants error, warn, info or debug, not '" + options->Value("log-level", "") + "'");
  auto shots = ParseScreenshots(options->All("screenshot"), error);
  if (!shots) return Fail(error);

  if (options->Has("mic") && !UseMicrophone(options->Value("mic", ""), error)) return Fail(error);
  if (std::string mistake = NotAPackage(package, options->positional[0]); !mistake.empty()) return Fail(mistake);

  engine::Debug::SetShownLevel(*level);
  engine::lua::Watchdog::SetLimit(*watchdog);
  engine::Application::SetFolders(package.string(), Folder(*options, "persistent", package),
                                  Folder(*options, "cache", package),
                                  options->Value("data", package.parent_path().string()));
  SayWhenARevisionComesFirst(package, engine::Application::persistentDataPath());
  engine::Screen::SetResolution(width, height);
  if (options->Has("watch")) {
    fs::path scripts = fs::absolute(options->Value("watch", ""), ec) / "lua";
    if (!fs::is_directory(scripts, ec)) return Fail("--watch wants a source tree with a lua folder, not '" + options->Value("watch", "") + "'");
    if (!ScriptWatch::Start(scripts.string())) return Fail("cannot watch '" + scripts.string() + "'");
  }
  OpenDisplay(options->Has("headless"), !shots->empty() || options->Has("stats"), "Quill - " + package.filename().string(), width, height);
  const std::vector<std::pair<int, std::string>> screenshots = *shots;
  ScheduleScreenshots(std::move(*shots));
  FrameStats stats;
  if (options->Has("stats")) stats.Start();
  const bool skipSplash = options->Has("skip-splash");
  if (!Boot::Start(skipSplash)) return Fail(std::string("the package has no \"") + (skipSplash ? "init" : "splash") + "\" scene");
  const std::string recording = options->Value("record-audio", "");
  if (options->Has("record-audio") && !engine::SoundCapture::Start(recording))
    return Fail("cannot record the sound to '" + recording + "'");
  // Without a window there is nobody to hear it: the mixer still runs, to nothing.
  if (!engine::Application::isBatchMode()) engine::SoundDevice::Open();
  // An application whose entry module cannot load would otherwise idle until killed.
  engine::PlayerLoop::AddHook(engine::PlayerLoop::Phase::Poll, [] {
    if (!APPEnv::bootError().empty()) engine::Application::Quit(2);
  });

  engine::PlayerLoop::RunOptions run;
  run.maxFrames = *frames;
  run.fps = *fps;
  run.unthrottled = options->Has("unthrottled");
  int ran = engine::PlayerLoop::Run(run);
  engine::Debug::Log("quill run: " + std::to_string(ran) + " frames");
  WarnOfScreenshotsNotReached(screenshots, engine::Time::frameCount());
  stats.Stop();
  // The summary of the file as written, so that `quill stats` of it says the same.
  if (options->Has("stats") && stats.Write(options->Value("stats", ""))) {
    std::string statsError;
    auto written = FrameStats::Read(options->Value("stats", ""), statsError);
    if (written) engine::Debug::Log("quill run: " + FrameStats::Summary(*written));
    else engine::Debug::LogError("quill run: " + statsError);
  }
  if (options->Has("record-audio") && engine::SoundCapture::Stop())
    engine::Debug::Log("quill run: the sound is recorded in " + recording);
  int code = engine::Application::exitCode();
  std::string bootError = APPEnv::bootError();
  ScriptWatch::Stop();
  engine::PlayerLoop::Reset();
  CloseDisplay();
  engine::Debug::Flush();
  if (!bootError.empty()) return Fail("the application did not start: " + OneLine(bootError));
  return code;
}
