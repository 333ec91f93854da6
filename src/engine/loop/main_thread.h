#pragma once
// Hand-over from worker threads: a worker posts a function, the main thread runs it at the
// start of the next frame. Workers never touch engine objects themselves.
#include <functional>

namespace engine {

class MainThread {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> work);
  // Runs everything posted so far; called by the player loop.
  static void Drain();
};

}  // namespace engine
