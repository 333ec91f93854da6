#pragma once
// Type names as scripts and log lines show them: "Quill.ResourceManager", not the C++ spelling.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// The namespaced name with "." between the parts.
template <class T>
const std::string& FullTypeName() {
  static const std::string name = [] {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
    std::string cpp = status == 0 && demangled ? demangled.get() : typeid(T).name();
    std::string dotted;
    for (std::size_t i = 0; i < cpp.size(); ++i) {
      if (cpp.compare(i, 2, "::") == 0) {
        dotted += '.';
        ++i;
      } else {
        dotted += cpp[i];
      }
    }
    return dotted;
  }();
  return name;
}

// The name without its namespaces.
template <class T>
std::string ShortTypeName() {
  std::string full = FullTypeName<T>();
  std::size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace engine
