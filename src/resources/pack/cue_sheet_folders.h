#pragma once
// Cue sheets packed from folders of WAV files: every "ACB/<sheet>/" folder of the assets
// becomes the asset "ACB/<sheet>.acb", one cue per "<cue>.wav" named by the file, in name order.
// An optional "cues.json" in the folder lists the cues that loop: {"loop": ["theme"]}.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quill::Pack {

// Takes the files of cue-sheet folders out of `files` (paths relative to `root`, with "/") and
// returns each sheet's bytes by its asset path ("ACB/UI.acb"); nothing, with a reason naming
// the file, for a file that is no usable WAV, another kind of file in such a folder, or a
// "cues.json" that does not parse or names a cue the folder does not have.
std::optional<std::map<std::string, std::vector<std::uint8_t>>> TakeCueSheetFolders(const std::filesystem::path& root,
                                                                                   std::vector<std::string>& files,
                                                                                   std::string& error);

}  // namespace Quill::Pack
