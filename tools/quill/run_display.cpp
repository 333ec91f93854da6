/*
 * Decides where a run's frames go and saves the pictures asked for. OpenDisplay starts in batch
 * mode and leaves it only for a window someone can see; otherwise it may open a headless render
 * device. The pairs from ParseScreenshots feed a LateUpdate hook that matches them against the
 * current frame number, and after the run the same pairs show which frames were never reached.
 * CloseDisplay closes window and device alike, whichever was opened.
 */
#include "run_display.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/device/window.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"
#include "engine/render/render_device.h"
#include "engine/render/screen_capture.h"

namespace {

// SDL falls back to drivers that show nobody anything; only a driver asked for by name (as tests
// ask for "dummy") counts then.
bool NobodySees() {
  if (std::getenv("SDL_VIDEODRIVER")) return false;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
}

}  // namespace

void OpenDisplay(bool headless, bool pictures, const std::string& title, int width, int height) {
  engine::Application::SetBatchMode(true);
  if (!headless) {
    // Asked twice because SDL may have no current driver before the window opens, so the
    // environment decides; afterwards the driver SDL settled on can be checked by name.
    bool shown = !NobodySees() && engine::Window::Open(title, width, height) && !NobodySees();
    if (shown) return engine::Application::SetBatchMode(false);
    engine::Window::Close();
    engine::Debug::Log("quill run: there is no display to open a window on; running headless");
  }
  if (pictures) engine::RenderDevice::OpenHeadless();
}

void CloseDisplay() {
  engine::Window::Close();
  engine::RenderDevice::Close();
}

std::optional<std::vector<std::pair<int, std::string>>> ParseScreenshots(const std::vector<std::string>& texts,
                                                                         std::string& error) {
  std::vector<std::pair<int, std::string>> shots;
  for (const std::string& text : texts) {
    std::size_t colon = text.find(':');
    int frame = 0;
    // Without a colon the range is empty, so from_chars reports an error. "12:a.png" gives 12 with
    // `end` on the colon; "12x:a.png" stops at the x and is refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + (colon == std::string::npos ? 0 : colon), frame);
    if (colon == std::string::npos || ec != std::errc() || end != text.data() + colon || frame < 1 ||
        colon + 1 == text.size()) {
      error = "--screenshot wants FRAME:FILE with a frame from 1, not '" + text + "'";
      return std::nullopt;
    }
    shots.emplace_back(frame, text.substr(colon + 1));
  }
  return shots;
}

void ScheduleScreenshots(std::vector<std::pair<int, std::string>> shots) {
  if (shots.empty()) return;
  // The hook owns the list, since it runs long after this call has returned.
  engine::PlayerLoop::AddHook(engine::PlayerLoop::Phase::LateUpdate, [shots = std::move(shots)] {
    for (const auto& [frame, file] : shots)
      if (frame == engine::Time::frameCount()) {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::absolute(file, ec).parent_path();
        std::filesystem::create_directories(parent, ec);
        engine::ScreenCapture::CaptureScreenshot(file);
      }
  });
}

void WarnOfScreenshotsNotReached(const std::vector<std::pair<int, std::string>>& shots, int lastFrame) {
  for (const auto& [frame, file] : shots)
    if (frame > lastFrame)
      engine::Debug::LogWarning("quill run: the run ended at frame " + std::to_string(lastFrame) + ", before frame " +
                                std::to_string(frame) + "; '" + file + "' is not written");
}
