// The game-server client's two hot paths against plain baselines measured in the same run:
// - decoding: a stream of 100,000 frames of 200 bytes with a message key set, fed to the frame
//   cutter in 64 KiB reads as the socket gives them, against memcpy of the same bytes;
// - round trips to the loopback echo server through Network (one message per frame, and 64
//   messages in flight per frame), against a blocking socket client doing the same exchange.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "game_server/game_server.h"
#include "net/codec/big_endian_helper.h"
#include "net/codec/encrypt_helper.h"
#include "net/network/network.h"
#include "net/network/proto_helper.h"
#include "net/rpc/frame_cutter.h"
#include "support/ratio_reporter.h"

namespace {

using Quill::Net::BigEndianHelper;
using Quill::Net::EncryptHelper;
using Quill::Net::Simple::Packet;

// 100,000 frames of 200 bytes make a stream of 20,000,000 bytes.
constexpr int kFrames = 100000;
constexpr int kFrameSize = 200;
constexpr int kRead = 65536;
constexpr int kInFlight = 64;

// Each frame starts with its whole length, head included, as a big-endian 32-bit number, then the
// command at offset 4, cycling through 1000 to 1049. The bytes from HEAD_SIZE on are a pattern
// that shifts by one from frame to frame.
std::vector<std::uint8_t> Stream() {
  std::vector<std::uint8_t> stream(static_cast<std::size_t>(kFrames) * kFrameSize);
  for (int i = 0; i < kFrames; ++i) {
    std::uint8_t* frame = stream.data() + static_cast<std::size_t>(i) * kFrameSize;
    BigEndianHelper::WriteInt32(kFrameSize, frame);
    BigEndianHelper::WriteInt32(1000 + i % 50, frame + 4);
    for (int b = Packet::HEAD_SIZE; b < kFrameSize; ++b) frame[b] = static_cast<std::uint8_t>(i + b);
  }
  return stream;
}

void BM_DecodeFrames(benchmark::State& state) {
  const auto stream = Stream();
  // The key is static state shared by the whole process, so it is put back to 0 after the loop,
  // before the benchmarks that talk to a server.
  EncryptHelper::SetKey(123456789);
  std::vector<std::uint8_t> buffer(kRead);
  std::deque<Packet> queue;
  const std::string owner = "bench";
  for (auto _ : state) {
    std::int32_t held = 0;
    std::size_t delivered = 0;
    for (std::size_t at = 0; at < stream.size();) {
      // Each read fills only the room left behind the held bytes. A full buffer of 65,536 bytes
      // has 327 whole frames (65,400 bytes) and 136 bytes of the next, so after those 136 move to
      // the front the next read takes at most 65,400.
      const std::size_t n = std::min<std::size_t>(kRead - held, stream.size() - at);
      std::memcpy(buffer.data() + held, stream.data() + at, n);
      at += n;
      held += static_cast<std::int32_t>(n);
      std::int32_t used = Quill::Net::Simple::CutFrames(buffer.data(), held, kRead, queue, owner);
      held -= used;
      // The unused tail must start at offset 0 for the next cut. memmove is needed because source
      // and destination may overlap.
      if (held > 0) std::memmove(buffer.data(), buffer.data() + used, static_cast<std::size_t>(held));
      delivered += queue.size();
      queue.clear();
    }
    // Counting the packets of every read proves that frames split across two reads were put
    // together and none was dropped.
    if (delivered != kFrames) state.SkipWithError("frames lost");
  }
  EncryptHelper::key = 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
}

void BM_MemcpyStream(benchmark::State& state) {
  const auto stream = Stream();
  std::vector<std::uint8_t> buffer(kRead);
  for (auto _ : state) {
    // The last chunk is shorter: 305 full reads cover 19,988,480 bytes and leave 11,520. The
    // clobber keeps the compiler from dropping copies that the next one overwrites.
    for (std::size_t at = 0; at < stream.size(); at += kRead) {
      std::memcpy(buffer.data(), stream.data() + at, std::min<std::size_t>(kRead, stream.size() - at));
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
}

// The blocking client and Network send this same payload, so their times compare like with like.
const std::string kMessage(64, 'm');

void BM_BlockingEchoRoundTrip(benchmark::State& state) {
  quill::tools::GameServer server({});
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    state.SkipWithError("no connection");
    return;
  }
  // recv may hand over fewer bytes than asked for, so it repeats until the count is reached. A
  // closed connection or an error gives false. The contents are dropped; only the length matters
  // here.
  auto readExactly = [fd](std::size_t count) {
    std::vector<char> in(count);
    for (std::size_t got = 0; got < count;) {
      ssize_t n = ::recv(fd, in.data() + got, count - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  // The server's first frame has to be taken off the stream before timing, or its bytes would be
  // counted as part of the first echo.
  readExactly(Packet::HEAD_SIZE + 8);  // the key seed
  const std::uint32_t id = 7;
  Bytes body = ProtoHelper::AppendMsgByID(Bytes(kMessage.begin(), kMessage.end()), id);
  Packet frame({}, 1001, body);
  // Head and body are joined once, ahead of the loop, so an iteration is a single send followed by
  // reading back as many bytes. A partial send counts as a lost echo.
  std::string wire(frame.HeadBuffer().begin(), frame.HeadBuffer().end());
  wire.append(body.begin(), body.end());
  for (auto _ : state) {
    if (::send(fd, wire.data(), wire.size(), 0) != static_cast<ssize_t>(wire.size()) || !readExactly(wire.size())) {
      state.SkipWithError("echo lost");
      break;
    }
  }
  ::close(fd);
}

// Network connected to a fresh echo server; answers are counted.
class NetworkClient {
 public:
  NetworkClient() : server_(quill::tools::GameServerOptions{}) {
    engine::PlayerLoop::Reset();
    bool connected = false;
    // Only command 1001 counts as an answer, so the key seed, which arrives unasked, cannot
    // satisfy a wait for an echo.
    Network::Ins()->RegistOnRecievedMsg([this](std::int32_t cmd, std::optional<Bytes>) {
      if (cmd == 1001) ++answers;
      if (cmd == quill::tools::GameServer::KEY_SEED_CMD) seeded = true;
    });
    Network::Ins()->Connect("127.0.0.1", server_.port(), [&connected] { connected = true; }, nullptr);
    // The open completes on its own thread: give it wall time, or the frame clock's time-out
    // would run out first.
    for (int i = 0; i < 20000 && !(connected && seeded); ++i) {
      // Up to 20,000 rounds of at least 100 microseconds give the connection two seconds or more
      // of real time.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      engine::PlayerLoop::Tick(1.0 / 60);
    }
  }
  // The loop is reset while server_ still exists, as members are destroyed after this body has
  // run.
  ~NetworkClient() { engine::PlayerLoop::Reset(); }
  // The seed comes from the server over the connection, so having it also shows that the
  // connection works.
  bool ready() const { return seeded; }
  void Send() { Network::Ins()->SendMsg(1001, ProtoHelper::AppendMsgByID(Bytes(kMessage.begin(), kMessage.end()), 7)); }
  // Frames until `count` answers have come, bounded.
  bool TickUntil(long count) {
    // The count is a running total, not a number of new answers: with 128 already in, a batch of
    // 64 waits for 192. There is no sleep between ticks, so the wait adds no idle time to the
    // measurement.
    for (int i = 0; i < 1000000 && answers < count; ++i) engine::PlayerLoop::Tick(1.0 / 60);
    return answers >= count;
  }
  long answers = 0;
  bool seeded = false;

 private:
  // Built before the constructor's body runs, so its port is known by the time Connect needs it.
  quill::tools::GameServer server_;
};

void BM_NetworkRoundTripOnePerFrame(benchmark::State& state) {
  NetworkClient client;
  if (!client.ready()) return state.SkipWithError("no connection");
  for (auto _ : state) {
    client.Send();
    if (!client.TickUntil(client.answers + 1)) return state.SkipWithError("echo lost");
  }
}

void BM_NetworkRoundTrips64InFlight(benchmark::State& state) {
  NetworkClient client;
  if (!client.ready()) return state.SkipWithError("no connection");
  for (auto _ : state) {
    // All 64 messages are handed over before the first tick, so they share frames instead of each
    // waiting for its own.
    for (int i = 0; i < kInFlight; ++i) client.Send();
    if (!client.TickUntil(client.answers + kInFlight)) return state.SkipWithError("echo lost");
  }
  state.SetItemsProcessed(state.iterations() * kInFlight);
}

BENCHMARK(BM_DecodeFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingEchoRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkRoundTripOnePerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkRoundTrips64InFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  engine::Debug::SetEcho(false);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("decode 100,000 frames / memcpy of the stream", "BM_DecodeFrames", "BM_MemcpyStream");
  // Round trips per second relative to the blocking client: its time per round trip over ours.
  const double blocking = reporter.Seconds("BM_BlockingEchoRoundTrip");
  const double onePerFrame = reporter.Seconds("BM_NetworkRoundTripOnePerFrame");
  // One iteration is 64 round trips, so the time is divided to get the cost of one: 640
  // microseconds would count as 10.
  const double inFlight = reporter.Seconds("BM_NetworkRoundTrips64InFlight") / kInFlight;
  // A benchmark without a time, such as one filtered out, would make these ratios meaningless or
  // divide by zero.
  if (blocking > 0 && onePerFrame > 0 && inFlight > 0) {
    // Rates are the inverse of times, so the blocking time goes on top: 40 microseconds against
    // Network's 50 gives 0.8, just meeting the goal.
    std::printf("%-56s %9.3f  (goal: at least 0.8)\n", "round trips/s, Network one per frame / blocking", blocking / onePerFrame);
    std::printf("%-56s %9.3f  (goal: at least 0.8)\n", "round trips/s, Network 64 in flight / blocking", blocking / inFlight);
  }
  benchmark::Shutdown();
  return 0;
}
