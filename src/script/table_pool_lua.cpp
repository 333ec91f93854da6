// ObjectPool, ListPool and Pool as scripts see them: pools of Lua tables. ObjectPool is made with
// its two optional actions; ListPool and Pool are shared by the whole process.
#include "engine/lua/bind.h"
#include "script/table_pool.h"

namespace {

using engine::lua::LuaRef;

struct ListPoolClass {};
struct PoolClass {};

TablePool& SharedLists() {
  static TablePool pool({}, {}, true);
  return pool;
}
TablePool& SharedTables() {
  static TablePool pool;
  return pool;
}

const engine::lua::Registration<TablePool> objectPool("ObjectPool", [](engine::lua::ClassBuilder<TablePool>& cls) {
  cls.Static("New", [](std::optional<TablePool::Action> actionOnGet, std::optional<TablePool::Action> actionOnRelease) {
        return TablePool(actionOnGet.value_or(TablePool::Action()), actionOnRelease.value_or(TablePool::Action()));
      })
      .Method("Get", &TablePool::Get)
      .Method("Release", &TablePool::Release)
      .Property("CountAll", &TablePool::CountAll)
      .Property("CountActive", &TablePool::CountActive)
      .Property("CountInactive", &TablePool::CountInactive);
});

const engine::lua::Registration<ListPoolClass> listPool("ListPool", [](engine::lua::ClassBuilder<ListPoolClass>& cls) {
  cls.Static("Get", [] { return SharedLists().Get(); }).Static("Release", [](LuaRef list) { SharedLists().Release(list); });
});

const engine::lua::Registration<PoolClass> pool("Pool", [](engine::lua::ClassBuilder<PoolClass>& cls) {
  cls.Static("Get", [] { return SharedTables().Get(); }).Static("Release", [](LuaRef element) { SharedTables().Release(element); });
});

}  // namespace
