#pragma once
// The build-package data a build carries for the script application; the host does not read it.
#include <cstdint>
#include <string>

enum class BuildType { StandaloneWindows, StandaloneLinux, Android, iOS };

struct PKG {
  BuildType type = BuildType::Android;
  std::string name;
  std::string TDID;
  std::string host;
  std::int32_t channel = 0;
};
