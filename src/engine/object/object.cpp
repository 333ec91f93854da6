#include "engine/object/object.h"

#include <vector>

#include "engine/app/application.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
  std::vector<std::uint32_t> free;
  int nextInstanceId = 1;
};

// The world outlives every other static: objects still alive at exit are never torn down
// against tables already gone (PlayerLoop::Reset is the orderly way to end them).
Table& T() {
  static Table* table = new Table();
  return *table;
}

ObjectId Acquire(Object* object) {
  Table& t = T();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].object = object;
  return {index, t.slots[index].generation};
}

void ReleaseSlot(ObjectId id) {
  Table& t = T();
  Slot& slot = t.slots[id.index];
  slot.object = nullptr;
  ++slot.generation;
  t.free.push_back(id.index);
}

std::vector<ObjectId>& Pending() {
  static auto* pending = new std::vector<ObjectId>();
  return *pending;
}

}  // namespace

Object::Object(std::string name) : id_(Acquire(this)), instanceId_(T().nextInstanceId++), name_(std::move(name)) {}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
  if (!id_) return;
  ReleaseSlot(id_);
  id_ = {};
  ++releaseCount_;
}

Object* Object::Resolve(ObjectId id) {
  const Table& t = T();
  if (!id || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

void Object::Destroy(Object* object) {
  if (!object || object->destroyed()) return;
  if (Application::isPlaying()) {
    DestroyQueue::Add(object);
  } else {
    DestroyImmediate(object);
  }
}

void Object::DestroyImmediate(Object* object) {
  if (!object || object->destroyed() || object->RefusesDestroy()) return;
  object->destroying_ = true;
  object->OnDestroyImmediate();
}

void DestroyQueue::Add(Object* object) {
  if (object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  Pending().push_back(object->id());
}

void DestroyQueue::Flush() {
  // A destruction may free objects queued after it (children, components), so the queue holds
  // handles that are resolved again just before use.
  std::vector<ObjectId> ids;
  while (!Pending().empty()) {
    ids.swap(Pending());
    Pending().clear();
    for (ObjectId id : ids) Object::DestroyImmediate(Object::Resolve(id));
    ids.clear();
  }
}

}  // namespace engine
