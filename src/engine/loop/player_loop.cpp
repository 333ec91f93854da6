#include "engine/loop/player_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/application.h"
#include "engine/loop/behaviour.h"
#include "engine/loop/event.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/loop/worker_pool.h"

namespace engine {
namespace {

using Phase = PlayerLoop::Phase;
constexpr int kPhases = static_cast<int>(Phase::SceneLoad) + 1;
constexpr int kTeardowns = static_cast<int>(PlayerLoop::Teardown::Made) + 1;

// The behaviours' own phases, as indices of their lists.
int ListOf(Phase phase) {
  switch (phase) {
    case Phase::FixedUpdate: return 0;
    case Phase::Update: return 1;
    default: return 2;
  }
}

struct LoopState {
  // Per listed phase (fixed, update, late), the started behaviours that are active and enabled,
  // in the order they started. Leaving a list leaves a hole that is closed after the phase, so
  // a phase never skips or repeats anyone.
  struct Listed {
    Behaviour* behaviour;  // null once it left: a hole
    // Behaviour::DirectUpdate's, null outside the Update list or without one.
    std::size_t (*run)(const Behaviour::DirectCall::Turn* turns, std::size_t n);
  };
  std::vector<Listed> lists[3];
  // Beside each list, the turns of its direct calls: read only by the runs they are handed
  // to, they keep the list itself small for the behaviours called through their objects.
  std::vector<Behaviour::DirectCall::Turn> turns[3];
  std::size_t holes[3] = {0, 0, 0};
  std::vector<Ref<Behaviour>> startQueue;
  // Per phase, the modules' hooks; their calls are shared, so a frame copies no function.
  Event<> hooks[kPhases];
  struct HookId {
    int id, phase, listener;
  };
  std::vector<HookId> hookIds;
  int nextHookId = 1;
  std::vector<std::function<void()>> teardowns[kTeardowns];
  std::vector<std::pair<std::function<void()>, std::function<void()>>> brackets;
};

LoopState& L() {
  static LoopState* state = new LoopState();
  return *state;
}

PlayerLoop::FrameTimes& LastTimes() {
  static PlayerLoop::FrameTimes times;
  return times;
}

// Ends the brackets of a phase's behaviour calls, whatever way the calls end.
struct BracketScope {
  BracketScope() {
    for (const auto& bracket : L().brackets) bracket.first();
  }
  ~BracketScope() {
    auto& brackets = L().brackets;
    for (auto it = brackets.rbegin(); it != brackets.rend(); ++it) it->second();
  }
  BracketScope(const BracketScope&) = delete;
  BracketScope& operator=(const BracketScope&) = delete;
};

void RunHooks(Phase phase) { L().hooks[static_cast<int>(phase)].Invoke(); }

void RunTeardown(PlayerLoop::Teardown stage) {
  for (const auto& teardown : L().teardowns[static_cast<int>(stage)]) teardown();
}

}  // namespace

struct LoopAccess {
  static void Compact(int list) {
    LoopState& l = L();
    if (l.holes[list] == 0) return;
    auto& listed = l.lists[list];
    auto& turns = l.turns[list];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (!listed[i].behaviour) continue;
      listed[kept] = listed[i];
      turns[kept] = turns[i];
      ++kept;
      listed[i].behaviour->phaseSlot_[list] = static_cast<std::uint32_t>(kept);
    }
    listed.resize(kept);
    turns.resize(kept);
    l.holes[list] = 0;
  }

  static void Leave(Behaviour* b, int list) {
    std::uint32_t& slot = b->phaseSlot_[list];
    if (slot == 0) return;
    L().lists[list][slot - 1].behaviour = nullptr;
    slot = 0;
    ++L().holes[list];
    ++PlayerLoop::changes_;
  }

  static void Set(Behaviour* b, int list, std::size_t slot) {
    Behaviour::DirectCall direct = list == ListOf(Phase::Update) ? b->DirectUpdate() : Behaviour::DirectCall{};
    L().lists[list][slot] = {b, direct.run};
    L().turns[list][slot] = direct.turn;
    ++PlayerLoop::changes_;
  }

  static void Join(Behaviour* b) {
    for (int list = 0; list < 3; ++list) {
      if (b->phaseUnused_[list] || b->phaseSlot_[list] != 0) continue;
      auto& listed = L().lists[list];
      listed.emplace_back();
      L().turns[list].emplace_back();
      Set(b, list, listed.size() - 1);
      b->phaseSlot_[list] = static_cast<std::uint32_t>(listed.size());
    }
  }

  static void Refresh(Behaviour* b) {
    for (int list = 0; list < 3; ++list)
      if (std::uint32_t slot = b->phaseSlot_[list]) Set(b, list, slot - 1);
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
  static void RunPhase(Phase phase, F call) {
    int index = ListOf(phase);
    auto& listed = L().lists[index];
    // Behaviours that start during the phase wait for the next one. Each lies somewhere on the
    // heap, so a pass over thousands waits on memory more than it works: the objects called
    // through are fetched a few turns ahead, as direct runs fetch what their turns read.
    constexpr std::size_t kAhead = 6;
    BracketScope bracket;
    for (std::size_t i = 0, n = listed.size(); i < n;) {
      const LoopState::Listed& turn = listed[i];
      if (!turn.behaviour) {
        ++i;
      } else if (auto* run = turn.run) {
        std::size_t end = i + 1;
        while (end < n && listed[end].run == run && listed[end].behaviour) ++end;
        // Always at least one: a run makes its first turn's call before it looks for changes.
        i += std::max<std::size_t>(run(&L().turns[index][i], end - i), 1);
      } else {
        if (i + kAhead < n) __builtin_prefetch(listed[i + kAhead].behaviour);
        call(turn.behaviour);
        ++i;
      }
    }
    Compact(index);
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
  for (int list = 0; list < 3; ++list) LoopAccess::Leave(b, list);
}

void PlayerLoop::DropPhase(Behaviour* b, Phase phase) {
  int list = ListOf(phase);
  b->phaseUnused_[list] = true;
  LoopAccess::Leave(b, list);
}

void PlayerLoop::RefreshDirectUpdate(Behaviour* b) { LoopAccess::Refresh(b); }

void PlayerLoop::Frame(double dt, double realDt) {
  Time::State& s = Time::s_;
  Application::SetPlaying(true);
  ++s.frameCount;
  s.unscaledDeltaTime = dt;
  s.unscaledTime += dt;
  s.realtime += realDt;
  s.deltaTime = std::min(dt, s.maximumDeltaTime) * s.timeScale;
  s.time += s.deltaTime;

  FrameTimes& times = LastTimes();
  auto lap = [mark = std::chrono::steady_clock::now()](double& into) mutable {
    auto now = std::chrono::steady_clock::now();
    into = std::chrono::duration<double>(now - mark).count();
    mark = now;
  };
  RunHooks(Phase::Transfers);
  lap(times.webPoll);
  MainThread::Land();
  RunHooks(Phase::Poll);
  lap(times.handOvers);

  LoopAccess::RunStarts();
  s.accumulator += s.deltaTime;
  // A small tolerance keeps 0.1 s from giving four steps of 0.02 after rounding.
  while (s.accumulator + 1e-9 >= s.fixedDeltaTime) {
    s.accumulator -= s.fixedDeltaTime;
    s.fixedTime += s.fixedDeltaTime;
    ++s.fixedStepCount;
    s.inFixedStep = true;
    LoopAccess::RunPhase(Phase::FixedUpdate, [](Behaviour* b) { b->FixedUpdate(); });
    Routines::Resume(true);
    RunHooks(Phase::FixedUpdate);
    s.inFixedStep = false;
  }
  if (s.accumulator < 0) s.accumulator = 0;
  lap(times.fixedUpdate);

  LoopAccess::RunStarts();
  LoopAccess::RunPhase(Phase::Update, [](Behaviour* b) { b->Update(); });
  RunHooks(Phase::Update);
  lap(times.update);
  Routines::Resume(false);
  RunHooks(Phase::Routines);
  lap(times.routines);
  LoopAccess::RunPhase(Phase::LateUpdate, [](Behaviour* b) { b->LateUpdate(); });
  RunHooks(Phase::LateUpdate);
  lap(times.lateUpdate);
  RunHooks(Phase::Render);
  lap(times.render);
  DestroyQueue::Flush();
  RunHooks(Phase::Destroy);
  RunHooks(Phase::SceneLoad);
  lap(times.endOfFrame);
}

const PlayerLoop::FrameTimes& PlayerLoop::lastFrameTimes() { return LastTimes(); }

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
  LoopState& l = L();
  int p = static_cast<int>(phase);
  int listener = l.hooks[p].Add(std::move(hook));
  l.hookIds.push_back({l.nextHookId, p, listener});
  return l.nextHookId++;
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

void PlayerLoop::AddBracket(std::function<void()> begin, std::function<void()> end) {
  L().brackets.emplace_back(std::move(begin), std::move(end));
}

void PlayerLoop::AddTeardown(Teardown stage, std::function<void()> teardown) {
  L().teardowns[static_cast<int>(stage)].push_back(std::move(teardown));
}

void PlayerLoop::Reset() {
  Application::SetPlaying(false);
  DestroyQueue::Flush();
  RunTeardown(Teardown::Scenes);
  Routines::Clear();
  RunTeardown(Teardown::Motion);
  // Work still on the workers lands now, before what it belongs to is released.
  WorkerPool::Shared().WaitIdle();
  MainThread::Drain();
  RunTeardown(Teardown::Loaded);
  RunTeardown(Teardown::Made);
  LoopState& l = L();
  l.startQueue.clear();
  for (int list = 0; list < 3; ++list) LoopAccess::Compact(list);
  Time::s_ = {};
  Application::ResetQuit();
}

}  // namespace engine
