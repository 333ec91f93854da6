#pragma once
// Where every tween lives. The records of the running tweens lie in one array in the order the
// tweens were made, which the frame's pass walks; a new tween waits in a second list until the
// next pass takes it in, so the array never moves while callbacks run (they may make tweens),
// and a record found through a handle stays where it is until that pass. A handle finds its
// record through a slot table: each slot keeps where the record is and a generation that
// changes when the record goes, so a stale handle finds nothing.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/anim/detail/tween_record.h"

namespace engine {

class TweenStore {
 public:
  static TweenStore& Get() {
    static TweenStore store;
    return store;
  }

  // The tween of `record` and `cold`, lasting `duration` seconds (none when not a positive
  // number), stepped from the next pass on.
  Tween Add(TweenRecord record, TweenCold cold, float duration);
  // The record of a handle, killed or not, until the pass after its death removes it.
  TweenRecord* Find(const Tween& handle);
  Tween HandleOf(const TweenRecord& record) const;
  // What a tween has apart from its record, until the pass after its death. It moves when
  // tweens are added, so nobody holds it across code that may add one.
  TweenCold& ColdOf(const TweenRecord& record) { return slots_[record.slot].cold; }

  // The pass's records, the waiting ones taken in at the end.
  std::vector<TweenRecord>& TakeInWaiting();
  // Removes the killed records, keeping the order of the others.
  void RemoveKilled();
  // Counts a record just killed, so a pass that killed none skips the removal.
  void NoteKilled() { ++killed_; }

  // Whether every plain record's `resolved` is what resolving its target would give now.
  bool TargetsCurrent() const { return resolvedAt_ == Object::releaseCount(); }
  // Every plain record's `resolved` was right when Object::releaseCount() read `count`.
  void MarkTargetsResolved(std::uint64_t count) { resolvedAt_ = count; }

  template <class F>
  void ForEach(F visit) {
    for (TweenRecord& r : records_) visit(r);
    for (TweenRecord& r : waiting_) visit(r);
  }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;
    bool waiting = false;
    TweenCold cold;
  };

  void FreeSlot(std::uint32_t slot);

  std::vector<TweenRecord> records_;
  // A deque keeps its elements where they are as it grows.
  std::deque<TweenRecord> waiting_;
  std::vector<Slot> slots_ = std::vector<Slot>(1);  // slot 0 is no tween's
  std::vector<std::uint32_t> free_;
  std::size_t killed_ = 0;
  std::uint64_t resolvedAt_ = ~std::uint64_t{0};
  int hook_ = 0;
};

inline TweenCold& ColdOf(const TweenRecord& record) { return TweenStore::Get().ColdOf(record); }

}  // namespace engine
