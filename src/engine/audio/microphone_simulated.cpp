// Devices without hardware, for tests and headless runs: they deliver on the frame clock, so a
// recording of N frames of virtual time holds the same samples on every run.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "engine/audio/microphone_device.h"
#include "engine/loop/time.h"

namespace engine {
namespace {

// The sample a simulated device plays at a given index of its own timeline.
using SampleAt = std::function<float(std::int64_t index, int frequency)>;

class SimulatedDevice : public MicrophoneDevice {
 public:
  explicit SimulatedDevice(SampleAt sample) : sample_(std::move(sample)) {}

  bool Begin(int frequency) override {
    frequency_ = frequency;
    start_ = Time::time();
    delivered_ = 0;
    return true;
  }
  void End() override { frequency_ = 0; }
  void Read(std::vector<float>& out, std::size_t limit) override {
    if (frequency_ == 0) return;
    // The sample at the start instant counts, so a recording holds one sample at once.
    const auto due = static_cast<std::int64_t>(std::floor((Time::time() - start_) * frequency_ + 1e-9)) + 1;
    const std::int64_t end = std::min(due, delivered_ + static_cast<std::int64_t>(limit));
    for (; delivered_ < end; ++delivered_) out.push_back(sample_(delivered_, frequency_));
  }

 private:
  SampleAt sample_;
  int frequency_ = 0;
  double start_ = 0;
  std::int64_t delivered_ = 0;
};

class SimulatedBackend : public MicrophoneBackend {
 public:
  SimulatedBackend(std::string name, SampleAt sample) : name_(std::move(name)), sample_(std::move(sample)) {}
  std::vector<std::string> Names() override { return {name_}; }
  std::unique_ptr<MicrophoneDevice> Open(const std::string&) override { return std::make_unique<SimulatedDevice>(sample_); }

 private:
  std::string name_;
  SampleAt sample_;
};

class NoBackend : public MicrophoneBackend {
 public:
  std::vector<std::string> Names() override { return {}; }
  std::unique_ptr<MicrophoneDevice> Open(const std::string&) override { return nullptr; }
};

}  // namespace

std::unique_ptr<MicrophoneBackend> SimulatedMicrophone(std::string name, std::vector<float> samples, int rate) {
  auto source = std::make_shared<const std::vector<float>>(std::move(samples));
  // Played at the recording's rate by the nearest sample of the source.
  return std::make_unique<SimulatedBackend>(std::move(name), [source, rate](std::int64_t index, int frequency) {
    const auto at = static_cast<std::size_t>(static_cast<double>(index) * rate / frequency);
    return at < source->size() ? (*source)[at] : 0.f;
  });
}

std::unique_ptr<MicrophoneBackend> SimulatedToneMicrophone() {
  return std::make_unique<SimulatedBackend>("Simulated tone", [](std::int64_t index, int frequency) {
    return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(index) / frequency));
  });
}

std::unique_ptr<MicrophoneBackend> NoMicrophones() { return std::make_unique<NoBackend>(); }

}  // namespace engine
