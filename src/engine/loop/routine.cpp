#include "engine/loop/routine.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/loop/detail/routine_memory.h"
#include "engine/object/game_object.h"

namespace engine {
namespace {

std::vector<std::shared_ptr<RoutineState>>& All() {
  static auto* all = new std::vector<std::shared_ptr<RoutineState>>();
  return *all;
}

void ResumeNow(RoutineState& s) {
  s.wait = WaitKind::None;
  s.condition = {};
  s.running = true;
  s.leaf.resume();
  s.running = false;
  if (s.stopRequested) Routines::Stop(s);
}

// States come from a pool in start order and are fetched well ahead; a few routines later,
// once a state has arrived, what its turn reads next: the step's subject, or the frame to resume
// (both its lines: resuming writes to the awaiter past its first).
// Inlined: g++ takes a separate function that only prefetches for one without effect, and
// drops its calls.
[[gnu::always_inline]] inline void Prefetch(const std::vector<std::shared_ptr<RoutineState>>& all, std::size_t i,
                                            std::size_t n) {
  constexpr std::size_t kStateAhead = 8, kNextAhead = 4;
  if (i + kStateAhead < n) __builtin_prefetch(all[i + kStateAhead].get());
  if (i + kNextAhead < n) {
    const RoutineState& s = *all[i + kNextAhead];
    if (s.wait == WaitKind::FrameSteps) {
      __builtin_prefetch(s.stepSubject);
    } else if (s.leaf) {
      auto* frame = static_cast<const char*>(s.leaf.address());
      __builtin_prefetch(frame, 1);
      __builtin_prefetch(frame + 64, 1);
    }
  }
}

bool Due(const RoutineState& s, bool fixed) {
  if (fixed) return s.wait == WaitKind::FixedStep && Time::fixedStepCount() > s.frame;
  if (Time::frameCount() <= s.frame) return false;
  switch (s.wait) {
    case WaitKind::NextFrame:
    case WaitKind::FrameSteps: return true;
    case WaitKind::Seconds: return Time::time() >= s.until;
    case WaitKind::RealSeconds: return Time::realtimeSinceStartup() >= s.until;
    case WaitKind::Condition: return s.condition();
    default: return false;
  }
}

// Routines started together share their owner, so the pass remembers the last owner it
// resolved: while no handle has been released since, the same id resolves the same way.
class OwnerSeen {
 public:
  bool Alive(const Ref<Behaviour>& owner) {
    std::uint64_t releases = Object::releaseCount();
    if (owner.id() != id_ || releases != releases_) {
      id_ = owner.id();
      releases_ = releases;
      alive_ = static_cast<bool>(owner);
    }
    return alive_;
  }

 private:
  ObjectId id_;
  std::uint64_t releases_ = 0;
  bool alive_ = false;
};

// The frame steps of the routines in a row from `i` that wait on the same step, are due and
// have their owner: handed to the step at once, the routines marked running meanwhile so that a
// stop of one waits for the step to end. A routine the step did not reach keeps its turn, taken
// again in this pass. Returns how many the step took, and in `anyFinished` whether one of them
// finished. Frame steps wait frames, never fixed steps: only the frame's pass takes them.
std::size_t TakeSteps(const std::vector<std::shared_ptr<RoutineState>>& all, std::size_t i, std::size_t n,
                      OwnerSeen& owners, bool& anyFinished) {
  constexpr std::size_t kRun = 32;
  StepTurn turns[kRun]{};
  RoutineState* states[kRun];
  const FrameStep step = all[i]->step;
  const int frame = Time::frameCount();
  std::size_t count = 0;
  for (std::size_t j = i; j < n && count < kRun; ++j) {
    if (j > i) Prefetch(all, j, n);
    RoutineState& s = *all[j];
    if (s.finished || s.wait != WaitKind::FrameSteps || s.step != step || s.frame >= frame || !owners.Alive(s.owner))
      break;
    s.running = true;
    states[count] = &s;
    turns[count++] = {s.stepContext, s.stepSubject};
  }
  bool lastWaitsAgain = true;
  std::size_t taken = step(turns, count, &lastWaitsAgain);
  for (std::size_t k = 0; k < count; ++k) {
    RoutineState& s = *states[k];
    s.running = false;
    if (s.stopRequested) {
      Routines::Stop(s);
    } else if (k < taken) {
      if (k + 1 < taken || lastWaitsAgain) {
        s.frame = frame;
      } else {
        ResumeNow(s);
      }
    }
    anyFinished |= s.finished;
  }
  return taken;
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  promise_type& p = self.promise();
  RoutineState* s = p.state;
  if (p.continuation && s && !s->stopRequested) {
    s->leaf = p.continuation;
    s->wait = WaitKind::None;
    return p.continuation;
  }
  if (s && !p.continuation) s->finished = true;
  return std::noop_coroutine();
}

void* Routine::promise_type::operator new(std::size_t size) { return detail::TakeRoutineBlock(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  detail::GiveRoutineBlock(frame, size);
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Debug::LogError("Routine failed with an unknown error");
  }
  if (state) state->stopRequested = true;
}

RoutineState::~RoutineState() {
  if (top) top.destroy();
}

bool RoutineHandle::isDone() const {
  auto s = state_.lock();
  return !s || s->finished;
}

void detail::SetWait(RoutineState* s, WaitKind kind, double amount, std::function<bool()> condition) {
  if (!s) return;
  s->wait = kind;
  s->condition = std::move(condition);
  s->frame = kind == WaitKind::FixedStep ? static_cast<int>(Time::fixedStepCount()) : Time::frameCount();
  if (kind == WaitKind::Seconds) s->until = Time::time() + amount;
  if (kind == WaitKind::RealSeconds) s->until = Time::realtimeSinceStartup() + amount;
}

void detail::SetSteps(RoutineState* s, FrameStep step, void* context, void* subject) {
  if (!s) return;
  SetWait(s, WaitKind::FrameSteps, 0, {});
  s->step = step;
  s->stepContext = context;
  s->stepSubject = subject;
}

RoutineHandle Routines::Start(Behaviour* owner, Routine routine) {
  if (!routine) return {};
  if (!owner || owner->destroyed() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" +
                    (owner ? owner->gameObject()->name() : std::string()) + "' is inactive!");
    return {};
  }
  auto state = std::allocate_shared<RoutineState>(detail::RoutineAllocator<RoutineState>());
  state->top = state->leaf = routine.release();
  state->top.promise().state = state.get();
  state->owner = owner;
  All().push_back(state);
  owner->AdoptRoutine(state);
  ResumeNow(*state);
  return RoutineHandle(state);
}

void Routines::Stop(RoutineState& s) {
  ++stops_;
  if (s.running) {
    s.stopRequested = true;
    return;
  }
  s.finished = true;
  s.condition = {};
  if (s.top) std::exchange(s.top, {}).destroy();
  s.leaf = {};
}

void Routines::Resume(bool fixed) {
  auto& all = All();
  bool anyFinished = false;
  OwnerSeen owners;
  // Routines started while resuming are appended; they already ran up to their first wait.
  for (std::size_t i = 0, n = all.size(); i < n; ++i) {
    Prefetch(all, i, n);
    RoutineState& s = *all[i];
    if (!s.finished && Due(s, fixed)) {
      if (!owners.Alive(s.owner)) {
        Stop(s);
      } else if (s.wait == WaitKind::FrameSteps) {
        i += TakeSteps(all, i, n, owners, anyFinished) - 1;
      } else {
        ResumeNow(s);
      }
    }
    anyFinished |= s.finished;
  }
  if (anyFinished) std::erase_if(all, [](const auto& s) { return s->finished; });
}

std::size_t Routines::count() { return All().size(); }

void Routines::Clear() {
  auto all = std::move(All());
  All().clear();
  for (auto& s : all) Stop(*s);
}

}  // namespace engine
