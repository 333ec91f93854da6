#pragma once
// A development game server on loopback that speaks the client's frame format, for `quill
// serve --game-port`, the demo, tests and benchmarks. One thread serves every connection:
//
// - on accepting, it sends the key seed: command KEY_SEED_CMD, body the seed as a big-endian
//   int64, uncoded. From then on bodies are XOR-coded both ways with the key of that seed and
//   the configured prefix (a seed of 0 codes nothing). Clients set the key before sending.
// - command 0 (heartbeat) is answered with command 0 and no body;
// - COMPRESS_CMD is answered with the same body zlib-compressed under command
//   COMPRESS_CMD + 100000000;
// - any other command is echoed with its body (a message id in front stays in front).
//
// A frame with an impossible length closes that connection.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace quill::tools {

struct GameServerOptions {
  int port = 0;  // 0: a free port
  std::int64_t keySeed = 0;
  std::string keyPrefix;
  // Lines about connections go to standard output.
  bool verbose = false;
};

class GameServer {
 public:
  static constexpr std::int32_t KEY_SEED_CMD = 1;
  static constexpr std::int32_t COMPRESS_CMD = 2;
  static constexpr std::int32_t MAX_FRAME = 65536;

  // Listening on 127.0.0.1 once constructed; throws std::runtime_error when it cannot.
  explicit GameServer(GameServerOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int port() const { return port_; }
  // Frames answered so far (every connection).
  std::int64_t framesServed() const { return served_.load(); }
  // Closes every connection and joins the thread; the destructor does it too.
  void Stop();

 private:
  struct Impl;
  void Serve();

  GameServerOptions options_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::atomic<std::int64_t> served_{0};
  std::thread thread_;
};

}  // namespace quill::tools
