#include "engine/lua/api_dump.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/lua/class_info.h"

namespace engine::lua {
namespace {

const char* KindText(MemberKind kind) {
  switch (kind) {
    case MemberKind::Method: return "method";
    case MemberKind::Property: return "property";
    case MemberKind::ReadOnlyProperty: return "read-only property";
    case MemberKind::Static: return "static";
    case MemberKind::StaticProperty: return "static property";
    case MemberKind::Constructor: return "constructor";
    case MemberKind::Enum: return "enum";
  }
  return "";
}

std::string Usage(const ClassInfo& cls, const MemberDoc& m) {
  switch (m.kind) {
    case MemberKind::Method: return fmt::format("obj:{}{}", m.name, m.detail);
    case MemberKind::Static:
    case MemberKind::Constructor: return fmt::format("{}.{}{}", cls.name, m.name, m.detail);
    case MemberKind::StaticProperty:
    case MemberKind::Enum: return fmt::format("{}.{}", cls.name, m.name);
    default: return "obj." + m.name;
  }
}

}  // namespace

std::string DumpApi(const ScriptHost& host) {
  std::string out = "# Lua API\n";
  if (!host.isOpen()) return out;
  std::vector<const ClassInfo*> classes;
  for (const auto& cls : HostState::Of(host.state())->classes()) classes.push_back(cls.get());
  std::sort(classes.begin(), classes.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const ClassInfo* cls : classes) {
    out += fmt::format("\n## {}\n", cls->name);
    if (cls->base) out += fmt::format("\nBase: {}\n", cls->base->name);
    out += "\n| member | kind | use | type |\n|---|---|---|---|\n";
    for (const MemberDoc& m : cls->members) {
      bool typed = m.kind == MemberKind::Property || m.kind == MemberKind::ReadOnlyProperty ||
                   m.kind == MemberKind::StaticProperty || m.kind == MemberKind::Enum;
      out += fmt::format("| {} | {} | `{}` | {} |\n", m.name, KindText(m.kind), Usage(*cls, m), typed ? m.detail : "");
    }
  }
  return out;
}

}  // namespace engine::lua
