// quill new DIR: writes a starter game's source tree that `quill pack` and `quill run` take as
// it is, with the first steps of docs/guide.md in its own README.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "engine/audio/wave_file.h"
#include "options.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quill new: %s\n", message.c_str());
  return 2;
}

// A 16 x 16 amber square.
const std::uint8_t kBadge[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00,
    0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xb0, 0x45, 0xe3, 0x3f, 0x25, 0x98,
    0x61, 0xd4, 0x80, 0x51, 0x03, 0x46, 0x0d, 0x18, 0x2e, 0x06, 0x00, 0x00, 0xe0, 0xa4, 0xcb, 0x1f, 0x7c,
    0x8b, 0x2b, 0xdd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A tenth of a second of an 880 Hz tone that fades out: the default sound of a button's
// ButtonSoundEmitter, the cue "button_click" of the sheet "UI".
std::string ButtonClick() {
  // The samples are computed and encoded as a WAV file in memory, so the program needs no sound
  // file beside it.
  engine::PcmData pcm;
  pcm.sampleRate = 22050;
  // 22050 / 10 = 2205 samples.
  const int frames = pcm.sampleRate / 10;
  // The phase advance per sample in radians, about 0.25 here, which makes one cycle of the tone
  // roughly 25 samples long.
  const float step = 2.0f * 3.14159265f * 880.0f / static_cast<float>(pcm.sampleRate);
  for (int i = 0; i < frames; ++i) {
    // Falls in a straight line from 1 at the first sample to 1/2205 at the last, so the sound ends
    // without an audible jump.
    const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(frames);
    // The factor 0.4 keeps the peak well below full scale.
    pcm.samples.push_back(0.4f * fade * std::sin(step * static_cast<float>(i)));
  }
  const std::vector<std::uint8_t> wave = engine::EncodeWave16(pcm);
  return std::string(wave.begin(), wave.end());
}

// `path` is relative to the new folder. `content` may be binary: its length comes from the
// string's size, so zero bytes inside a picture or sound are kept.
struct StarterFile {
  const char* path;
  std::string content;
};

// The entries refer to each other by path: `lua/APP.lua` loads the text, the badge and the player
// prefab, and the prefab's `luaScript` names `lua/behaviours/player.lua`, which quits the run
// after 60 frames. The README repeats these paths, so a rename has to be made in each place. The
// picture is built from an iterator pair because a plain C string would end at its first zero
// byte.
std::vector<StarterFile> StarterFiles() {
  return {
      {"version.txt", "1.0.0.1\n"},
      {"package/appID.txt", "1\n"},
      {"assets/JsonData/holdab.json", "{\"names\": []}\n"},
      {"assets/text/hello.txt", "Hello from the starter game.\n"},
      {"assets/ui/starter/badge.png", std::string(std::begin(kBadge), std::end(kBadge))},
      {"assets/Textures/Txt/multi_language/title.png", std::string(std::begin(kBadge), std::end(kBadge))},
      {"assets/ACB/UI/button_click.wav", ButtonClick()},
      {"assets/prefabs/player.prefab",
       R"({"format": "quill-objects", "version": 1, "objects": [
  {"name": "Player", "components": [
    {"type": "LuaBehaviour", "fields": {"luaScript": {"asset": "Assets/EmmyLua/src/behaviours/player"}}}
  ]}
]}
)"},
      {"lua/APP.lua",
       R"(-- The application module: the host requires it once, when the game has booted.
local log = engine.Debug.Log

local text = Quill.ResourceManager.Load('text/hello.txt', engine.TextAsset)
log('[starter] ' .. (text and text.text:gsub('%s+$', '') or 'the text is missing'))

local badge = Quill.ResourceManager.LoadSprite('ui/starter/badge.png')
log('[starter] badge: ' .. (badge and string.format('%d x %d pixels', badge.rect.width, badge.rect.height) or 'missing'))

local player = Quill.ResourceManager.LoadPrefab('prefabs/player.prefab')
engine.Object.Instantiate(player)
)"},
      {"lua/behaviours/player.lua",
       R"(-- The player's behaviour: the LuaBehaviour on the "Player" template runs it.
local frames = 0

function start()
  engine.Debug.Log('[starter] ' .. self.gameObject.name .. ' started')
end

function update()
  frames = frames + 1
  if frames == 60 then
    engine.Debug.Log('[starter] 60 frames played; quitting')
    engine.Application.Quit(0)
  end
end
)"},
      {"README.md",
       R"(# A starter game

    quill pack . ../build-game        # the package and the content tree
    quill run ../build-game/package --skip-splash

The run logs the text, the badge's size, the player's start, and quits after 60 frames.
While you work on the scripts, run it with `--watch .` as well (and without the 60-frame quit in
`lua/behaviours/player.lua`): each script you save is loaded again in the running game.

- `lua/APP.lua` is the application module: it runs once, when the game has booted.
- `lua/behaviours/player.lua` is the script of the `LuaBehaviour` in `assets/prefabs/player.prefab`.
- `assets/` holds what `Quill.ResourceManager` loads, by its path below `assets/`; pictures
  with lettering go below `assets/Textures/Txt/<language>/` (`I18nManager.GetSprite('title.png')`
  reads `assets/Textures/Txt/multi_language/title.png` until a script sets `I18nManager.curLanguage`);
  each folder `assets/ACB/<sheet>/` of WAV files becomes a cue sheet (`assets/ACB/UI/button_click.wav`
  is the cue "button_click" of the sheet "UI", the click of a button's `ButtonSoundEmitter`).
- `package/` is copied into the package as it is; `version.txt` is the package's version.

The guide of the Quill project (docs/guide.md) explains each of these.
)"},
  };
}

}  // namespace

// Checks everything about the target before the first write, then creates the files one by one. A
// failure halfway returns 2 and leaves the files already written in place.
int NewCommand(const Arguments& args) {
  std::string error;
  // With both sets empty, every argument that starts with `--` is an error.
  auto options = ParseOptions(args, {}, {}, error);
  if (!options) return Fail(error);
  if (options->positional.size() != 1) return Fail("give the folder to write the game into");
  const fs::path dir = options->positional[0];
  // The overloads that take an error code report through it instead of throwing.
  std::error_code ec;
  // A path that does not exist yet or an empty folder will do. A plain file or a folder with
  // something in it is refused, so no existing work is overwritten.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)))
    return Fail("'" + dir.string() + "' exists and is not an empty folder");
  for (const StarterFile& file : StarterFiles()) {
    const fs::path path = dir / file.path;
    // Also creates the target folder itself. The error code is not looked at here: without the
    // folder the file cannot be opened, and the check after the write reports that.
    fs::create_directories(path.parent_path(), ec);
    // Binary mode keeps the PNG and WAV bytes free of newline translation on platforms that do it.
    std::ofstream out(path, std::ios::binary);
    out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    // The stream buffers its output, so a full disk may show only when it is flushed. A failed
    // open is caught here too, because the stream is then already in a failed state.
    if (!out.flush()) return Fail("cannot write '" + path.string() + "'");
  }
  std::printf("quill new: a starter game in %s; next: quill pack %s OUT && quill run OUT/package\n",
              dir.string().c_str(), dir.string().c_str());
  return 0;
}
