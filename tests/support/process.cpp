/*
 * Starts programs with fork and execv and collects their standard output and error through one
 * pipe. RunProcess reads until the pipe ends or the deadline passes, then reaps the child.
 * BackgroundProcess keeps the child's pid and the pipe's read end, and its methods pull output in
 * through ReadAvailable. Nothing is read between those calls, so a program that prints a lot may
 * have to wait for the next one.
 */
#include "support/process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quill::test {

namespace {

// The child's side: output into the pipe, then the program.
[[noreturn]] void Exec(int pipeWrite, int pipeRead, const std::string& program, const std::vector<std::string>& args) {
  dup2(pipeWrite, STDOUT_FILENO);
  dup2(pipeWrite, STDERR_FILENO);
  close(pipeRead);
  close(pipeWrite);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent, and the caller sees exit code 127.
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, int timeoutSeconds) {
  ProcessResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) Exec(pipeFds[1], pipeFds[0], program, args);
  // The parent's copy of the write end has to go, or read would not report the end after the child
  // exits.
  close(pipeFds[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[4096];
  bool killed = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& args, int stopSignal)
    : stopSignal_(stopSignal) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  pid_t pid = fork();
  if (pid == 0) Exec(pipeFds[1], pipeFds[0], program, args);
  close(pipeFds[1]);
  out_ = pipeFds[0];
  pid_ = pid;
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

void BackgroundProcess::ReadAvailable(int waitMs) {
  if (out_ < 0) return;
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return;
  char buffer[4096];
  ssize_t n = read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    close(out_);
    out_ = -1;
    return;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
}

// Searches from scanned_, so a line already returned is not found again. With "a\nready 1\n" and
// part "ready", found is 2, start 2 and end 9: the result is "ready 1" and scanned_ becomes 9. A
// match without its newline waits for the rest of the line.
std::string BackgroundProcess::WaitForLine(const std::string& part, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    std::size_t found = output_.find(part, scanned_);
    if (found != std::string::npos) {
      std::size_t start = output_.rfind('\n', found);
      start = start == std::string::npos ? 0 : start + 1;
      std::size_t end = output_.find('\n', found);
      if (end != std::string::npos) {
        scanned_ = end;
        return output_.substr(start, end - start);
      }
    }
    if (out_ < 0 || std::chrono::steady_clock::now() >= deadline) return "";
    ReadAvailable(20);
  }
}

const std::string& BackgroundProcess::output() {
  ReadAvailable(0);
  return output_;
}

// Polls 500 times, 10 ms apart, which makes the five seconds. The pipe is read on each turn so
// that a child still printing does not block on a full pipe. Setting pid_ to -1 makes a second
// call return at once.
int BackgroundProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, stopSignal_);
  int status = 0;
  bool exited = false;
  for (int i = 0; i < 500 && !exited; ++i) {
    ReadAvailable(0);
    exited = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!exited) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  while (out_ >= 0) ReadAvailable(10);
  pid_ = -1;
  return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quill::test
