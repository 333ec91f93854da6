/*
 * Collects one record per frame from a player loop hook, and turns records into CSV, back again,
 * or into one line of text. Between Start and Stop the hook appends each frame once the following
 * one has begun, and Stop adds the last. Write and Read share the header and the column order of
 * `kParts`, so a new part has to be added to both `kColumns` and `kParts` at the same position.
 */
#include "frame_stats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/asset/image_encode.h"
#include "engine/loop/time.h"

namespace {

using Times = engine::PlayerLoop::FrameTimes;

// The parts in the order of the columns after the total.
constexpr double Times::*kParts[] = {&Times::webPoll, &Times::handOvers, &Times::fixedUpdate, &Times::update,
                                     &Times::routines, &Times::lateUpdate, &Times::render, &Times::endOfFrame};

}  // namespace

// Stopping first keeps a second Start from leaving two hooks that record each frame twice. Earlier
// records are kept.
void FrameStats::Start() {
  Stop();
  // A frame's times are whole once the next frame begins.
  hook_ = engine::PlayerLoop::AddHook(engine::PlayerLoop::Phase::Transfers, [this] {
    // During frame 10 this stores frame 9; during frame 1 there is nothing finished to store.
    int finished = engine::Time::frameCount() - 1;
    if (finished >= 1) records_.push_back({finished, engine::PlayerLoop::lastFrameTimes()});
  });
}

void FrameStats::Stop() {
  if (!hook_) return;
  engine::PlayerLoop::RemoveHook(hook_);
  hook_ = 0;
  int last = engine::Time::frameCount();
  // No later frame will trigger the hook for this one. The comparison avoids a duplicate, and
  // keeps the numbers rising, when the frame is already recorded.
  if (last >= 1 && (records_.empty() || records_.back().frame < last))
    records_.push_back({last, engine::PlayerLoop::lastFrameTimes()});
}

bool FrameStats::Write(const std::string& path) const {
  std::string text = std::string(kColumns) + "\n";
  for (const FrameRecord& r : records_) {
    text += fmt::format("{},{:.4f}", r.frame, r.times.total() * 1000);
    for (auto part : kParts) text += fmt::format(",{:.4f}", r.times.*part * 1000);
    text += "\n";
  }
  return engine::WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::optional<std::vector<FrameRecord>> FrameStats::Read(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read '" + path + "'";
    return std::nullopt;
  }
  std::string line;
  if (!std::getline(file, line) || line != kColumns) {
    error = "'" + path + "' is not a frame-time file: its first line should be " + kColumns;
    return std::nullopt;
  }
  std::vector<FrameRecord> out;
  for (int number = 2; std::getline(file, line); ++number) {
    if (line.empty()) continue;
    std::istringstream in(line);
    FrameRecord r;
    double total = 0;
    char comma = 0;
    // The total must be present and numeric but is then dropped: it is worked out again from the
    // parts.
    bool ok = static_cast<bool>(in >> r.frame >> comma >> total) && comma == ',';
    for (auto part : kParts) {
      double ms = 0;
      ok = ok && (in >> comma >> ms) && comma == ',' && ms >= 0;
      r.times.*part = ms / 1000;
    }
    std::string rest;
    // If another word can still be read, the line has too many columns.
    if (!ok || (in >> rest) || r.frame < 0) {
      error = fmt::format("'{}' line {} is malformed: {}", path, number, line.substr(0, 80));
      return std::nullopt;
    }
    out.push_back(r);
  }
  return out;
}

std::string FrameStats::Summary(const std::vector<FrameRecord>& records) {
  if (records.empty()) return "0 frames";
  std::vector<double> totals;
  double sum = 0;
  const FrameRecord* longest = &records.front();
  for (const FrameRecord& r : records) {
    totals.push_back(r.times.total() * 1000);
    sum += totals.back();
    if (r.times.total() > longest->times.total()) longest = &r;
  }
  std::sort(totals.begin(), totals.end());
  // The nearest-rank percentile: the smallest time at least 99% of the frames do not exceed.
  std::size_t rank = static_cast<std::size_t>(std::ceil(0.99 * totals.size()));
  // With 150 frames, 0.99 * 150 = 148.5 rounds up to rank 149, index 148: the second longest time.
  double p99 = totals[std::max<std::size_t>(rank, 1) - 1];
  const Times& t = longest->times;
  auto ms = [](double s) { return s * 1000; };
  // Fixed update and update are printed as one sum, and the end of frame is left out, so the parts
  // shown need not add up to the longest time.
  return fmt::format(
      "{} frames: mean {:.2f} ms, 99th percentile {:.2f} ms, longest {:.2f} ms (frame {}: web poll {:.2f}, hand-overs "
      "{:.2f}, update {:.2f}, routines {:.2f}, late update {:.2f}, render {:.2f} ms)",
      records.size(), sum / records.size(), p99, totals.back(), longest->frame, ms(t.webPoll), ms(t.handOvers),
      ms(t.fixedUpdate + t.update), ms(t.routines), ms(t.lateUpdate), ms(t.render));
}
