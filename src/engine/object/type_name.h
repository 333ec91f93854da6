#pragma once
// Type names as scripts and log lines show them: "Quill.ResourceManager", not the C++ spelling.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The namespaced name with "." between the parts.
std::string FullTypeName(const std::type_info& type);
std::string FullTypeName(std::type_index type);

template <class T>
const std::string& FullTypeName() {
  static const std::string name = FullTypeName(typeid(T));
  return name;
}

// The name without its namespaces.
template <class T>
std::string ShortTypeName() {
  const std::string& full = FullTypeName<T>();
  std::size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace engine
