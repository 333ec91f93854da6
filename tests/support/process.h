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

// A program left running beside the test (a server), stopped with `stopSignal` (SIGTERM unless
// given) and waited for at the end; SIGKILL after five seconds more.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::string& program, const std::vector<std::string>& args, int stopSignal = 15);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads what the program printed until a line contains `part` or `seconds` pass; that line,
  // or "" when none came.
  std::string WaitForLine(const std::string& part, double seconds = 10);
  // Everything printed so far.
  const std::string& output();
  // Stops the program; its exit code, -1 when it had to be killed.
  int Stop();

 private:
  void ReadAvailable(int waitMs);

  int pid_ = -1;
  int out_ = -1;
  int stopSignal_;
  std::string output_;
  std::size_t scanned_ = 0;
};

}  // namespace quill::test
