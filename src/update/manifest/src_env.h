#pragma once
// A resource environment (in memory only): a folder with its version and, once loaded, its
// manifest. The package and local environments belong to the bundle registry; the update check
// makes the remote one.
#include <optional>
#include <string>

#include "core/version/version.h"
#include "update/manifest/src_main.h"

struct SRCEnv {
  std::string folder;
  Version version;
  std::optional<SRCMain> src;
  // The manifest's text exactly as received; kept for the remote environment only.
  std::optional<std::string> srcTxt;
};
