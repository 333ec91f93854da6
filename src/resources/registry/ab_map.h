#pragma once
// The package's bundle name map ("abcast.json") and the held-bundle list ("JsonData/holdab.json").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ABMap {
  // Text whose UTF-8 bytes precede the bundle data in every package bundle file.
  std::string headInfo;
  // Bundle names as the game knows them, and at the same positions their file names.
  std::vector<std::string> origin;
  std::vector<std::string> now;

  bool empty() const { return headInfo.empty() && origin.empty() && now.empty(); }
  // The file name of `bundle`; nothing when the map does not list it.
  std::optional<std::string> FileName(std::string_view bundle) const;

  // Nothing, with the reason in `error`, for text that is not such a JSON object.
  static std::optional<ABMap> Parse(std::string_view json, std::string& error);
  std::string ToJson() const;
};
