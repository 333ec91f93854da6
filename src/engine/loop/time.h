#pragma once
// The engine clock. Scaled time follows `timeScale` and is capped per frame by
// `maximumDeltaTime`; unscaled and real time follow the frames' own durations (virtual under
// `PlayerLoop::Tick`, measured under `PlayerLoop::Run`).
namespace engine {

struct TimeState {
  double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0, realtime = 0;
  double fixedTime = 0, fixedDeltaTime = 0.02, accumulator = 0;
  double timeScale = 1, maximumDeltaTime = 1.0 / 3.0;
  int frameCount = 0;
  long long fixedStepCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  // Inside a fixed step this is the step's own time.
  static double time() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
  // Inside a fixed step this is the fixed step, as game code expects.
  static double deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static double unscaledTime() { return s_.unscaledTime; }
  static double unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double realtimeSinceStartup() { return s_.realtime; }
  static double fixedTime() { return s_.fixedTime; }
  static double fixedDeltaTime() { return s_.fixedDeltaTime; }
  static void SetFixedDeltaTime(double step) { s_.fixedDeltaTime = step > 0 ? step : s_.fixedDeltaTime; }
  static double timeScale() { return s_.timeScale; }
  static void SetTimeScale(double scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static double maximumDeltaTime() { return s_.maximumDeltaTime; }
  static void SetMaximumDeltaTime(double cap) { s_.maximumDeltaTime = cap; }
  static int frameCount() { return s_.frameCount; }
  static long long fixedStepCount() { return s_.fixedStepCount; }
  static bool inFixedTimeStep() { return s_.inFixedStep; }

 private:
  friend class PlayerLoop;
  using State = TimeState;

  static inline State s_{};
};

}  // namespace engine
