#pragma once
// The base of everything the engine owns: scene objects, components and assets.
//
// Each live object holds one slot of a process-wide table; a weak handle is the slot index
// plus the slot's generation, so a handle to a destroyed object resolves to nothing however
// the memory was reused.
#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never a live slot
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // True once destruction has begun. Handles keep resolving while the object tears down (its
  // own OnDestroy may still use them) and read empty once it is gone.
  bool destroyed() const { return destroying_ || !id_; }

  // At the end of the frame while the loop runs, at once otherwise.
  static void Destroy(Object* object);
  static void DestroyImmediate(Object* object);

  // The live object behind a handle, or null.
  static Object* Resolve(ObjectId id);
  // How many handles have been released so far. A pointer resolved from a handle stays what
  // `Resolve` would give while this number has not changed, so a hot path may keep it.
  static std::uint64_t releaseCount() { return releaseCount_; }

 protected:
  explicit Object(std::string name = {});
  // Tears down and frees the object. The default only empties the handles: the memory of a
  // plain object (an asset) belongs to whoever made it.
  virtual void OnDestroyImmediate() { ReleaseHandle(); }
  // A component that cannot go on its own (a transform) logs why and returns true.
  virtual bool RefusesDestroy() const { return false; }
  void ReleaseHandle();

 private:
  ObjectId id_;
  int instanceId_;
  std::string name_;
  bool destroying_ = false;
  bool pendingDestroy_ = false;
  static inline std::uint64_t releaseCount_ = 0;
  friend class DestroyQueue;
  friend class GameObject;  // tears down its components and children in place
};

// The objects whose `Destroy` waits for the end of the frame.
class DestroyQueue {
 public:
  static void Add(Object* object);
  // Destroys everything queued, including what the destructions queue in turn.
  static void Flush();
};

}  // namespace engine
