/*
 * Demangles a C++ type name and replaces each "::" with a dot, so `a::B` becomes `a.B`.
 */
#include "engine/object/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string FullTypeName(const std::type_info& type) { return FullTypeName(std::type_index(type)); }

std::string FullTypeName(std::type_index type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  // If demangling fails, the mangled name is used.
  std::string cpp = status == 0 && demangled ? demangled.get() : type.name();
  std::string dotted;
  for (std::size_t i = 0; i < cpp.size(); ++i) {
    if (cpp.compare(i, 2, "::") == 0) {
      dotted += '.';
      // Skips the second colon.
      ++i;
    } else {
      dotted += cpp[i];
    }
  }
  return dotted;
}

}  // namespace engine
