#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "speech_server/speech_service.h"

namespace audio_test {
namespace {

// A test that ends at once stops the service before its thread has begun to listen.
TEST(SpeechService, AStopThatComesBeforeTheListenStillEndsIt) {
  speech_server::SpeechService service({});
  ASSERT_GT(service.Bind(0), 0);
  service.Stop();
  std::atomic<bool> done{false};
  std::thread serving([&] {
    service.Listen();
    done = true;
  });
  for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool endedByItself = done;
  if (!endedByItself) service.Stop();  // now that it listens, so that the thread can be joined
  serving.join();
  EXPECT_TRUE(endedByItself);
}

}  // namespace
}  // namespace audio_test
