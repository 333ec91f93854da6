#pragma once
// A wait for an asset that a callback delivers later: a routine awaits `Wait()` and resumes in
// the frame after SetObject.
//
//   auto wait = std::make_shared<Quill::WaitForResourceLoad<engine::Sprite>>();
//   Quill::ResourceManager::LoadSpriteAsync(path, [wait](engine::Sprite* s) { wait->SetObject(s); });
//   auto done = wait->Wait();
//   co_await done;
#include <memory>

#include "engine/asset/asset.h"
#include "engine/loop/routine.h"
#include "engine/object/ref.h"

namespace Quill {

template <class T>
class WaitForResourceLoad : public std::enable_shared_from_this<WaitForResourceLoad<T>> {
 public:
  WaitForResourceLoad() = default;
  explicit WaitForResourceLoad(T* obj) { SetObject(obj); }

  void SetObject(T* obj) {
    obj_ = obj;
    done_ = true;
  }
  // Any asset: one of another class completes the wait with nothing.
  void SetObject(engine::Object* obj) requires(!std::is_same_v<T, engine::Object>) {
    SetObject(dynamic_cast<T*>(obj));
  }
  // Null once the object is destroyed.
  T* Obj() const { return obj_.get(); }
  bool IsDone() const { return done_; }
  // The wait keeps this object alive while a routine waits on it.
  engine::BasicWait<engine::WaitKind::Condition> Wait() {
    return engine::WaitUntil([self = this->shared_from_this()] { return self->IsDone(); });
  }

 private:
  engine::Ref<T> obj_;
  bool done_ = false;
};

}  // namespace Quill
