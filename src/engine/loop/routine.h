#pragma once
// Routines that wait and resume: C++20 coroutines started on a behaviour and resumed by the
// player loop.
//
//   Routine Blink(Image* image) {
//     co_await WaitForSeconds(0.5f);
//     co_await WaitUntil([&] { return request->isDone(); });
//     co_await OtherRoutine();   // runs the inner routine to its end
//   }
//
// With g++ 12, a wait holding a condition is best named before it is awaited
// (`auto ready = WaitUntil(...); co_await ready;`): temporaries with destructors inside a
// co_await expression are not always destroyed once.
//
// A started routine runs at once up to its first wait. Waits for the next frame, for seconds
// and for conditions are checked after Update; fixed-step waits after each FixedUpdate.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object/ref.h"

namespace engine {

class Behaviour;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inside the awaiting one, which resumes when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() & noexcept { return {handle_}; }
  Awaiter operator co_await() && noexcept { return {handle_}; }

 private:
  Handle handle_;
};

enum class WaitKind : unsigned char { None, NextFrame, Seconds, RealSeconds, Condition, FixedStep, Inner, FrameSteps };

// The turns the loop takes in the place of routines waiting frame steps, once per frame
// instead of resuming them. The loop hands the routines in a row that wait on one step function
// to it at once, each turn with the two words its wait named; the step takes them in order and
// returns how many it took, and in `waitsAgain` whether the last routine it took waits another
// frame (every one before it does). It stops after the first routine that goes on, and after a
// turn that stopped a routine or released a handle (`Routines::changes()` moved), since the
// loop must look at the rest again. `EachTurn` makes one from a step of one turn.
struct StepTurn {
  void* context;
  void* subject;
};
using FrameStep = std::size_t (*)(const StepTurn* turns, std::size_t count, bool* waitsAgain) noexcept;

struct Routine::promise_type {
  RoutineState* state = nullptr;
  std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one

  // Frames come from the routines' own pools (routines started together lie together).
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;
  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

// What a suspended routine waits for, and where the loop finds it. States come from a pool in
// start order; what the loop reads of every routine every frame fills the first cache line
// (after the owning pointer's counts).
struct RoutineState {
  Ref<Behaviour> owner;
  int frame = 0;  // frame (or fixed step) in which it suspended
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
  FrameStep step = nullptr;  // the turn of a FrameSteps wait
  void* stepContext = nullptr;
  void* stepSubject = nullptr;
  Routine::Handle leaf;  // the innermost routine, the one to resume

  Routine::Handle top;  // owns the outermost frame
  double until = 0;     // clock value for the second waits
  std::function<bool()> condition;

  ~RoutineState();
};

// A weak handle to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool isDone() const;
  explicit operator bool() const { return !state_.expired(); }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Records what the running routine waits for.
void SetWait(RoutineState* state, WaitKind kind, double until, std::function<bool()> condition);
void SetSteps(RoutineState* state, FrameStep step, void* context, void* subject);
}  // namespace detail

// The awaitable waits. Each records its wait on the routine's state and suspends.
template <WaitKind K>
struct BasicWait {
  double amount = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::SetWait(h.promise().state, K, amount, std::move(condition));
  }
  void await_resume() const noexcept {}
};

using NextFrame = BasicWait<WaitKind::NextFrame>;
using WaitForFixedUpdate = BasicWait<WaitKind::FixedStep>;
inline BasicWait<WaitKind::Seconds> WaitForSeconds(double seconds) { return {seconds, {}}; }
inline BasicWait<WaitKind::RealSeconds> WaitForSecondsRealtime(double seconds) { return {seconds, {}}; }
inline BasicWait<WaitKind::Condition> WaitUntil(std::function<bool()> condition) {
  return {0, std::move(condition)};
}
inline BasicWait<WaitKind::Condition> WaitWhile(std::function<bool()> condition) {
  return {0, [c = std::move(condition)] { return !c(); }};
}
// Waits frame after frame for as long as the step, which the loop takes once per frame in the
// routine's turn (see FrameStep), says the routine waits again; the routine resumes in the frame
// it says not. For a routine whose every frame is one small piece of work, thousands of them each
// frame: the loop runs the step without entering the routine, reading its state, where the wait
// keeps its two words, and not its frame. `subject`, when given, is the memory the step works
// on, which the loop fetches a few routines ahead; what either points to must live while the
// routine waits.
struct WaitFrameSteps {
  FrameStep step = nullptr;
  void* context = nullptr;
  void* subject = nullptr;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    detail::SetSteps(h.promise().state, step, context, subject);
  }
  void await_resume() const noexcept {}
};

// Waits until anything with an `isDone()` (a web request, a scene load) is done. The caller
// keeps the request alive; a shared pointer is held by the wait itself.
template <class Request>
BasicWait<WaitKind::Condition> WaitForDone(std::shared_ptr<Request> request) {
  return {0, [r = std::move(request)] { return !r || r->isDone(); }};
}

template <class P>
std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<P> parent) noexcept {
  promise_type& inner = child.promise();
  inner.state = parent.promise().state;
  inner.continuation = Routine::Handle::from_address(parent.address());
  detail::SetWait(inner.state, WaitKind::Inner, 0, {});
  inner.state->leaf = child;
  return child;
}

// The scheduler of every started routine, driven by the player loop.
class Routines {
 public:
  static RoutineHandle Start(Behaviour* owner, Routine routine);
  static void Stop(RoutineState& state);
  // Resumes the routines whose wait is over: `fixed` picks the fixed-step waits.
  static void Resume(bool fixed);
  static std::size_t count();
  // Drops every routine at once (a fresh world).
  static void Clear();
  // Moves whenever a routine is stopped or a handle is released.
  static std::uint64_t changes() { return stops_ + Object::releaseCount(); }

 private:
  static inline std::uint64_t stops_ = 0;
};

// A FrameStep from `Step(context, subject)`, one turn that says whether its routine waits again.
template <bool (*Step)(void* context, void* subject) noexcept>
std::size_t EachTurn(const StepTurn* turns, std::size_t count, bool* waitsAgain) noexcept {
  std::uint64_t seen = Routines::changes();
  std::size_t i = 0;
  bool again = true;
  while (i < count) {
    again = Step(turns[i].context, turns[i].subject);
    ++i;
    if (!again || Routines::changes() != seen) break;
  }
  *waitsAgain = again;
  return i;
}

}  // namespace engine
