#include "engine/loop/routine.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/loop/detail/routine_memory.h"
#include "engine/object/game_object.h"

namespace engine {
namespace {

// What the loop reads of a routine every frame, kept in one list in start order so that a pass
// over thousands of them reads memory in sequence; a routine's own state is read only when its
// turn comes and its wait is not a frame step.
struct Turn {
  std::shared_ptr<RoutineState> state;
  FrameStep step = nullptr;  // the turn of a FrameSteps wait
  void* context = nullptr;
  void* subject = nullptr;
  ObjectId owner;
  int frame = 0;  // frame (or fixed step) in which it suspended
  WaitKind wait = WaitKind::None;
  bool finished = false;
};

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

std::vector<Turn>& All() {
  static auto* all = new std::vector<Turn>();
  return *all;
}

// The turn of a state still in the list; null once the list has dropped it.
Turn* TurnOf(const RoutineState& s) {
  auto& all = All();
  return s.slot < all.size() ? &all[s.slot] : nullptr;
}

// The slot whose frame step is running: a Stop of its routine is taken once the step is over.
std::size_t stepping = kNoSlot;
bool stoppedInStep = false;

// Resumes a routine whose turn is `t` (its turn in the list, or null while it has none).
void ResumeNow(RoutineState& s, Turn* t) {
  if (t) t->wait = WaitKind::None;
  s.condition = {};
  s.running = true;
  s.leaf.resume();
  s.running = false;
  if (s.stopRequested) Routines::Stop(s);
}

// A frame's turn of a FrameSteps wait; the routine itself resumes only once the step is over.
// The list may grow during the step (a step may start routines), so the turn is found again.
void TakeStep(std::size_t slot) {
  Turn& t = All()[slot];
  stepping = slot;
  stoppedInStep = false;
  bool again = t.step(t.context, t.subject);
  stepping = kNoSlot;
  Turn& after = All()[slot];
  if (stoppedInStep) {
    Routines::Stop(*after.state);
  } else if (again) {
    after.frame = Time::frameCount();
  } else {
    ResumeNow(*after.state, &after);
  }
}

// The list is read in sequence; what a turn reads beyond it is fetched a few turns ahead: the
// step's subject, or the state and then the frame to resume.
// Inlined: g++ takes a separate function that only prefetches for one without effect, and
// drops its calls.
[[gnu::always_inline]] inline void Prefetch(const std::vector<Turn>& all, std::size_t i, std::size_t n) {
  constexpr std::size_t kAhead = 8, kFrameAhead = 4;
  if (i + kAhead < n) {
    const Turn& t = all[i + kAhead];
    if (t.wait == WaitKind::FrameSteps) {
      __builtin_prefetch(t.subject);
    } else {
      __builtin_prefetch(t.state.get());
    }
  }
  if (i + kFrameAhead < n) {
    const Turn& t = all[i + kFrameAhead];
    if (t.wait != WaitKind::FrameSteps && t.state->leaf) {
      // Resuming writes to the frame, whose awaiter lies past its first line.
      auto* frame = static_cast<const char*>(t.state->leaf.address());
      __builtin_prefetch(frame, 1);
      __builtin_prefetch(frame + 64, 1);
    }
  }
}

bool Due(const Turn& t, bool fixed) {
  if (fixed) return t.wait == WaitKind::FixedStep && Time::fixedStepCount() > t.frame;
  if (Time::frameCount() <= t.frame) return false;
  switch (t.wait) {
    case WaitKind::NextFrame:
    case WaitKind::FrameSteps: return true;
    case WaitKind::Seconds: return Time::time() >= t.state->until;
    case WaitKind::RealSeconds: return Time::realtimeSinceStartup() >= t.state->until;
    case WaitKind::Condition: return t.state->condition();
    default: return false;
  }
}

// Routines started together share their owner, so the pass remembers the last owner it
// resolved: while no handle has been released since, the same id resolves the same way.
class OwnerSeen {
 public:
  bool Alive(ObjectId owner) {
    std::uint64_t releases = Object::releaseCount();
    if (owner != id_ || releases != releases_) {
      id_ = owner;
      releases_ = releases;
      alive_ = Object::Resolve(owner) != nullptr;
    }
    return alive_;
  }

 private:
  ObjectId id_;
  std::uint64_t releases_ = 0;
  bool alive_ = false;
};

// Drops the finished turns, keeping the order of the rest and telling each state its new slot.
void Compact(std::vector<Turn>& all) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].finished) {
      all[i].state->slot = kNoSlot;
      continue;
    }
    if (kept != i) all[kept] = std::move(all[i]);
    all[kept].state->slot = kept;
    ++kept;
  }
  all.resize(kept);
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  promise_type& p = self.promise();
  RoutineState* s = p.state;
  if (p.continuation && s && !s->stopRequested) {
    s->leaf = p.continuation;
    if (Turn* t = TurnOf(*s)) t->wait = WaitKind::None;
    return p.continuation;
  }
  if (s && !p.continuation) {
    s->finished = true;
    if (Turn* t = TurnOf(*s)) t->finished = true;
  }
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
  Turn* t = s ? TurnOf(*s) : nullptr;
  if (!t) return;
  t->wait = kind;
  t->frame = kind == WaitKind::FixedStep ? static_cast<int>(Time::fixedStepCount()) : Time::frameCount();
  s->condition = std::move(condition);
  if (kind == WaitKind::Seconds) s->until = Time::time() + amount;
  if (kind == WaitKind::RealSeconds) s->until = Time::realtimeSinceStartup() + amount;
}

void detail::SetSteps(RoutineState* s, FrameStep step, void* context, void* subject) {
  SetWait(s, WaitKind::FrameSteps, 0, {});
  if (Turn* t = s ? TurnOf(*s) : nullptr) {
    t->step = step;
    t->context = context;
    t->subject = subject;
  }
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
  state->slot = All().size();
  All().push_back(Turn{.state = state, .owner = owner->id()});
  owner->AdoptRoutine(state);
  ResumeNow(*state, &All().back());
  return RoutineHandle(state);
}

void Routines::Stop(RoutineState& s) {
  if (s.running) {
    s.stopRequested = true;
    return;
  }
  if (stepping != kNoSlot && stepping == s.slot) {
    stoppedInStep = true;
    return;
  }
  s.finished = true;
  if (Turn* t = TurnOf(s)) t->finished = true;
  s.condition = {};
  if (s.top) std::exchange(s.top, {}).destroy();
  s.leaf = {};
}

void Routines::Resume(bool fixed) {
  auto& all = All();
  bool anyFinished = false;
  OwnerSeen owners;
  // Routines started while resuming are appended; they already ran up to their first wait.
  // A turn can move while a routine runs (the list grows), so it is read by index.
  for (std::size_t i = 0, n = all.size(); i < n; ++i) {
    Prefetch(all, i, n);
    Turn& t = all[i];
    if (!t.finished && Due(t, fixed)) {
      if (!owners.Alive(t.owner)) {
        Stop(*t.state);
      } else if (t.wait == WaitKind::FrameSteps) {
        TakeStep(i);
      } else {
        ResumeNow(*t.state, &t);  // the list owns the state until the pass ends
      }
    }
    anyFinished |= all[i].finished;
  }
  if (anyFinished) Compact(all);
}

std::size_t Routines::count() { return All().size(); }

void Routines::Clear() {
  auto all = std::move(All());
  All().clear();
  for (Turn& t : all) {
    t.state->slot = kNoSlot;
    Stop(*t.state);
  }
}

}  // namespace engine
