#pragma once
// The frame. One frame runs, in this order:
//   1. web requests and main-thread hand-overs (and the Poll hooks);
//   2. as many fixed steps as the accumulated time asks for: FixedUpdate, fixed-step routines;
//   3. Start for behaviours that have not started, then Update;
//   4. routines waiting for the next frame, for seconds or for a condition;
//   5. LateUpdate (then the LateUpdate hooks);
//   6. the Render hooks;
//   7. end-of-frame destruction.
// `Tick(dt)` runs one frame of `dt` virtual seconds; `Run` paces real frames.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Behaviour;

class PlayerLoop {
 public:
  enum class Phase { Poll, LateUpdate, Render };

  // One frame advancing every clock by `dt` seconds.
  static void Tick(double dt);

  struct RunOptions {
    int maxFrames = -1;       // stop after this many frames; -1 runs until Application::Quit
    int fps = 60;             // the pace when Application::targetFrameRate() is not set
    bool unthrottled = false; // frames back to back, each advancing the clock by 1/fps
  };
  // Runs frames until the application quits or `maxFrames` ran; returns the frames run.
  static int Run(const RunOptions& options);

  // Host subsystems join the frame here (socket hand-overs, sound, rendering).
  static int AddHook(Phase phase, std::function<void()> hook);
  static void RemoveHook(int id);

  // A fresh world for tests and restarts: every scene, routine and run-time asset destroyed,
  // clocks at zero.
  static void Reset();

 private:
  friend class Behaviour;
  static void Register(Behaviour* behaviour);
  static void Unregister(Behaviour* behaviour);
  // The behaviour has no call of its own for this phase (0 fixed, 1 update, 2 late).
  static void DropPhase(Behaviour* behaviour, int phase);
  static void Frame(double dt, double realDt);
};

}  // namespace engine
