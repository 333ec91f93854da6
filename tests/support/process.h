#pragma once
// Runs a program as a user would and keeps what it printed.
#include <string>
#include <vector>

namespace quill::test {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error, interleaved
};

// Arguments are passed as they are, without a shell; `timeoutSeconds` kills a program that
// hangs (exit code -1 then).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, int timeoutSeconds = 120);

}  // namespace quill::test
