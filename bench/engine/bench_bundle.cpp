// Opening a bundle of 200 assets and reading every one of them (checksums, decoding into text
// assets, engine objects), synchronously and asynchronously, against reading the same bytes with
// plain file reads: from one file at the payloads' offsets (a call per payload, and in runs of
// neighbours as the reader reads them), and as 200 loose files. The parts:
// the open alone, the parse of the header and entry table alone, the payload reads as the reader
// makes them (in runs of neighbours, each checked), and the CRC-32 of every payload with zlib's,
// with libdeflate's and with the reader's own. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <libdeflate.h>
#include <zlib.h>

#include "engine/asset/text_asset.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/bundle/bundle_file.h"
#include "engine/bundle/bundle_index.h"
#include "engine/bundle/detail/checksum.h"
#include "engine/bundle/detail/read_ahead.h"
#include "engine/log/log.h"
#include "engine/loop/main_thread.h"

namespace {

// One fixture writes the same 200 payloads twice, into a single bundle and as loose files, and
// also keeps them in memory with their file offsets and the bundle's leading bytes. Each benchmark
// then times one route to those bytes: the whole bundle API, one isolated part of it, a bare
// checksum, or plain system calls. Since all of them work on identical data, main can divide the
// times by one another. The fixture must exist before the first timed loop, because several
// benchmarks first reach it from inside theirs.
constexpr int kAssets = 200;

struct Fixture {
  std::filesystem::path folder;
  std::string bundle;
  std::vector<std::string> names;
  std::vector<std::string> loose;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // file offset, size
  std::vector<std::string> payloads;
  std::vector<unsigned char> head;  // the header and the entry table

  // Any step that would leave the benchmarks without a folder, a readable bundle or its leading
  // bytes ends the process with status 1, since there would be nothing to compare.
  Fixture() {
    // mkdtemp writes the unique name over the X characters in place, so the pattern has to be a
    // mutable string and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-bundle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    folder = pattern;
    engine::AssetBundleWriter writer;
    for (int i = 0; i < kAssets; ++i) {
      // Sizes of UI texts, scripts and small records: 0.5 to 16 KiB.
      std::string body(512 + (i * 7919) % (16 * 1024 - 512), static_cast<char>('a' + i % 26));
      // The sizes are spread without a random generator, so every run measures the same data:
      // asset 0 has 512 bytes, asset 1 has 512 + 7919 = 8431, and asset 2 has 512 + 15838 = 16350.
      // For asset 3 the product 23757 wraps past 15872 to 7885, which gives 8397.
      payloads.push_back(body);
      names.push_back(fmt::format("Assets/ABResources/JsonData/table_{:03d}", i));
      writer.Add(names.back(), "TextAsset", body);
      loose.push_back((folder / fmt::format("table_{:03d}.json", i)).string());
      std::FILE* f = std::fopen(loose.back().c_str(), "wb");
      std::fwrite(body.data(), 1, body.size(), f);
      std::fclose(f);
    }
    bundle = (folder / "jsondata.ab").string();
    if (!writer.Write(bundle)) std::exit(1);
    // Where the payloads lie, for the plain reads of the same bytes: the payload area ends the file.
    std::string error;
    auto file = engine::BundleFile::Open(bundle, 0, error);
    if (!file) std::exit(1);
    // Entry offsets count from the start of the payload area, not of the file. The furthest end of
    // any entry is the area's length, whatever order the entries come in.
    std::uint64_t payloadArea = 0;
    for (const auto& e : file->index().entries()) payloadArea = std::max(payloadArea, e.offset + e.size);
    // In a file of 1000 bytes whose furthest entry ends at 900, the area starts at 100, and an
    // entry with offset 64 is read at 164.
    std::uint64_t dataStart = std::filesystem::file_size(bundle) - payloadArea;
    for (const auto& e : file->index().entries()) ranges.push_back({dataStart + e.offset, e.size});
    // Everything before the payload area is kept in memory, so that the parse can be timed without
    // any file access.
    head.resize(dataStart);
    std::FILE* f = std::fopen(bundle.c_str(), "rb");
    if (std::fread(head.data(), 1, head.size(), f) != head.size()) std::exit(1);
    std::fclose(f);
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

// Built on the first call and shared by all benchmarks; the destructor removes the folder at
// normal process exit.
const Fixture& F() {
  static const Fixture fixture;
  return fixture;
}

void BM_BundleOpenAndReadAll(benchmark::State& state) {
  for (auto _ : state) {
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(F().bundle);
    std::size_t bytes = 0;
    for (const std::string& name : F().names) bytes += bundle->LoadAsset<engine::TextAsset>(name)->text().size();
    benchmark::DoNotOptimize(bytes);
    // Unloading is inside the timed loop, so the ratio covers the whole life of a bundle, as the
    // plain reads include their close.
    bundle->Unload(true);
  }
}
BENCHMARK(BM_BundleOpenAndReadAll);

// The asynchronous way, with the main thread landing hand-overs as frames do.
void BM_BundleOpenAndReadAllAsync(benchmark::State& state) {
  for (auto _ : state) {
    auto open = engine::AssetBundle::LoadFromFileAsync(F().bundle);
    while (!open->isDone()) engine::MainThread::Land();
    engine::AssetBundle* bundle = open->assetBundle();
    std::vector<std::shared_ptr<engine::AssetBundleRequest>> reads;
    reads.reserve(kAssets);
    // All requests are issued before the first one is waited for, so the reads may overlap instead
    // of running one after another.
    for (const std::string& name : F().names) reads.push_back(bundle->LoadAssetAsync<engine::TextAsset>(name));
    // Waiting in order of issue costs nothing extra: a request that finished while an earlier one
    // was awaited passes its inner loop at once.
    for (auto& r : reads)
      while (!r->isDone()) engine::MainThread::Land();
    std::size_t bytes = 0;
    for (auto& r : reads) bytes += r->GetAsset<engine::TextAsset>()->text().size();
    benchmark::DoNotOptimize(bytes);
    bundle->Unload(true);
  }
}
// Wall time is measured because work done on other threads would not show in this thread's CPU
// time. The setting also appends "/real_time" to the benchmark's name, which main has to use when
// it looks the result up.
BENCHMARK(BM_BundleOpenAndReadAllAsync)->UseRealTime();

void BM_BundleOpenAlone(benchmark::State& state) {
  for (auto _ : state) {
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(F().bundle);
    benchmark::DoNotOptimize(bundle);
    bundle->Unload(true);
  }
}
BENCHMARK(BM_BundleOpenAlone);

void BM_IndexParseAlone(benchmark::State& state) {
  const unsigned char* header = F().head.data();
  // The parser is given the size of the whole file, although the buffer behind the header pointer
  // ends where the payloads begin.
  const std::uint64_t available = std::filesystem::file_size(F().bundle);
  for (auto _ : state) {
    std::string error;
    auto parsed = engine::ParseBundleHeader(header, available, error);
    // The entry table starts directly after the fixed-size header, hence the second pointer into
    // the same buffer.
    auto index = engine::ParseBundleIndex(*parsed, header, header + engine::bundle_format::kHeaderSize, error);
    benchmark::DoNotOptimize(index->entries().data());
  }
}
BENCHMARK(BM_IndexParseAlone);

void BM_PayloadReadsAlone(benchmark::State& state) {
  std::string error;
  // Opened once outside the loop, so neither the open nor the parsing of the table is part of this
  // figure.
  auto file = engine::BundleFile::Open(F().bundle, 0, error);
  for (auto _ : state) {
    // A new read-ahead object for each iteration starts with nothing buffered; one kept across
    // iterations could carry over payloads from the previous round.
    engine::BundleReadAhead reads;
    std::size_t bytes = 0;
    for (const auto& entry : file->index().entries()) bytes += reads.Read(*file, entry, error)->size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PayloadReadsAlone);

// The checksum is a template parameter, so each lambda can be inlined and no indirect call is
// added to the small payloads. Combining the sums with XOR uses every result, so no call can be
// dropped as dead code.
template <class Crc>
void TimeChecksums(benchmark::State& state, Crc crc) {
  for (auto _ : state) {
    std::uint32_t all = 0;
    for (const std::string& payload : F().payloads) all ^= crc(payload.data(), payload.size());
    benchmark::DoNotOptimize(all);
  }
}

void BM_ChecksumsZlib(benchmark::State& state) {
  TimeChecksums(state, [](const char* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
  });
}
BENCHMARK(BM_ChecksumsZlib);

void BM_ChecksumsLibdeflate(benchmark::State& state) {
  TimeChecksums(state, [](const char* data, std::size_t size) { return libdeflate_crc32(0, data, size); });
}
BENCHMARK(BM_ChecksumsLibdeflate);

void BM_ChecksumsReader(benchmark::State& state) {
  TimeChecksums(state, [](const char* data, std::size_t size) { return engine::bundle_format::Checksum(data, size); });
}
BENCHMARK(BM_ChecksumsReader);

void BM_PlainReadsOfOneFile(benchmark::State& state) {
  for (auto _ : state) {
    int fd = ::open(F().bundle.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t bytes = 0;
    for (const auto& [at, size] : F().ranges) {
      // A fresh buffer per payload gives the baseline an allocation for each asset too. The vector
      // is zero-filled before pread overwrites it, and that cost counts as well.
      std::vector<std::uint8_t> payload(size);
      bytes += static_cast<std::size_t>(::pread(fd, payload.data(), size, static_cast<off_t>(at)));
      benchmark::DoNotOptimize(payload.data());
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainReadsOfOneFile);

// The same ranges, 16 per system call with the padding between them read too: what the plain
// reads cost when made the way the reader makes them, for comparison.
void BM_PlainReadsOfOneFileInRuns(benchmark::State& state) {
  // With 200 payloads this makes 13 calls: twelve full runs and a last one of 8.
  constexpr std::size_t kRun = 16;
  const auto& ranges = F().ranges;
  for (auto _ : state) {
    int fd = ::open(F().bundle.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t bytes = 0;
    // A scratch target for the bytes between payloads. Every gap in a run lands here and
    // overwrites the one before, so a single gap must not exceed the alignment.
    unsigned char padding[engine::bundle_format::kAlignment];
    for (std::size_t first = 0; first < ranges.size(); first += kRun) {
      std::vector<std::vector<std::uint8_t>> payloads;
      std::vector<iovec> parts;
      // The parts hold raw pointers into these buffers, so the vectors must stay alive until
      // preadv has filled them.
      payloads.reserve(kRun);
      for (std::size_t i = first; i < std::min(ranges.size(), first + kRun); ++i) {
        // The gap is this payload's start minus the previous one's end: a payload at 1000 with 512
        // bytes followed by one at 1520 leaves 8. The ranges must therefore be ascending and must
        // not overlap, or the unsigned subtraction would wrap. The first payload of a run needs no
        // gap, because the call starts at its offset.
        if (i > first) parts.push_back({padding, ranges[i].first - ranges[i - 1].first - ranges[i - 1].second});
        parts.push_back({payloads.emplace_back(ranges[i].second).data(), ranges[i].second});
      }
      // preadv fills the parts strictly in order from one starting offset, which is why the gaps
      // have to be listed among them.
      bytes += static_cast<std::size_t>(::preadv(fd, parts.data(), static_cast<int>(parts.size()),
                                                 static_cast<off_t>(ranges[first].first)));
      benchmark::DoNotOptimize(payloads.data());
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainReadsOfOneFileInRuns);

// Each asset costs its own open, two seeks, a read and a close; the size is taken from the file
// itself, as a loader without an index would have to do.
void BM_PlainReadsOfLooseFiles(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& path : F().loose) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      std::fseek(f, 0, SEEK_END);
      std::vector<std::uint8_t> payload(static_cast<std::size_t>(std::ftell(f)));
      std::fseek(f, 0, SEEK_SET);
      bytes += std::fread(payload.data(), 1, payload.size(), f);
      std::fclose(f);
      benchmark::DoNotOptimize(payload.data());
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainReadsOfLooseFiles);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  engine::Debug::SetEcho(false);
  // Builds the fixture now, so that writing the files is not charged to whichever benchmark
  // happens to run first.
  F();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d assets, %ju bytes of bundle\n", kAssets, static_cast<std::uintmax_t>(std::filesystem::file_size(F().bundle)));
  reporter.PrintRatio("bundle open + read all / plain reads of one file", "BM_BundleOpenAndReadAll",
                      "BM_PlainReadsOfOneFile", "goal: at most 2");
  reporter.PrintRatio("bundle open + read all / 200 loose files", "BM_BundleOpenAndReadAll",
                      "BM_PlainReadsOfLooseFiles");
  reporter.PrintRatio("bundle open + read all / plain reads of one file in runs", "BM_BundleOpenAndReadAll",
                      "BM_PlainReadsOfOneFileInRuns");
  // The suffix comes from UseRealTime; the plain function name would not match the reported one.
  reporter.PrintRatio("async open + read all / plain reads of one file", "BM_BundleOpenAndReadAllAsync/real_time",
                      "BM_PlainReadsOfOneFile", "goal: at most 2");
  std::printf("its parts, each / plain reads of one file:\n");
  reporter.PrintRatio("  the open alone", "BM_BundleOpenAlone", "BM_PlainReadsOfOneFile");
  reporter.PrintRatio("  the header and entry table parsed alone", "BM_IndexParseAlone", "BM_PlainReadsOfOneFile");
  reporter.PrintRatio("  the payload reads alone, each checked", "BM_PayloadReadsAlone", "BM_PlainReadsOfOneFile");
  reporter.PrintRatio("  CRC-32 of every payload, zlib", "BM_ChecksumsZlib", "BM_PlainReadsOfOneFile");
  reporter.PrintRatio("  CRC-32 of every payload, libdeflate", "BM_ChecksumsLibdeflate", "BM_PlainReadsOfOneFile");
  reporter.PrintRatio("  CRC-32 of every payload, the reader's (used)", "BM_ChecksumsReader", "BM_PlainReadsOfOneFile");
  benchmark::Shutdown();
}
