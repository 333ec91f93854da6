// Runs every sample of docs/guide.md: the shell lines in order, with the Lua samples written into
// the game as the files their first line names, and the JSON samples as the files their fence
// names ("```json assets/prefabs/hud.prefab"), before it is packed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// `language` is all that follows the three backticks, so for a JSON sample it holds the file name
// too, as in "json assets/prefabs/hud.prefab".
struct Block {
  std::string language;
  std::string text;
};

// One pass over the lines: a line starting with three backticks opens a block or closes the open
// one, and text outside blocks is dropped. A block still open at the end is kept.
std::vector<Block> FencedBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string line;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
      } else {
        blocks.push_back({line.substr(3), ""});
        // The pointer stays valid because nothing is added to the vector until this block is
        // closed.
        open = &blocks.back();
      }
    } else if (open) {
      open->text += line + "\n";
    }
  }
  return blocks;
}

// Runs `quill ...` in `dir`: the program takes paths relative to where it is started.
quill::test::ProcessResult RunIn(const fs::path& dir, const std::string& commandLine) {
  // Words are split at white space and quotes mean nothing here, so the guide's commands can't
  // have arguments with spaces.
  std::istringstream words(commandLine);
  std::string program, word;
  words >> program;
  EXPECT_EQ(program, "quill") << commandLine;
  std::vector<std::string> args;
  while (words >> word) args.push_back(word);
  // The current folder belongs to the whole test process and the child inherits it, so it is
  // changed for the run and then put back.
  fs::path before = fs::current_path();
  fs::current_path(dir);
  auto result = quill::test::RunProcess(QUILL_BINARY, args, 60);
  fs::current_path(before);
  return result;
}

TEST(GuideSamples, EverySampleRunsAsTheGuideSays) {
  std::ifstream in(QUILL_GUIDE);
  std::stringstream guide;
  guide << in.rdbuf();
  std::vector<Block> blocks = FencedBlocks(guide.str());
  std::vector<std::string> commands;
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const Block& block : blocks) {
    if (block.language == "sh") {
      std::istringstream lines(block.text);
      for (std::string line; std::getline(lines, line);)
        if (!line.empty()) commands.push_back(line);
    } else if (block.language == "lua") {
      ASSERT_EQ(block.text.rfind("-- lua/", 0), 0u) << "a Lua sample names its file first:\n" << block.text;
      // Skips the leading "-- " and stops at the line's end: "-- lua/APP.lua" gives "lua/APP.lua".
      // The 3 is taken off because find counts from the start of the text.
      std::string path = block.text.substr(3, block.text.find('\n') - 3);
      scripts.emplace_back(path, block.text);
    } else if (block.language.rfind("json ", 0) == 0) {
      // The space matters: a plain "json" fence names no file and is passed over.
      scripts.emplace_back(block.language.substr(5), block.text);
    }
  }
  // These counts catch samples that are silently lost. A shell line added to the guide needs a new
  // number here.
  ASSERT_EQ(commands.size(), 4u);
  ASSERT_GE(scripts.size(), 11u);

  quill::test::TempDir root;
  std::string output;
  for (const std::string& command : commands) {
    // The samples go in right before packing, once the commands above have run, and replace files
    // of the same name.
    if (command.rfind("quill pack", 0) == 0)
      for (const auto& [path, text] : scripts) root.Write("mygame/" + path, text);
    auto result = RunIn(root.path(), command);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
    // Each command overwrites this, so the checks below see just the output of the last one.
    output = result.output;
  }
  for (const char* line : {"[guide] APP required", "[guide] text: Hello from the starter game. (same asset: true)",
                           "[guide] badge: 16 x 16", "[guide] vector: 2 3 4", "[guide] Spinner awake",
                           "[guide] spinner updated 3 times", "[guide] the routine has waited",
                           "[guide] a timer of 0.25 s", "[guide] a quarter of a second has passed",
                           "[guide] language: multi_language", "[guide] title: 16 x 16", "[guide] Score: 10",
                           "[guide] a tween of 0.25 s", "[guide] the title has arrived", "[guide] the click plays: true",
                           "[guide] the scene \"guide\" is loaded: true", "Scene loaded: guide",
                           "screenshot: shot.png"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  // A missing or short file leaves zeros in `signature`, so the comparison fails for it as well.
  std::ifstream shot(root.path() / "shot.png", std::ios::binary);
  std::string signature(8, '\0');
  shot.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n") << "the screenshot of the guide's last run";
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
  EXPECT_EQ(output.find("[warn]"), std::string::npos) << output;
}

}  // namespace
