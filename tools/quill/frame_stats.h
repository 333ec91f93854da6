#pragma once
// The frame times of a run: recorded frame by frame, written as CSV, read back, summed up.
//
// The CSV has a header line and one line per frame: the frame number, then milliseconds for
// the whole frame and for each of its parts (see `FrameStats::kColumns`).
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/player_loop.h"

struct FrameRecord {
  int frame = 0;
  engine::PlayerLoop::FrameTimes times;  // seconds
};

class FrameStats {
 public:
  static constexpr const char* kColumns =
      "frame,total_ms,web_poll_ms,hand_overs_ms,fixed_update_ms,update_ms,routines_ms,late_update_ms,render_ms,"
      "end_of_frame_ms";

  // Records every frame of the player loop from now on.
  void Start();
  void Stop();
  const std::vector<FrameRecord>& records() const { return records_; }

  // Atomically; false, logged, when the file cannot be written.
  bool Write(const std::string& path) const;
  // Null with `error` set when the file is missing or a line is malformed.
  static std::optional<std::vector<FrameRecord>> Read(const std::string& path, std::string& error);
  // "N frames: mean M ms, 99th percentile P ms, longest L ms (frame F: web poll ..., render ...)"
  static std::string Summary(const std::vector<FrameRecord>& records);

 private:
  std::vector<FrameRecord> records_;
  int hook_ = 0;
};
