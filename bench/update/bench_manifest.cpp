// Manifest difference and text forms at the size of a real resource set (20,000 files), each
// against a baseline measured in the same run:
//   - MakeDifference and CombineRevision against the straightforward pairwise comparisons they
//     replace;
//   - reading and writing the manifest text against nlohmann-json's own parse and dump.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <vector>

#include "update/manifest/game_utility.h"

namespace {

constexpr int kFiles = 20000;
constexpr int kExtras = 2000;  // of the 20,000

std::string Digest(int file, int revision) {
  return fmt::format("{:08x}{:08x}{:016x}", file * 2654435761u, revision, file * 40503ull);
}

SRCEntry File(int file, int revision) {
  return SRCEntry{fmt::format("assets/abresources/ui/panel{:03d}/sprite_{:05d}", file % 311, file),
                  10000 + (file * 37) % 90000, Digest(file, revision),
                  static_cast<std::uint32_t>(file * 2246822519u + revision)};
}

// The local manifest and a remote one that differs in every tenth file: half of those changed
// their content, half are new files.
struct Manifests {
  SRCMain current;
  SRCMain target;

  Manifests() {
    current.version = Version(1, 0, 3, 0);
    target.version = Version(1, 0, 4, 0);
    for (int file = 0; file < kFiles; ++file) {
      const bool extra = file >= kFiles - kExtras;
      (extra ? current.extras : current.entries).push_back(File(file, 0));
      const int remote = file % 20 == 0 ? file : file % 20 == 10 ? file + kFiles : -1;
      SRCEntry entry = remote < 0 ? File(file, 0) : File(remote, 1);
      (extra ? target.extras : target.entries).push_back(std::move(entry));
    }
  }
};

const Manifests& Fixture() {
  static const Manifests manifests;
  return manifests;
}

bool SameFile(const SRCEntry& a, const SRCEntry& b) {
  return a.RelativeName == b.RelativeName && a.Size == b.Size && a.MD5 == b.MD5;
}

bool AnySameFile(const std::vector<SRCEntry>& list, const SRCEntry& entry) {
  for (const SRCEntry& other : list) {
    if (SameFile(other, entry)) return true;
  }
  return false;
}

// The difference as it reads step by step: every remote file against every local one.
SRCMain PairwiseDifference(const SRCMain& current, const SRCMain& target, bool extraOver) {
  SRCMain patch;
  patch.assetType = target.assetType;
  patch.version = target.version;
  for (const SRCEntry& entry : target.entries) {
    if (extraOver && AnySameFile(current.extras, entry)) continue;
    if (!AnySameFile(current.entries, entry)) patch.entries.push_back(entry);
  }
  for (const SRCEntry& entry : target.extras) {
    if (AnySameFile(current.extras, entry) || AnySameFile(current.entries, entry)) continue;
    (extraOver ? patch.entries : patch.extras).push_back(entry);
  }
  return patch;
}

void BM_MakeDifference(benchmark::State& state) {
  const Manifests& m = Fixture();
  std::size_t files = 0;
  for (auto _ : state) {
    SRCMain patch = GameUtility::MakeDifference(m.current, m.target, false);
    files = patch.entries.size() + patch.extras.size();
    benchmark::DoNotOptimize(patch);
  }
  state.counters["patch_files"] = static_cast<double>(files);
}
BENCHMARK(BM_MakeDifference)->Unit(benchmark::kMillisecond);

void BM_PairwiseDifference(benchmark::State& state) {
  const Manifests& m = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(PairwiseDifference(m.current, m.target, false));
}
BENCHMARK(BM_PairwiseDifference)->Unit(benchmark::kMillisecond)->Iterations(2);

// A stored plan of every remote base file, every other one finished, and a newer patch in which
// a tenth of them changed their checksum, a tenth are gone and a thousand files are new.
struct Plans {
  SRCRevision stored;
  SRCMain newer;

  Plans() {
    const Manifests& m = Fixture();
    stored = GameUtility::MakeRevision(m.target, false);
    for (std::size_t i = 0; i < stored.entries.size(); i += 2)
      stored.DownloadOver(stored.entries[i]);
    newer.version = Version(1, 0, 5, 0);
    for (std::size_t i = 0; i < m.target.entries.size(); ++i) {
      if (i % 20 == 15) continue;
      newer.entries.push_back(m.target.entries[i]);
      if (i % 20 == 5) ++newer.entries.back().crc;
    }
    for (int file = 0; file < 1000; ++file) newer.entries.push_back(File(3 * kFiles + file, 2));
  }
};

const Plans& PlanFixture() {
  static const Plans plans;
  return plans;
}

const SRCEntry* FindByName(const std::vector<SRCEntry>& list, const std::string& name) {
  for (const SRCEntry& entry : list) {
    if (entry.RelativeName == name) return &entry;
  }
  return nullptr;
}

void Refetch(SRCRevision& revision, SRCRevision::Item& item, const SRCEntry& entry) {
  if (item.Over == 1) --revision.overCount;
  item.Size = entry.Size;
  item.Crc = entry.crc;
  item.MD5 = entry.MD5;
  item.Over = 0;
}

// The merge as it reads step by step, searching the lists for every name.
void PairwiseCombine(const SRCMain& current, SRCRevision& revision, const SRCMain& patch) {
  revision.version = patch.version;
  const std::size_t planned = revision.entries.size();
  for (std::size_t i = 0; i < planned; ++i) {
    SRCRevision::Item& item = revision.entries[i];
    if (const SRCEntry* offered = FindByName(patch.entries, item.Name)) {
      if (offered->crc != item.Crc) Refetch(revision, item, *offered);
      continue;
    }
    for (const auto* list : {&current.entries, &current.extras}) {
      for (const SRCEntry& entry : *list) {
        if (entry.RelativeName == item.Name) Refetch(revision, item, entry);
      }
    }
  }
  for (const SRCEntry& entry : patch.entries) {
    bool known = false;
    for (std::size_t i = 0; i < planned && !known; ++i)
      known = revision.entries[i].Name == entry.RelativeName;
    if (!known)
      revision.entries.push_back({entry.RelativeName, entry.Size, entry.MD5, entry.crc, 0});
  }
}

// Times one merge of the stored plan with the newer one; the plan is refilled off the clock, so
// that neither copy nor release is timed.
template <class Merge>
void TimeCombine(benchmark::State& state, Merge merge) {
  const Plans& plans = PlanFixture();
  SRCRevision revision;
  for (auto _ : state) {
    state.PauseTiming();
    revision = plans.stored;
    state.ResumeTiming();
    merge(revision, plans.newer);
    benchmark::DoNotOptimize(revision);
  }
}

void BM_CombineRevision(benchmark::State& state) {
  TimeCombine(state, [](SRCRevision& revision, const auto& newer) {
    GameUtility::CombineRevision(Fixture().current, revision, newer, false);
  });
}
BENCHMARK(BM_CombineRevision)->Unit(benchmark::kMillisecond);

void BM_PairwiseCombine(benchmark::State& state) {
  TimeCombine(state, [](SRCRevision& revision, const auto& newer) { PairwiseCombine(Fixture().current, revision, newer); });
}
BENCHMARK(BM_PairwiseCombine)->Unit(benchmark::kMillisecond)->Iterations(2);

const std::string& ManifestText() {
  static const std::string text = Fixture().target.ToText();
  return text;
}

void BM_ReadManifest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SRCMain::FromText(ManifestText()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ManifestText().size()));
}
BENCHMARK(BM_ReadManifest)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(ManifestText()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ManifestText().size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

// simdjson's own speed on the same text: On-Demand, reading the fields in the order they are
// written and copying every entry's four fields into strings and integers. Its parser and its
// padded copy of the text are made once, outside the clock; nothing is checked beyond what
// simdjson checks itself.
void CopyEntries(simdjson::ondemand::array list, std::vector<SRCEntry>& into) {
  for (auto element : list) {
    simdjson::ondemand::object object = element.get_object();
    SRCEntry& entry = into.emplace_back();
    entry.RelativeName = std::string_view(object.find_field("RelativeName"));
    entry.Size = static_cast<std::int32_t>(std::int64_t(object.find_field("Size")));
    entry.MD5 = std::string_view(object.find_field("MD5"));
    entry.crc = static_cast<std::uint32_t>(std::uint64_t(object.find_field("crc")));
  }
}

void BM_SimdjsonParseAndCopy(benchmark::State& state) {
  const simdjson::padded_string padded(ManifestText());
  simdjson::ondemand::parser parser;
  std::size_t files = 0;
  for (auto _ : state) {
    SRCMain manifest;
    simdjson::ondemand::document document = parser.iterate(padded);
    simdjson::ondemand::object root = document.get_object();
    manifest.assetType = static_cast<AssetType>(std::int64_t(root.find_field("assetType")));
    std::size_t i = 0;
    for (auto number : root.find_field("version").get_object().find_field("m_Series").get_array())
      manifest.version.Series()[i++ & 3] = static_cast<std::int32_t>(std::int64_t(number));
    manifest.description = std::string_view(root.find_field("description"));
    manifest.tag = std::string_view(root.find_field("tag"));
    CopyEntries(root.find_field("entries").get_array(), manifest.entries);
    CopyEntries(root.find_field("extras").get_array(), manifest.extras);
    files = manifest.entries.size() + manifest.extras.size();
    benchmark::DoNotOptimize(manifest);
  }
  state.counters["files"] = static_cast<double>(files);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ManifestText().size()));
}
BENCHMARK(BM_SimdjsonParseAndCopy)->Unit(benchmark::kMillisecond);

void BM_WriteManifest(benchmark::State& state) {
  const SRCMain& manifest = Fixture().target;
  for (auto _ : state) benchmark::DoNotOptimize(manifest.ToText());
}
BENCHMARK(BM_WriteManifest)->Unit(benchmark::kMillisecond);

void BM_JsonDump(benchmark::State& state) {
  const nlohmann::json document = nlohmann::json::parse(ManifestText());
  for (auto _ : state) benchmark::DoNotOptimize(document.dump());
}
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMillisecond);

// The fast difference must be the same difference, or its speed means nothing.
void CheckSameResult() {
  const Manifests& m = Fixture();
  for (const bool extraOver : {false, true}) {
    const SRCMain fast = GameUtility::MakeDifference(m.current, m.target, extraOver);
    const SRCMain slow = PairwiseDifference(m.current, m.target, extraOver);
    if (fast.ToText() != slow.ToText()) {
      std::fprintf(stderr, "MakeDifference disagrees with the pairwise difference\n");
      std::exit(1);
    }
  }
  SRCRevision fast = PlanFixture().stored;
  SRCRevision slow = fast;
  GameUtility::CombineRevision(m.current, fast, PlanFixture().newer, false);
  PairwiseCombine(m.current, slow, PlanFixture().newer);
  if (fast.ToText() != slow.ToText()) {
    std::fprintf(stderr, "CombineRevision disagrees with the pairwise merge\n");
    std::exit(1);
  }
  const std::optional<SRCMain> read = SRCMain::FromText(ManifestText());
  if (!read || read->ToText() != ManifestText()) {
    std::fprintf(stderr, "the manifest text does not round-trip\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckSameResult();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmanifest of %d files, %zu bytes of text\n", kFiles, ManifestText().size());
  reporter.PrintRatio("MakeDifference speed-up over pairwise", "BM_PairwiseDifference/iterations:2",
                      "BM_MakeDifference", "goal: at least 100");
  std::printf("%-44s %8.3f  (goal: under 10 ms)\n", "MakeDifference, ms per call",
              reporter.Seconds("BM_MakeDifference") * 1e3);
  reporter.PrintRatio("CombineRevision speed-up over pairwise", "BM_PairwiseCombine/iterations:2",
                      "BM_CombineRevision", "goal: at least 100");
  std::printf("%-44s %8.3f\n", "CombineRevision, ms per call",
              reporter.Seconds("BM_CombineRevision") * 1e3);
  reporter.PrintRatio("FromText time / nlohmann parse time", "BM_ReadManifest", "BM_JsonParse",
                      "goal: at most 1.5");
  reporter.PrintRatio("FromText time / simdjson parse-and-copy time", "BM_ReadManifest",
                      "BM_SimdjsonParseAndCopy", "goal: at most 2");
  reporter.PrintRatio("ToText time / nlohmann dump time", "BM_WriteManifest", "BM_JsonDump",
                      "goal: at most 1.5");
  benchmark::Shutdown();
}
