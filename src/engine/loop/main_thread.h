#pragma once
// Hand-over from worker threads: a worker posts a function, the main thread runs it at the
// start of a later frame. Workers never touch engine objects themselves.
//
// A frame lands what was posted in posting order until its budget is spent; what is left lands
// first in the next frame, so that a thousand results arriving together cost a few frames a
// little each instead of one long frame.
#include <chrono>
#include <functional>
#include <vector>

namespace engine {

class MainThread {
 public:
  // What the hand-overs of one frame may take; at least one lands in every frame.
  static constexpr std::chrono::microseconds kFrameBudget{400};

  // Safe from any thread.
  static void Post(std::function<void()> work);
  // Posts every piece of `works` in order under one lock, leaving `works` empty; each lands as
  // a piece of its own.
  static void PostAll(std::vector<std::function<void()>>& works);
  // The frame's landing, called by the player loop: posted work in order until `budget` has
  // passed.
  static void Land(std::chrono::nanoseconds budget = kFrameBudget);
  // Runs everything posted so far, whatever it takes (a reset, a test that settles the world).
  static void Drain();
};

}  // namespace engine
