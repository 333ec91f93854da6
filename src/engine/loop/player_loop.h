#pragma once
// The frame. Its steps, in order, are the phases below; each runs the loop's own work for the
// step, then the hooks that modules added to it, in the order they were added. A module joins
// the frame from its own folder, never by a line here.
// `Tick(dt)` runs one frame of `dt` virtual seconds; `Run` paces real frames.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Behaviour;

class PlayerLoop {
 public:
  enum class Phase {
    // Transfers from outside that have progressed (web requests).
    Transfers,
    // The hand-overs from other threads, then what polls on its own (sockets, tweens).
    Poll,
    // Once per fixed step of the accumulated time: behaviours' FixedUpdate, fixed-step routines.
    FixedUpdate,
    // Start for behaviours that have not started, then their Update.
    Update,
    // Routines waiting for the next frame, for seconds or for a condition.
    Routines,
    LateUpdate,
    Render,
    // End-of-frame destruction.
    Destroy,
    // Scene loads that are due; the scenes they replace were destroyed in the step before.
    SceneLoad,
  };

  // What a reset ends, in this order: what lives in scenes, what moves things over time, then
  // (after work still on the workers has landed) what loaders hold, then what was made at run time.
  enum class Teardown { Scenes, Motion, Loaded, Made };

  // One frame advancing every clock by `dt` seconds.
  static void Tick(double dt);

  struct RunOptions {
    int maxFrames = -1;       // stop after this many frames; -1 runs until Application::Quit
    int fps = 60;             // the pace when Application::targetFrameRate() is not set
    bool unthrottled = false; // frames back to back, each advancing the clock by 1/fps
  };
  // Runs frames until the application quits or `maxFrames` ran; returns the frames run.
  static int Run(const RunOptions& options);

  // Seconds each part of the last frame took, in real time.
  struct FrameTimes {
    double webPoll = 0;      // Transfers
    double handOvers = 0;    // hand-overs from other threads and the Poll phase
    double fixedUpdate = 0;
    double update = 0;       // starts and Update
    double routines = 0;
    double lateUpdate = 0;
    double render = 0;
    double endOfFrame = 0;   // destruction and scene loads
    double total() const {
      return webPoll + handOvers + fixedUpdate + update + routines + lateUpdate + render + endOfFrame;
    }
  };
  static const FrameTimes& lastFrameTimes();

  static int AddHook(Phase phase, std::function<void()> hook);
  // `begin` runs before the behaviours' calls of each FixedUpdate, Update and LateUpdate phase,
  // `end` after them (before the phase's hooks).
  static void AddBracket(std::function<void()> begin, std::function<void()> end);
  static void RemoveHook(int id);
  // A module's part of `Reset`.
  static void AddTeardown(Teardown stage, std::function<void()> teardown);

  // A fresh world for tests and restarts: every scene, routine and run-time asset destroyed,
  // clocks at zero.
  static void Reset();

  // Moves whenever a behaviour joins or leaves a phase's list, or its direct update changes.
  static std::uint64_t changes() { return changes_; }

 private:
  friend class Behaviour;
  static void Register(Behaviour* behaviour);
  static void Unregister(Behaviour* behaviour);
  // The behaviour has no call of its own for this phase (FixedUpdate, Update or LateUpdate).
  static void DropPhase(Behaviour* behaviour, Phase phase);
  // Takes the behaviour's DirectUpdate again, when it is in the Update phase.
  static void RefreshDirectUpdate(Behaviour* behaviour);
  static void Frame(double dt, double realDt);

  friend struct LoopAccess;
  static inline std::uint64_t changes_ = 0;
};

// Joins a module to the frame when the program starts, from the module's own file:
//   const LoopStep webRequests(PlayerLoop::Phase::Transfers, &WebRequest::PollAll);
struct LoopStep {
  LoopStep(PlayerLoop::Phase phase, std::function<void()> step) { PlayerLoop::AddHook(phase, std::move(step)); }
};
struct LoopBracket {
  LoopBracket(std::function<void()> begin, std::function<void()> end) {
    PlayerLoop::AddBracket(std::move(begin), std::move(end));
  }
};
struct LoopTeardown {
  LoopTeardown(PlayerLoop::Teardown stage, std::function<void()> teardown) {
    PlayerLoop::AddTeardown(stage, std::move(teardown));
  }
};

}  // namespace engine
