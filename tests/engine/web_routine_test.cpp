// The frame drives web requests: a routine that waits on one resumes once it is done.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/web/web_request.h"
#include "support/http_server.h"
#include "support/world.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using quill::test::HttpServer;
using quill::test::Pace;

class Host : public Behaviour {};

class WebRoutineTest : public quill::test::WorldTest {};

TEST_F(WebRoutineTest, RoutineWaitingOnARequestResumesWhenItIsDone) {
  HttpServer server;
  server.ServeBody("/version.txt", "1.0.0.2", Pace{1, 20ms});
  Host* host = GameObject::Create("host")->AddComponent<Host>();

  std::string seen;
  int callbackFrame = -1;
  int resumedFrame = -1;
  auto fetch = [&]() -> Routine {
    auto request = WebRequest::Get(server.url("/version.txt"));
    request->SendWebRequest([&] { callbackFrame = Time::frameCount(); });
    co_await WaitForDone(request);
    resumedFrame = Time::frameCount();
    seen = request->text();
  };
  host->StartCoroutine(fetch());

  // Real time passes between the frames, as it would between real ones.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (resumedFrame < 0 && std::chrono::steady_clock::now() < deadline) {
    PlayerLoop::Tick(1.0 / 60);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(seen, "1.0.0.2");
  EXPECT_GT(resumedFrame, 3);  // seven bytes 20 ms apart cannot arrive in the first frames
  // The request completes in the frame's first phase, so the routine resumes in that frame.
  EXPECT_EQ(callbackFrame, resumedFrame);
}

}  // namespace
}  // namespace engine
