// quill api: prints the scripts' API reference (markdown) of everything this build binds.
#include <cstdio>

#include "commands.h"
#include "engine/lua/api_dump.h"
#include "engine/lua/registration.h"

namespace {

// Under the title: how the tables below read, for a script writer who meets them first.
constexpr const char* kReading =
    "\nEvery class scripts reach and its members, generated from what the build binds (`quill api`).\n"
    "`obj:Method(...)` is called on an object, `Class.Static(...)` on the class; a class has the\n"
    "members of its Base too. A type ending in `?` may be nil, and such arguments at the end may be\n"
    "left out; `type` is a class, given as its table (`engine.Text`) or its name (`'engine.Text'`, or\n"
    "`'Text'` when only one class has that short name); `{T}` is a sequence, `{[string] = T}` a table\n"
    "by name; `-> a, b` are the results. docs/guide.md shows the common ones at work.\n";

}  // namespace

int ApiCommand(const Arguments& args) {
  if (!args.empty()) {
    std::fputs("quill api: takes no arguments\n", stderr);
    return 2;
  }
  engine::ScriptHost host;
  engine::lua::BindClasses(host);
  std::string reference = engine::lua::DumpApi(host);
  reference.insert(reference.find('\n') + 1, kReading);
  std::fwrite(reference.data(), 1, reference.size(), stdout);
  return 0;
}
