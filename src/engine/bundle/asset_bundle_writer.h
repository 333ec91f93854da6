#pragma once
// Builds a bundle file: named assets, each with a type tag and its payload bytes, in the order
// they were added. Used by `quill pack`, tests and benchmarks.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

class AssetBundleWriter {
 public:
  // False, with a logged error, for an invalid or repeated name, an invalid tag or a payload or
  // bundle past the format's limits; the writer stays as it was.
  bool Add(std::string name, std::string type, std::vector<std::uint8_t> payload);
  bool Add(std::string name, std::string type, std::string_view payload);

  std::size_t count() const { return assets_.size(); }
  // The whole bundle, preceded by `head` (the package's head text, usually empty).
  std::vector<std::uint8_t> ToBytes(std::string_view head = {}) const;
  // Written aside and renamed over `path`, so a failed write never leaves half a bundle.
  bool Write(const std::string& path, std::string_view head = {}) const;

 private:
  struct Pending {
    std::string name;
    std::string type;
    std::vector<std::uint8_t> payload;
  };
  std::vector<Pending> assets_;
  std::unordered_set<std::string> names_;
  std::uint64_t indexSize_ = 0;
};

}  // namespace engine
