/*
 * Moves each tween through its life: Add parks the record in the waiting list and its cold part in
 * a slot, TakeInWaiting appends it to the array the pass walks, and RemoveKilled closes the gaps
 * and frees the slots. Whenever a record moves, its slot's index is rewritten, since handles reach
 * it only through that.
 */
#include "engine/anim/detail/tween_store.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/detail/tween_steps.h"
#include "engine/loop/player_loop.h"

namespace engine {

Tween TweenStore::Add(TweenRecord record, TweenCold cold, float duration) {
  if (hook_ == 0) hook_ = PlayerLoop::AddHook(PlayerLoop::Phase::Poll, &StepTweens);
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].index = static_cast<std::uint32_t>(waiting_.size());
  slots_[slot].waiting = true;
  slots_[slot].cold = std::move(cold);
  record.slot = slot;
  // With 0, Progress reports the end at the first step, before it would divide by the duration.
  record.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  waiting_.push_back(std::move(record));
  return Tween(slot, slots_[slot].generation);
}

TweenRecord* TweenStore::Find(const Tween& handle) {
  if (handle.slot_ == 0 || handle.slot_ >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.slot_];
  if (slot.generation != handle.generation_) return nullptr;
  return slot.waiting ? &waiting_[slot.index] : &records_[slot.index];
}

Tween TweenStore::HandleOf(const TweenRecord& record) const {
  return Tween(record.slot, slots_[record.slot].generation);
}

std::vector<TweenRecord>& TweenStore::TakeInWaiting() {
  for (TweenRecord& r : waiting_) {
    // TargetsCurrent speaks for every plain record, so one joining the array must arrive freshly
    // resolved.
    r.resolved = r.hasTarget ? Object::Resolve(ColdOf(r).target) : nullptr;
    slots_[r.slot].index = static_cast<std::uint32_t>(records_.size());
    slots_[r.slot].waiting = false;
    records_.push_back(std::move(r));
  }
  waiting_.clear();
  return records_;
}

void TweenStore::RemoveKilled() {
  if (killed_ == 0) return;
  killed_ = 0;
  std::size_t kept = 0;
  while (kept < records_.size() && !records_[kept].killed) ++kept;
  // With four records and the second killed, the third moves to index 1, the fourth to 2, and the
  // size becomes 3.
  for (std::size_t i = kept; i < records_.size(); ++i) {
    TweenRecord& r = records_[i];
    if (r.killed) {
      FreeSlot(r.slot);
      continue;
    }
    if (kept != i) records_[kept] = std::move(r);
    slots_[records_[kept].slot].index = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  records_.resize(kept);
}

void TweenStore::FreeSlot(std::uint32_t slot) {
  // Handles still out carry the old generation, so they miss whatever tween takes the slot next.
  ++slots_[slot].generation;
  slots_[slot].cold = {};
  free_.push_back(slot);
}

}  // namespace engine
