// Installing a revision from a loopback content server: 1,000 files of 64 KB and 20 files of
// 4 MB fetched, checked, inflated and written by SRCFixer's download run, headless with frames
// back to back, against libcurl fetching the same addresses with four parallel transfers and
// writing them, then inflating them with zlib. Reports the longest frame of each run, the frames
// it took and the most files finished in one frame (the run's bound is four). Prints the ratios
// at the end.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/io/zlib_inflate.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/src_fixer_ext.h"
#include "resources/registry/src.h"
#include "support/ratio_reporter.h"
#include "update/manifest/game_utility.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// compressBound gives the worst-case size, so the buffer is large enough before packing; compress2
// then writes the real length back into size and the string is cut to it.
std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 6);
  packed.resize(size);
  return packed;
}

// A set of files served from memory: half random bytes, half text, so they compress as game
// data does.
struct FileSet {
  std::string prefix;
  std::map<std::string, std::string> served;  // "/res/<name>.ab" -> compressed bytes
  SRCMain manifest;

  FileSet(std::string setName, int count, std::size_t size) : prefix(std::move(setName)) {
    // The fixed seed gives the same bytes on every run, so results from different runs measure the
    // same data.
    std::mt19937 random(42);
    manifest.version = Version("1.0.0.2");
    for (int i = 0; i < count; ++i) {
      std::string content(size, '\0');
      // Odd positions take a random byte, even ones a letter that repeats every 26 bytes: k = 0
      // gives 'a', k = 2 gives 'c', k = 26 gives 'a' again.
      for (std::size_t k = 0; k < size; ++k) content[k] = k % 2 ? static_cast<char>(random() & 0xff) : 'a' + k % 26;
      std::string body = Deflate(content);
      std::string name = fmt::format("resources/{}_{:04d}", prefix, i);
      // Size and checksum describe the compressed body as it travels, not the inflated content.
      // Both must be taken before the body is moved into the served map below.
      manifest.entries.push_back({name, static_cast<std::int32_t>(body.size()), "m",
                                  static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()))});
      served["/res/" + name + ".ab"] = std::move(body);
    }
  }
};

class ContentServer {
 public:
  // Only pointers to the bodies are kept, so the sets must outlive the server and stay unchanged.
  // The map is filled before the listening thread starts and only read afterwards, so the handler
  // needs no lock.
  explicit ContentServer(const std::vector<const FileSet*>& sets) {
    for (const FileSet* set : sets)
      for (const auto& [path, body] : set->served) files_[path] = &body;
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      auto it = files_.find(request.path);
      if (it == files_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(*it->second, "application/octet-stream");
    });
    // Binding to a free port comes before the thread starts, so the port number is already known
    // when host() builds an address. Listening blocks, hence the separate thread; the constructor
    // returns only once the server is running.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ContentServer() {
    // Stopping comes first because it makes the listening call return; joining before that would
    // wait forever.
    server_.stop();
    thread_.join();
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_) + "/res"; }

 private:
  httplib::Server server_;
  std::map<std::string, const std::string*> files_;
  int port_ = 0;
  std::thread thread_;
};

struct World {
  fs::path folder;
  World() {
    // mkdtemp replaces the six X characters in place, so the folder is read from the pattern only
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "bench-revision-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    folder = pattern;
    engine::Application::SetFolders(folder.string() + "/package", folder.string() + "/persistent",
                                    folder.string() + "/cache", folder.string());
  }
  ~World() { fs::remove_all(folder); }
};

World& TheWorld() {
  static World world;
  return world;
}

const FileSet& Small() {
  static FileSet set("small", 1000, 64 * 1024);
  return set;
}
const FileSet& Large() {
  static FileSet set("large", 20, 4 * 1024 * 1024);
  return set;
}
ContentServer& Server() {
  // Both sets finish construction before the server does, so at exit the server is destroyed first
  // and its pointers stay valid to the end.
  static ContentServer server({&Small(), &Large()});
  return server;
}

void InstallWithSRCFixer(benchmark::State& state, const FileSet& set) {
  engine::Debug::SetEcho(false);
  const fs::path local = TheWorld().folder / "persistent/src";
  double longestFrame = 0;
  long frames = 0;
  int mostInAFrame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The fixer's state is static and outlives an iteration, so everything an install reads is set
    // again here, off the clock: no installed files, an empty local manifest and a fresh plan
    // covering the whole set.
    engine::PlayerLoop::Reset();
    fs::remove_all(local);
    SRC::Local = {};
    SRC::Local.folder = local.string();
    SRC::Local.src = SRCMain{};
    SRCFixer::SetURL(Server().host());
    SRCFixer::Remote = SRCEnv{};
    SRCFixer::Remote->src = set.manifest;
    SRCFixer::Remote->srcTxt = set.manifest.ToText();
    SRCFixer::Revision = GameUtility::MakeRevision(set.manifest, false);
    SRCFixerExt::ExtRevision.reset();
    state.ResumeTiming();
    SRCFixer::Revise();
    // Frames back to back on a clock that follows real time, as an unpaced run would see it.
    double dt = 1.0 / 60;
    while (!SRCFixer::isComplete) {
      // Revision can be empty, so it is tested before the tick and again after it; a tick that
      // leaves it empty adds nothing to mostInAFrame.
      const int before = SRCFixer::Revision ? SRCFixer::Revision->overCount : 0;
      const auto start = Clock::now();
      engine::PlayerLoop::Tick(dt);
      // The measured length of this tick becomes the step of the next: a tick of 8 ms passes 0.008
      // on and counts as 8 in longestFrame.
      dt = std::chrono::duration<double>(Clock::now() - start).count();
      longestFrame = std::max(longestFrame, dt * 1000);
      // The rise of overCount across one tick is the number of files finished in it, so going from
      // 12 to 15 counts as 3.
      if (SRCFixer::Revision) mostInAFrame = std::max(mostInAFrame, SRCFixer::Revision->overCount - before);
      ++frames;
    }
    if (SRCFixer::downloadErrorHappen) state.SkipWithError("some file failed");
  }
  state.counters["longest_frame_ms"] = longestFrame;
  // Frames are averaged over the iterations, while the other two counters keep the maximum.
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
  state.counters["most_files_in_a_frame"] = mostInAFrame;
}

// libcurl expects the number of bytes handled and aborts the transfer on any other count, so the
// items fwrite reports are turned back into bytes.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// libcurl with four transfers at a time writing the served files, then zlib inflating each into
// its installed form.
void InstallWithCurl(benchmark::State& state, const FileSet& set) {
  const fs::path folder = TheWorld().folder / "curl";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);
    // Entry names begin with "resources/", and fopen does not create missing folders.
    fs::create_directories(folder / "resources");
    state.ResumeTiming();
    CURLM* multi = curl_multi_init();
    // All transfers are added at once; the multi handle queues those beyond four connections.
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 4L);
    std::vector<std::pair<CURL*, std::FILE*>> transfers;
    for (const SRCEntry& entry : set.manifest.entries) {
      CURL* easy = curl_easy_init();
      std::FILE* file = std::fopen((folder / (entry.RelativeName + ".ab.z")).c_str(), "wb");
      // libcurl copies the address, so the temporary string may end with this statement.
      curl_easy_setopt(easy, CURLOPT_URL, (Server().host() + "/" + entry.RelativeName + ".ab?version=1.0.0.2").c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
      curl_multi_add_handle(multi, easy);
      transfers.emplace_back(easy, file);
    }
    int running = 1;
    while (running) {
      curl_multi_perform(multi, &running);
      // Sleeps until a socket is ready or 100 ms pass, instead of spinning on curl_multi_perform.
      if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& [easy, file] : transfers) {
      // Closing flushes buffered bytes, which the inflating loop below needs to read complete
      // files. Each easy handle leaves the multi handle before it is cleaned up.
      std::fclose(file);
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
    for (const SRCEntry& entry : set.manifest.entries) {
      std::ifstream in(folder / (entry.RelativeName + ".ab.z"), std::ios::binary);
      Bytes compressed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string error;
      std::optional<Bytes> plain = Quill::InflateZlib(compressed, error);
      if (!plain) state.SkipWithError("inflate failed");
      std::ofstream((folder / (entry.RelativeName + ".ab")), std::ios::binary)
          .write(reinterpret_cast<const char*>(plain->data()), static_cast<std::streamsize>(plain->size()));
    }
  }
}

// The reporter stores times under these function names, so renaming one means changing the strings
// given to PrintRatio in main.
void BM_Small_SRCFixer(benchmark::State& state) { InstallWithSRCFixer(state, Small()); }
void BM_Small_Curl(benchmark::State& state) { InstallWithCurl(state, Small()); }
void BM_Large_SRCFixer(benchmark::State& state) { InstallWithSRCFixer(state, Large()); }
void BM_Large_Curl(benchmark::State& state) { InstallWithCurl(state, Large()); }

// Each repetition is a single full install, and the mean of three is compared. Real time is used
// because the work includes waiting on transfers and runs partly on other threads.
BENCHMARK(BM_Small_Curl)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Small_SRCFixer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Large_Curl)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Large_SRCFixer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Generates and compresses both sets and starts the server up front, so none of that falls into
  // a timed run.
  Server();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A ratio above 1 means SRCFixer took longer: 1.2 s against 1.0 s prints 1.200. Nothing is
  // printed if a filter left either benchmark out.
  reporter.PrintRatio("20 x 4 MB: SRCFixer / curl + zlib", "BM_Large_SRCFixer", "BM_Large_Curl", "goal: at most 1.3");
  reporter.PrintRatio("1,000 x 64 KB: SRCFixer / curl + zlib", "BM_Small_SRCFixer", "BM_Small_Curl",
                      "bound: four files per frame");
  benchmark::Shutdown();
  return 0;
}
