/*
 * Renders the classes registered on an open host, then its value types, as Markdown tables.
 * Classes are sorted by name, and each member becomes one row: its kind, how a script would write
 * it, and a type where the signature does not already say it. Member text passes through a rename
 * table built from the full class list first, because a signature may mention a class that is
 * printed later.
 */
#include "engine/lua/api_dump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/lua/class_info.h"
#include "engine/lua/value_types.h"
#include "engine/object/type_name.h"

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

// For methods, statics and constructors `detail` is the signature and follows the name directly;
// for properties and enums it is the type, so it is left out here. A static property `time` of
// `engine.Time` gives `engine.Time.time`, an instance property `x` gives `obj.x`.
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

// How a script writes an operator of a value type.
std::string OperatorUse(const std::string& metamethod) {
  if (metamethod == "__add") return "a + b";
  if (metamethod == "__sub") return "a - b";
  if (metamethod == "__mul") return "a * b";
  if (metamethod == "__div") return "a / s";
  if (metamethod == "__unm") return "-a";
  if (metamethod == "__eq") return "a == b";
  // Every other metamethod name ends here, so a newly documented operator needs its own line
  // above.
  return "tostring(a)";
}

// The doc holds bare names without signatures, hence the literal `(...)`. Only fields and
// constants get a type: a number, and the value type itself.
void AppendValueType(std::string& out, const ValueTypeDoc& doc) {
  out += fmt::format("\n## {}\n\nValue type: a table copied at every crossing.\n", doc.name);
  out += "\n| member | kind | use | type |\n|---|---|---|---|\n";
  auto row = [&](const std::string& name, const char* kind, const std::string& use, const char* type) {
    out += fmt::format("| {} | {} | `{}` | {} |\n", name, kind, use, type);
  };
  for (const auto& f : doc.fields) row(f, "field", "v." + f, "number");
  for (const auto& g : doc.getters) row(g, "read-only property", "v." + g, "");
  for (const auto& m : doc.methods) row(m, "method", "v:" + m + "(...)", "");
  for (const auto& s : doc.statics) row(s, "static", doc.name + "." + s + "(...)", "");
  for (const auto& c : doc.constants) row(c, "static property", doc.name + "." + c, doc.name.c_str());
  for (const auto& o : doc.operators) row(o, "operator", OperatorUse(o), "");
}

// The cast matters: `std::isalnum` is undefined for negative `char` values.
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ')'; }

// Member signatures are spelled with the C++ names of the types; scripts know a bound class by
// its registered name, which replaces every whole occurrence of the C++ one.
class ScriptNames {
 public:
  explicit ScriptNames(const std::vector<const ClassInfo*>& classes) {
    for (const ClassInfo* cls : classes) {
      std::string cpp = FullTypeName(cls->type);
      if (cpp != cls->name) names_.emplace_back(std::move(cpp), cls->name);
    }
    // Longest first, so that "a.b.C" is replaced before a class named "b.C".
    std::sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  }
  std::string In(std::string text) const {
    for (const auto& [cpp, script] : names_) {
      for (std::size_t at = text.find(cpp); at != std::string::npos; at = text.find(cpp, at)) {
        const std::size_t end = at + cpp.size();
        // Skips matches inside a longer name: `b.C` is left alone in `a.b.C` and in `b.Cat`. A `)`
        // after the match is accepted, since it closes a parameter list, so `(b.C)` is still
        // replaced.
        if ((at > 0 && NamePart(text[at - 1])) || (end < text.size() && NamePart(text[end]) && text[end] != ')')) {
          at = end;
          continue;
        }
        text.replace(at, cpp.size(), script);
        // Continues behind the inserted text; otherwise a script name containing the C++ one, say
        // `C` becoming `x.C`, would be found again.
        at += script.size();
      }
    }
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::string>> names_;
};

}  // namespace

std::string DumpApi(const ScriptHost& host) {
  std::string out = "# Lua API\n";
  // A closed host yields the title alone, before its state is touched.
  if (!host.isOpen()) return out;
  std::vector<const ClassInfo*> classes;
  for (const auto& cls : HostState::Of(host.state())->classes()) classes.push_back(cls.get());
  std::sort(classes.begin(), classes.end(), [](auto* a, auto* b) { return a->name < b->name; });
  const ScriptNames names(classes);
  for (const ClassInfo* cls : classes) {
    out += fmt::format("\n## {}\n", cls->name);
    if (cls->base) out += fmt::format("\nBase: {}\n", cls->base->name);
    out += "\n| member | kind | use | type |\n|---|---|---|---|\n";
    for (const MemberDoc& m : cls->members) {
      // The other kinds already show `detail` in the use column, so their type cell stays empty.
      bool typed = m.kind == MemberKind::Property || m.kind == MemberKind::ReadOnlyProperty ||
                   m.kind == MemberKind::StaticProperty || m.kind == MemberKind::Enum;
      out += fmt::format("| {} | {} | `{}` | {} |\n", m.name, KindText(m.kind), names.In(Usage(*cls, m)),
                         typed ? names.In(m.detail) : "");
    }
  }
  for (const ValueTypeDoc& doc : DescribeValueTypes(host.state())) AppendValueType(out, doc);
  return out;
}

}  // namespace engine::lua
