#pragma once
// The host's folders, derived from the four roots the application is given. Each property is
// computed on every call, so a change of the roots (command line, tests) shows at once.
#include <string>
#include <string_view>

class FernPath {
 public:
  FernPath() = delete;

  static std::string Streaming();
  static std::string Persistent();
  static std::string Src();
  static std::string Resources();
  static std::string Code();
  // Joined by std::filesystem's rule: no separator is doubled after a root ending in "/",
  // and an empty root gives the bare relative name.
  static std::string Download();
  static std::string Cache();
  // Development runs only.
  static std::string LocalLua();

  // Every double backslash, then every remaining single one, becomes "/".
  static std::string Format(std::string_view target);
};
