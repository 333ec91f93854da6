// quill pack SRC OUT [--prefix TEXT] [--head TEXT] [--since OLD_CONTENT] [--sign KEY]: builds
// OUT/package and the content tree OUT/content from the plain files of SRC (see
// src/resources/pack/pack.h), with progress on long packs and a summary, against an older
// content tree when --since names one, signed when --sign names a key.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "core/version/version.h"
#include "options.h"
#include "pack_sign.h"
#include "resources/pack/content_tree.h"
#include "resources/pack/pack.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quill pack: %s\n", message.c_str());
  return 2;
}

// A pack of this many bundles or more reports every tenth of the way.
constexpr std::size_t kLongPack = 20;

// A version that does not read whole would ship as written in the package and as its partial
// reading in the content tree, and be warned about only when the game boots. Empty when the
// version reads whole or is missing (the pack itself names a missing one).
std::string VersionProblem(const std::filesystem::path& src) {
  const std::filesystem::path file = src / "version.txt";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "";
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  const auto first = text.find_first_not_of(" \t\r\n");
  text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (Version::ReadsWhole(text)) return "";
  return "'" + file.string() + "' holds '" + text + "', not a version of four whole numbers such as 1.0.0.1";
}

}  // namespace

int PackCommand(const Arguments& args) {
  std::string error;
  auto options = ParseOptions(args, {"prefix", "head", "since", "sign"}, {}, error);
  if (!options) return Fail(error);
  if (options->positional.size() != 2) return Fail("give a source folder and an output folder");
  Quill::Pack::PackOptions pack;
  pack.prefix = options->Value("prefix", "");
  if (options->Has("head")) {
    if (pack.prefix.empty()) return Fail("--head needs --prefix");
    pack.head = options->Value("head", "");
  }
  if (options->Has("sign") && !(pack.signer = ReadSigningKey(options->Value("sign", ""), error))) return Fail(error);
  pack.progress = [step = std::size_t{0}](std::size_t done, std::size_t total) mutable {
    if (total < kLongPack) return;
    const std::size_t tenth = done * 10 / total;
    if (tenth == step && done != total) return;
    step = tenth;
    std::printf("quill pack: %zu/%zu bundles written\n", done, total);
    std::fflush(stdout);
  };
  // Read first: the older tree may be the one this pack replaces.
  std::optional<SRCMain> older;
  if (options->Has("since") && !(older = Quill::Pack::ReadTreeManifest(options->Value("since", ""), error)))
    return Fail(error);
  if (std::string problem = VersionProblem(options->positional[0]); !problem.empty()) return Fail(problem);
  auto result = Quill::Pack::BuildPackage(options->positional[0], options->positional[1], pack, error);
  if (!result) return Fail(error);
  std::size_t assets = 0;
  for (const auto& bundle : result->bundles) assets += bundle.assets.size();
  const std::string& out = options->positional[1];
  std::printf("quill pack: %zu bundles, %zu assets in %s/package\n", result->bundles.size(), assets, out.c_str());
  std::printf("quill pack: content tree %s/content: %zu files, %llu bytes as served (version %s)\n", out.c_str(),
              result->content.entries.size() + result->content.extras.size(),
              static_cast<unsigned long long>(result->contentBytes), result->content.version.ToString().c_str());
  if (pack.signer) std::printf("quill pack: signed %s/content/src.json; the package ships src.pub\n", out.c_str());
  for (const std::string& skipped : result->skipped) std::printf("quill pack: skipped %s\n", skipped.c_str());
  // A package without the module the host starts with packs fine and fails only when run.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(options->positional[0]) / "lua" / "APP.lua", ec))
    std::printf("quill pack: there is no lua/APP.lua, the module quill run starts the game with (names are case-sensitive)\n");
  if (older) {
    const Quill::Pack::TreeChange change = Quill::Pack::CompareTrees(*older, result->content);
    std::printf("quill pack: against %s: %zu changed files, %llu bytes to fetch\n", options->Value("since", "").c_str(),
                change.files, static_cast<unsigned long long>(change.bytes));
  }
  return 0;
}
