#pragma once
// A small configuration fetch for scripts, through WWW2Files' shared text handlers.
#include <functional>
#include <string>

class ZERO {
 public:
  ZERO() = delete;

  // Replaces WWW2Files' handlers with these and GETs `zeroConfigPath` with `timeout` seconds;
  // must not overlap the update check, which uses the same handlers.
  static void Search(const std::string& zeroConfigPath, std::function<void(std::string)> onSuccess,
                     std::function<void(std::string)> onFailed, int timeout);
};
