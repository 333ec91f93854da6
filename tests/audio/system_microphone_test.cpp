#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/microphone.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace audio_test {
namespace {

// SDL's disk driver captures from a file of raw samples, so the desktop device's path runs
// here as it does with hardware: SDL's thread fills the queue, each poll drains it.
class SystemMicrophoneTest : public quill::test::WorldTest {
 protected:
  quill::test::TempDir dir;
  void TearDown() override {
    engine::Microphone::Use(engine::NoMicrophones());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
    WorldTest::TearDown();
  }
};

TEST_F(SystemMicrophoneTest, TheCaptureDeviceDeliversItsSamplesIntoTheClip) {
  std::vector<float> samples(4000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 100) / 100.f;
  const std::string file = dir.str() + "/in.raw";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
  engine::Microphone::Use(engine::SystemMicrophones());
  const std::vector<std::string> names = engine::Microphone::devices();
  ASSERT_FALSE(names.empty());
  // The disk driver delivers at the device's pace (a buffer per buffer's duration) and then
  // silence; ten seconds leave room for a slow poll.
  engine::AudioClip* clip = engine::Microphone::Start("", false, 10, 8000);
  ASSERT_NE(clip, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (engine::Microphone::GetPosition("") < 2000 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(engine::Microphone::GetPosition(""), 2000);
  for (std::size_t i : {0u, 57u, 1999u}) EXPECT_FLOAT_EQ(clip->data()[i], samples[i]) << i;
  engine::Microphone::End("");
  EXPECT_FALSE(engine::Microphone::IsRecording(""));
}

}  // namespace
}  // namespace audio_test
