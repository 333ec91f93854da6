/*
 * Turns the command's options into game server settings, then parks the calling thread until
 * SIGINT or SIGTERM arrives. The handler only sets a flag; the waiting thread sees it, stops the
 * server and returns 0. An unusable option or a runtime_error from the server returns 2 instead.
 */
#include "serve_modes.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "game_server/game_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

}  // namespace

int ServeGame(const Options& options) {
  std::string error;
  auto port = options.Int("game-port", 0, 0, 65535, error);
  if (!port) {
    std::fprintf(stderr, "quill serve: %s\n", error.c_str());
    return 2;
  }
  quill::tools::GameServerOptions server;
  server.port = *port;
  server.keyPrefix = options.Value("key-prefix", "");
  server.verbose = true;
  try {
    server.keySeed = std::stoll(options.Value("key-seed", "0"));
  } catch (const std::exception&) {
    std::fprintf(stderr, "quill serve: --key-seed wants a whole number, not '%s'\n", options.Value("key-seed", "").c_str());
    return 2;
  }
  // Blocked before the server's thread starts, so only this thread takes them, in sigsuspend.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    quill::tools::GameServer game(server);
    std::printf("quill serve: game server on 127.0.0.1:%d\n", game.port());
    std::fflush(stdout);
    sigset_t none;
    // The empty mask admits the signals only during the wait. One that arrives between the flag
    // test and sigsuspend stays pending and ends the wait at once, so it isn't missed.
    sigemptyset(&none);
    while (!stopRequested) sigsuspend(&none);
    game.Stop();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "quill serve: %s\n", e.what());
    return 2;
  }
  std::printf("quill serve: stopped\n");
  return 0;
}
