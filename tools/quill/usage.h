#pragma once
// What `quill --help`, `quill help COMMAND` and `quill COMMAND --help` print.
#include <string>

// Every command in one line each.
std::string ProgramUsage();
// The command's usage with every option and its default; empty for an unknown command.
std::string CommandUsage(const std::string& command);
