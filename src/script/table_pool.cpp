#include "script/table_pool.h"

#include "engine/log/log.h"
#include "script/lua_dock.h"

namespace {

// Removes every key, so that a list comes back as an empty table.
void Empty(const engine::lua::LuaRef& table) {
  lua_State* L = table.state();
  if (!L || table.type() != LUA_TTABLE) return;
  table.Push(L);
  lua_pushnil(L);
  while (lua_next(L, -2)) {  // table, key, value
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, -4);  // clearing a present key during the walk is allowed
  }
  lua_pop(L, 1);
}

}  // namespace

TablePool::State::State(Action actionOnGet, Action actionOnRelease, bool emptyOnRelease)
    : pool(
          // The actions see the element's table; a table of a closed environment is made again.
          [this, actionOnGet](Element& element) {
            if (!element.table) {
              engine::ScriptHost* host = LuaDock::Ins().Lua();
              if (!host || !host->isOpen()) return;
              byTable.erase(element.key);
              element.table = host->NewTable();
              element.key = element.table.address();
              byTable[element.key] = &element;
            }
            if (actionOnGet) actionOnGet(element.table);
          },
          [actionOnRelease, emptyOnRelease](Element& element) {
            if (actionOnRelease) actionOnRelease(element.table);
            if (emptyOnRelease) Empty(element.table);
          }) {}

TablePool::TablePool(Action actionOnGet, Action actionOnRelease, bool emptyOnRelease)
    : state_(std::make_shared<State>(std::move(actionOnGet), std::move(actionOnRelease), emptyOnRelease)) {}

engine::lua::LuaRef TablePool::Get() { return state_->pool.Get()->table; }

void TablePool::Release(const engine::lua::LuaRef& table) {
  auto it = table ? state_->byTable.find(table.address()) : state_->byTable.end();
  Element* element = it != state_->byTable.end() && it->second->table ? it->second : nullptr;
  state_->pool.Release(element);
}
