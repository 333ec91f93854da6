// A listen and a stop of one httplib server, from two threads, in either order. The library's
// stop does nothing until its listen has started, so a stop that came first (a test that ends
// at once, a signal at start-up) would leave the listen running for ever.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace http_serving {

class Serving {
 public:
  explicit Serving(httplib::Server& server) : server_(server) {}

  // Serves until Stop; returns at once if Stop came first.
  void Listen() {
    listening_ = true;
    if (!stopped_) server_.listen_after_bind();
    listening_ = false;
  }

  void Stop() {
    stopped_ = true;
    // A Listen that passed its check is about to start the server: wait for it (bounded).
    for (int i = 0; i < 5000 && listening_ && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
  }

 private:
  httplib::Server& server_;
  std::atomic<bool> listening_{false};
  std::atomic<bool> stopped_{false};
};

}  // namespace http_serving
