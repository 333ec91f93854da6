#pragma once
// The commands of the `quill` program. Each takes the arguments after its name and returns
// the process exit code.
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int RunCommand(const Arguments& args);
int PackCommand(const Arguments& args);
int ApiCommand(const Arguments& args);
int ServeCommand(const Arguments& args);
int NewCommand(const Arguments& args);
int StatsCommand(const Arguments& args);

// quill run --mic: the microphone a run records from (run_microphone.cpp); false with `error`
// set for a choice that is not a readable WAV file, "tone" or "none".
bool UseMicrophone(const std::string& choice, std::string& error);
