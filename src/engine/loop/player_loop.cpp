#include "engine/loop/player_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/anim/tween.h"
#include "engine/app/application.h"
#include "engine/asset/asset.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/loop/event.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/loop/worker_pool.h"
#include "engine/object/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "engine/web/web_request.h"

namespace engine {
namespace {

struct LoopState {
  // Per phase (fixed, update, late), the started behaviours that are active and enabled, in
  // the order they started. Leaving a list leaves a hole that is closed after the phase, so a
  // phase never skips or repeats anyone.
  std::vector<Behaviour*> phases[3];
  std::size_t holes[3] = {0, 0, 0};
  std::vector<Ref<Behaviour>> startQueue;
  // Per phase (poll, late update, render), the subsystems' hooks.
  Event<> hooks[3];
  struct HookId {
    int id, phase, listener;
  };
  std::vector<HookId> hookIds;
  int nextHookId = 1;
};

LoopState& L() {
  static LoopState* state = new LoopState();
  return *state;
}

void RunHooks(PlayerLoop::Phase phase) { L().hooks[static_cast<int>(phase)].Invoke(); }

}  // namespace

struct LoopAccess {
  static void Compact(int phase) {
    LoopState& l = L();
    if (l.holes[phase] == 0) return;
    auto& list = l.phases[phase];
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->phaseSlot_[phase] = static_cast<std::uint32_t>(i + 1);
    l.holes[phase] = 0;
  }

  static void Leave(Behaviour* b, int phase) {
    std::uint32_t& slot = b->phaseSlot_[phase];
    if (slot == 0) return;
    L().phases[phase][slot - 1] = nullptr;
    slot = 0;
    ++L().holes[phase];
  }

  static void Join(Behaviour* b) {
    for (int phase = 0; phase < 3; ++phase) {
      if (b->phaseUnused_[phase] || b->phaseSlot_[phase] != 0) continue;
      auto& list = L().phases[phase];
      list.push_back(b);
      b->phaseSlot_[phase] = static_cast<std::uint32_t>(list.size());
    }
  }

  static void RunStarts() {
    LoopState& l = L();
    while (!l.startQueue.empty()) {
      auto queue = std::move(l.startQueue);
      l.startQueue.clear();
      for (const auto& ref : queue) {
        Behaviour* b = ref.get();
        // Disabled again before its turn: it starts when next enabled.
        if (!b || b->started_ || !b->listed_) continue;
        b->started_ = true;
        b->Start();
        if (ref && b->listed_) Join(b);
      }
    }
  }

  template <class F>
  static void RunPhase(int phase, F call) {
    auto& list = L().phases[phase];
    // Behaviours that start during the phase wait for the next one.
    for (std::size_t i = 0, n = list.size(); i < n; ++i)
      if (Behaviour* b = list[i]) call(b);
    Compact(phase);
  }
};

void PlayerLoop::Register(Behaviour* b) {
  if (b->listed_) return;
  b->listed_ = true;
  if (b->started_) {
    LoopAccess::Join(b);
  } else {
    L().startQueue.emplace_back(b);
  }
}

void PlayerLoop::Unregister(Behaviour* b) {
  if (!b->listed_) return;
  b->listed_ = false;
  for (int phase = 0; phase < 3; ++phase) LoopAccess::Leave(b, phase);
}

void PlayerLoop::DropPhase(Behaviour* b, int phase) {
  b->phaseUnused_[phase] = true;
  LoopAccess::Leave(b, phase);
}

void PlayerLoop::Frame(double dt, double realDt) {
  Time::State& s = Time::s_;
  Application::SetPlaying(true);
  ++s.frameCount;
  s.unscaledDeltaTime = dt;
  s.unscaledTime += dt;
  s.realtime += realDt;
  s.deltaTime = std::min(dt, s.maximumDeltaTime) * s.timeScale;
  s.time += s.deltaTime;

  WebRequest::PollAll();
  MainThread::Drain();
  RunHooks(Phase::Poll);

  LoopAccess::RunStarts();
  s.accumulator += s.deltaTime;
  // A small tolerance keeps 0.1 s from giving four steps of 0.02 after rounding.
  while (s.accumulator + 1e-9 >= s.fixedDeltaTime) {
    s.accumulator -= s.fixedDeltaTime;
    s.fixedTime += s.fixedDeltaTime;
    ++s.fixedStepCount;
    s.inFixedStep = true;
    LoopAccess::RunPhase(0, [](Behaviour* b) { b->FixedUpdate(); });
    Routines::Resume(true);
    s.inFixedStep = false;
  }
  if (s.accumulator < 0) s.accumulator = 0;

  LoopAccess::RunStarts();
  LoopAccess::RunPhase(1, [](Behaviour* b) { b->Update(); });
  Routines::Resume(false);
  LoopAccess::RunPhase(2, [](Behaviour* b) { b->LateUpdate(); });
  RunHooks(Phase::LateUpdate);
  RunHooks(Phase::Render);
  DestroyQueue::Flush();
  SceneManager::Update();
}

void PlayerLoop::Tick(double dt) { Frame(dt, dt); }

int PlayerLoop::Run(const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  Clock::time_point deadline = Clock::now();
  Clock::time_point last = deadline;
  while (!Application::quitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
    int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : options.fps;
    double period = 1.0 / std::max(fps, 1);
    if (options.unthrottled) {
      Frame(period, period);
    } else {
      Clock::time_point now = Clock::now();
      double dt = frames == 0 ? period : std::chrono::duration<double>(now - last).count();
      last = now;
      Frame(dt, dt);
      deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
      now = Clock::now();
      // After a long stall the pace starts again from now instead of racing to catch up.
      if (deadline < now - std::chrono::milliseconds(100)) deadline = now;
      std::this_thread::sleep_until(deadline);
    }
    ++frames;
  }
  return frames;
}

int PlayerLoop::AddHook(Phase phase, std::function<void()> hook) {
  int p = static_cast<int>(phase);
  int listener = L().hooks[p].Add(std::move(hook));
  L().hookIds.push_back({L().nextHookId, p, listener});
  return L().nextHookId++;
}

void PlayerLoop::RemoveHook(int id) {
  auto& ids = L().hookIds;
  for (auto it = ids.begin(); it != ids.end(); ++it)
    if (it->id == id) {
      L().hooks[it->phase].Remove(it->listener);
      ids.erase(it);
      return;
    }
}

void PlayerLoop::Reset() {
  Application::SetPlaying(false);
  DestroyQueue::Flush();
  SceneManager::Reset();
  Routines::Clear();
  Tweens::KillAll();
  // Work still on the workers lands now, before the bundles it belongs to close.
  WorkerPool::Shared().WaitIdle();
  MainThread::Drain();
  AssetBundle::UnloadAllAssetBundles(true);
  RuntimeAssets().Clear();
  LoopState& l = L();
  l.startQueue.clear();
  for (int phase = 0; phase < 3; ++phase) LoopAccess::Compact(phase);
  Time::s_ = {};
  Application::ResetQuit();
}

}  // namespace engine
