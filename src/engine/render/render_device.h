#pragma once
// The renderer: SDL's 2D renderer drawing textured, tinted triangles. Headless it is SDL's
// software renderer into a surface of the screen's size, so pictures come out the same on every
// machine; in a window (opened by the device module) it is the machine's accelerated renderer
// where there is one, the software one otherwise.
//
// While open it draws each frame in the Render phase, after the UI has rebuilt its meshes:
// every enabled camera by depth into its target (the screen or a render texture), then the
// screen-space overlay canvases over the screen. Captures asked for during the frame are taken
// then, and a window presents.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class Camera;
class RenderTexture;

class RenderDevice {
 public:
  // False, logged, when SDL cannot make the renderer. Opening again first closes.
  static bool OpenHeadless();
  static bool OpenWindow(SDL_Window* window);
  static void Close();
  static bool isOpen();
  static bool windowed();
  // SDL's name for the renderer in use ("software", "opengl", ...); empty while closed.
  static std::string rendererName();

  // The frame's drawing (see above).
  static void RenderFrame();
  // One camera into its target, at once.
  static bool RenderCamera(const Camera& camera);

  // Pixels of `target` (null: the screen) in a rectangle with a lower-left origin, RGBA, bottom
  // row first; what lies outside the target reads clear.
  static bool ReadPixels(RenderTexture* target, int x, int y, int width, int height, std::vector<std::uint8_t>& rgba);
  // Drops the renderer's pixels of a render texture.
  static void ReleaseTarget(int instanceId);
};

}  // namespace engine
