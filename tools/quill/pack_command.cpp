// quill pack SRC OUT [--prefix TEXT] [--head TEXT]: builds OUT/package from the plain files
// of SRC (see src/resources/pack/pack.h).
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "resources/pack/pack.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quill pack: %s\n", message.c_str());
  return 2;
}

}  // namespace

int PackCommand(const Arguments& args) {
  std::string error;
  auto options = ParseOptions(args, {"prefix", "head"}, {}, error);
  if (!options) return Fail(error);
  if (options->positional.size() != 2) return Fail("give a source folder and an output folder");
  Quill::Pack::PackOptions pack;
  pack.prefix = options->Value("prefix", "");
  if (options->Has("head")) {
    if (pack.prefix.empty()) return Fail("--head needs --prefix");
    pack.head = options->Value("head", "");
  }
  auto result = Quill::Pack::BuildPackage(options->positional[0], options->positional[1], pack, error);
  if (!result) return Fail(error);
  std::size_t assets = 0;
  for (const auto& bundle : result->bundles) assets += bundle.assets.size();
  std::printf("quill pack: %zu bundles, %zu assets in %s/package\n", result->bundles.size(), assets,
              options->positional[1].c_str());
  return 0;
}
