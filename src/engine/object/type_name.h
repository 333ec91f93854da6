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
std::string FullTypeName() {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at))
    name.replace(at, 2, ".");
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
