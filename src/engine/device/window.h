#pragma once
// The desktop window: an SDL window of the screen's size, drawn by the renderer each frame.
// Once a frame it reads the window's events: the mouse and keys go to `Input` (and through it
// to the UI's event system), typed text to the focused input field, a resize to the screen's
// size (canvas scalers follow), and closing the window quits as Application.Quit(0) does.
#include <string>

struct SDL_Window;

namespace engine {

class Window {
 public:
  // False, logged, when SDL has no video or the window or its renderer cannot be made.
  static bool Open(const std::string& title, int width, int height);
  static void Close();
  static SDL_Window* handle();
  // The events SDL has queued; the frame's Poll phase calls it.
  static void PollEvents();
};

}  // namespace engine
