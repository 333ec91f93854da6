// The per-frame cost of WebRequest::PollAll with 100 requests in flight that wait on a server
// which never answers, against an empty PollAll (nothing in flight) and against the bare curl
// multi calls over the same 100 waiting transfers. Prints both ratios at the end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/web_request.h"

namespace {

// Both 100-request benchmarks start this many transfers. The listener asks for a backlog of four
// times as many, because nothing calls accept and finished connections stay queued.
constexpr int kRequests = 100;

// A loopback port whose connections the kernel completes and nobody ever reads.
class SilentListener {
 public:
  // The port is left at zero, so bind lets the kernel pick a free one; getsockname then writes the
  // choice back into address, in network byte order. Any failing step ends the process, since no
  // URL could be built.
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd_, 4 * kRequests) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("bench_web: loopback listener");
      std::exit(1);
    }
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/idle";
  }
  ~SilentListener() { close(fd_); }
  const std::string& url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

// Lets the transfers connect and send their requests before measuring.
template <class Poll>
void Settle(Poll poll) {
  // A transfer only moves on inside poll, so sleeping alone would not do. The hundred rounds last
  // at least 100 ms in total.
  for (int i = 0; i < 100; ++i) {
    poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Registered first, so in the default order it runs before BM_PollAll100Idle has put any request
// in flight.
void BM_PollAllEmpty(benchmark::State& state) {
  for (auto _ : state) engine::WebRequest::PollAll();
}

void BM_PollAll100Idle(benchmark::State& state) {
  // Declared before the requests, so the listening socket is closed after the vector has let go of
  // them.
  SilentListener listener;
  std::vector<std::shared_ptr<engine::WebRequest>> requests;
  for (int i = 0; i < kRequests; ++i) {
    requests.push_back(engine::WebRequest::Get(listener.url()));
    requests.back()->SendWebRequest();
  }
  Settle(&engine::WebRequest::PollAll);
  for (auto _ : state) engine::WebRequest::PollAll();
  // Read after the timed loop: 100 here shows that no request ended while it was being measured.
  state.counters["in_flight"] = static_cast<double>(engine::WebRequest::inFlightCount());
}

// Returning the full byte count tells curl that the data was taken; any other count would abort
// the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_CurlMulti100Idle(benchmark::State& state) {
  SilentListener listener;
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> easies;
  for (int i = 0; i < kRequests; ++i) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, listener.url().c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi, easy);
    easies.push_back(easy);
  }
  // One poll advances the transfers and then empties the message queue. It returns how many are
  // still running, which becomes the in_flight counter.
  auto poll = [multi] {
    int running = 0;
    int queued = 0;
    curl_multi_perform(multi, &running);
    while (curl_multi_info_read(multi, &queued)) {
    }
    return running;
  };
  Settle(poll);
  int running = 0;
  for (auto _ : state) running = poll();
  state.counters["in_flight"] = running;
  // Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
  for (CURL* easy : easies) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi);
}

BENCHMARK(BM_PollAllEmpty);
BENCHMARK(BM_PollAll100Idle);
BENCHMARK(BM_CurlMulti100Idle);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) { return reporter.Ratio(a, b); };
  std::printf(
      "PollAll with %d idle requests: %.1fx an empty PollAll, %.2fx bare curl multi calls\n",
      kRequests, ratio("BM_PollAll100Idle", "BM_PollAllEmpty"),
      ratio("BM_PollAll100Idle", "BM_CurlMulti100Idle"));
  benchmark::Shutdown();
  return 0;
}
