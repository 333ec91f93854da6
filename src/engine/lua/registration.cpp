/*
 * Keeps the program-wide list of script classes and binds them into a host. AddScriptClass and
 * RemoveScriptClass edit the list; BindClasses binds what a host still lacks, bases first, then
 * applies the extensions.
 */
#include "engine/lua/registration.h"

#include <algorithm>
#include <vector>

#include "engine/log/log.h"
#include "engine/lua/extension.h"

namespace engine::lua {
namespace {

// Classes register while the program starts, from every file that defines one.
std::vector<ScriptClass>& Classes() {
  // Not destroyed at exit, so a static Registration can still remove its class then, in whatever
  // order statics end.
  static auto* classes = new std::vector<ScriptClass>();
  return *classes;
}

}  // namespace

void AddScriptClass(ScriptClass script) {
  auto& classes = Classes();
  auto same = std::find_if(classes.begin(), classes.end(), [&](const ScriptClass& c) { return c.type == script.type; });
  if (same != classes.end()) {
    *same = std::move(script);
  } else {
    classes.push_back(std::move(script));
  }
}

void RemoveScriptClass(std::type_index type) {
  std::erase_if(Classes(), [&](const ScriptClass& c) { return c.type == type; });
}

void BindClasses(ScriptHost& host) {
  if (!host.isOpen()) return;
  const HostState* state = HostState::Of(host.state());
  // Points into the list itself, so no class may be added or removed while binding runs.
  std::vector<const ScriptClass*> waiting;
  for (const ScriptClass& c : Classes())
    if (!state->FindClass(c.type)) waiting.push_back(&c);
  // By name, so that every host binds in the same order whatever order the program started in.
  std::sort(waiting.begin(), waiting.end(), [](auto* a, auto* b) { return a->name < b->name; });
  // Repeats until a pass binds nothing. If A derives from B and B from C, the first pass binds C,
  // the second B, the third A. What remains has a base that is not bound.
  for (bool bound = true; bound && !waiting.empty();) {
    bound = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
      const ScriptClass* c = *it;
      if (c->base != typeid(void) && !state->FindClass(c->base)) {
        ++it;
        continue;
      }
      c->bind(host);
      it = waiting.erase(it);
      bound = true;
    }
  }
  for (const ScriptClass* c : waiting) Debug::LogError("Script class '" + c->name + "' is not bound: its base class is not registered.");
  ApplyExtensions(host);
}

}  // namespace engine::lua
