/*
 * Opens the SDL window with its renderer and turns SDL's events into engine calls. `Open` hooks
 * `PollEvents` into the loop's Poll phase, and each event then goes through `Handle` to the input
 * state, the focused text field, the screen size or the application's quit. `Close` undoes all of
 * it and also serves `Open` as cleanup, both before a new window and after a renderer that failed.
 */
#include "engine/device/window.h"

#include <SDL.h>

#include <cctype>

#include "engine/app/application.h"
#include "engine/device/input.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/render/render_device.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace engine {
namespace {

struct State {
  SDL_Window* window = nullptr;
  int hook = 0;
};

State& S() {
  static State state;
  return state;
}

// SDL counts pixels from the top; the engine from the bottom.
Vector2 ScreenPoint(int x, int y) { return {static_cast<float>(x), static_cast<float>(Screen::height() - y)}; }

// These names must match the ones `Input` compares with, such as "left alt". The cast to unsigned
// char is needed because std::tolower is undefined for negative values, which bytes beyond ASCII
// can be.
std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Text is dropped unless the selected object has an input field and that field is focused.
void Typed(const std::string& text) {
  EventSystem* events = EventSystem::current();
  GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
  if (field && field->isFocused()) field->ProcessTyped(text);
}

// SDL numbers left, middle and right as 1, 2 and 3; the engine wants 0, 2 and 1. Further buttons
// keep SDL's number, from 4 on.
int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton;
  }
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: Application::Quit(0); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit(0);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w = 0, h = 0;
        // This size is in the same units as SDL's mouse coordinates, which can differ from
        // drawable pixels on a high-DPI display. A zero side is ignored.
        SDL_GetWindowSize(S().window, &w, &h);
        if (w > 0 && h > 0) Screen::SetResolution(w, h);
      }
      break;
    case SDL_MOUSEMOTION: Input::MouseMoved(ScreenPoint(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Input::MouseButton(MouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(e.button.x, e.button.y));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Input::Key(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      // SDL sends no text event for Backspace or Enter, so they are passed on as control
      // characters. Key repeats come through here too, so holding Backspace goes on deleting,
      // though `Input::Key` ignores repeats.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Typed("\b");
      if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) Typed("\n");
      break;
    case SDL_TEXTINPUT: Typed(e.text.text); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch screens number fingers from 0; the mouse's touches take 0 and 1.
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // SDL gives finger positions as fractions from the top left: (0.5, 0.25) on an 800 x 600
      // screen becomes (400, 450).
      Vector2 at{e.tfinger.x * Screen::width(), (1 - e.tfinger.y) * Screen::height()};
      Input::Finger(static_cast<int>(e.tfinger.fingerId) + 2, phase, at);
      break;
    }
    default: break;
  }
}

}  // namespace

bool Window::Open(const std::string& title, int width, int height) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("window: no video: ") + SDL_GetError());
    return false;
  }
  State& s = S();
  s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    Debug::LogError(std::string("window: cannot open: ") + SDL_GetError());
    // `Close` returns early when there is no window, so the video subsystem has to be released
    // here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!RenderDevice::OpenWindow(s.window)) {
    Close();
    return false;
  }
  SDL_StartTextInput();
  s.hook = PlayerLoop::AddHook(PlayerLoop::Phase::Poll, &Window::PollEvents);
  Debug::Log("window: " + std::to_string(width) + " x " + std::to_string(height) + ", " + RenderDevice::rendererName() +
             " renderer");
  return true;
}

void Window::Close() {
  State& s = S();
  if (s.hook) PlayerLoop::RemoveHook(s.hook);
  s.hook = 0;
  if (!s.window) return;
  // The renderer draws into the window, so it goes first.
  RenderDevice::Close();
  SDL_DestroyWindow(s.window);
  s.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* Window::handle() { return S().window; }

void Window::PollEvents() {
  SDL_Event e;
  // Bounded, so a flood of events cannot hold the frame.
  for (int i = 0; i < 1000 && SDL_PollEvent(&e); ++i) Handle(e);
}

}  // namespace engine
