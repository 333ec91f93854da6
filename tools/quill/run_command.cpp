// quill run PACKAGE: boots a package folder and runs frames until the application quits or
// the frame limit is reached. Headless only: frames are paced in real time at --fps, as a
// window would pace them, unless --unthrottled runs them back to back on a virtual clock.
#include <cstdio>
#include <filesystem>

#include "boot/boot.h"
#include "commands.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "options.h"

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
  auto options = ParseOptions(args, {"persistent", "data", "cache", "frames", "fps", "screen"},
                              {"headless", "unthrottled"}, error);
  if (!options) return Fail(error);
  if (options->positional.size() != 1) return Fail("give exactly one package folder");
  std::error_code ec;
  fs::path package = fs::absolute(options->positional[0], ec);
  if (ec || !fs::is_directory(package, ec)) return Fail("package folder '" + options->positional[0] + "' does not exist");
  package = package.lexically_normal();
  if (package.filename().empty()) package = package.parent_path();

  auto frames = options->Int("frames", -1, 1, 100000000, error);
  auto fps = options->Int("fps", 60, 1, 1000, error);
  if (!frames || !fps) return Fail(error);
  int width = 1334, height = 750;
  if (options->Has("screen") && !ParseScreen(options->Value("screen", ""), width, height))
    return Fail("--screen wants WIDTHxHEIGHT, not '" + options->Value("screen", "") + "'");

  engine::Application::SetFolders(package.string(), Folder(*options, "persistent", package),
                                  Folder(*options, "cache", package),
                                  options->Value("data", package.parent_path().string()));
  engine::Screen::SetResolution(width, height);
  if (!Boot::Start()) return Fail("the package has no \"splash\" scene");

  engine::PlayerLoop::RunOptions run;
  run.maxFrames = *frames;
  run.fps = *fps;
  run.unthrottled = options->Has("unthrottled");
  int ran = engine::PlayerLoop::Run(run);
  engine::Debug::Log("quill run: " + std::to_string(ran) + " frames");
  int code = engine::Application::exitCode();
  engine::PlayerLoop::Reset();
  return code;
}
