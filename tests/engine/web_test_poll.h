#pragma once
// Bounded waits for web request tests: PollAll in a loop until a condition holds or a deadline
// passes, never longer.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/web/web_request.h"

namespace engine::test {

using namespace std::chrono_literals;

inline bool PollUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    WebRequest::PollAll();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
}

inline bool PollUntilDone(const WebRequest& request, std::chrono::milliseconds limit = 5000ms) {
  return PollUntil([&] { return request.isDone(); }, limit);
}

}  // namespace engine::test
