#pragma once
// Pictures of the screen. A screenshot asked for during a frame is taken once that frame is
// drawn (before a window presents it), so it shows the whole frame.
#include <string>

#include "engine/asset/texture2d.h"

namespace engine {

class ScreenCapture {
 public:
  // Writes the frame as a PNG file at `path` (atomically) once it is drawn; an error writing it
  // is logged. Without an open renderer nothing is written and the call is logged.
  static void CaptureScreenshot(const std::string& path);
  // The screen as last drawn, as a new RGB texture owned by the runtime store; null, logged,
  // without an open renderer.
  static Texture2D* CaptureScreenshotAsTexture();

  // The renderer's side: takes the screenshots asked for, or forgets them on close.
  static void TakePending();
  static void DropPending();
};

}  // namespace engine
