#pragma once
// The host's pools with a Lua table as the element, for scripts that make and drop many short-
// lived tables: `ObjectPool` with the two optional actions, and the shared `ListPool` (lists come
// back empty) and `Pool`. Elements are made in the process's Lua environment; once that closes,
// the pool makes fresh tables.
#include <memory>
#include <unordered_map>

#include "core/pool/object_pool.h"
#include "engine/lua/callback.h"

class TablePool {
 public:
  using Action = engine::lua::Callback<void(engine::lua::LuaRef)>;

  explicit TablePool(Action actionOnGet = {}, Action actionOnRelease = {}, bool emptyOnRelease = false);

  // A released table, or a new one; nil when there is no Lua environment.
  engine::lua::LuaRef Get();
  // Takes a table back; one the pool did not give out, or gave back already, is refused with the
  // pool's logged error.
  void Release(const engine::lua::LuaRef& table);

  int CountAll() const { return state_->pool.CountAll(); }
  int CountActive() const { return state_->pool.CountActive(); }
  int CountInactive() const { return state_->pool.CountInactive(); }

 private:
  struct Element {
    engine::lua::LuaRef table;
    const void* key = nullptr;  // the table's identity while it lives
  };
  struct State {
    State(Action actionOnGet, Action actionOnRelease, bool emptyOnRelease);
    // The element that gives out a table; the pool's actions keep it up to date.
    std::unordered_map<const void*, Element*> byTable;
    ObjectPool<Element> pool;
  };
  // Copies share the pool: a script's handle is a copy.
  std::shared_ptr<State> state_;
};
