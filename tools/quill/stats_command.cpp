// quill stats FILE [--plot OUT.png]: sums up the frame times a run wrote with --stats, and
// draws them as a picture.
#include <cstdio>

#include "commands.h"
#include "frame_stats.h"
#include "options.h"
#include "stats_plot.h"

int StatsCommand(const Arguments& args) {
  std::string error;
  auto options = ParseOptions(args, {"plot"}, {}, error);
  if (options && options->positional.size() != 1) error = "give exactly one frame-time file";
  if (!options || !error.empty()) {
    std::fprintf(stderr, "quill stats: %s\n", error.c_str());
    return 2;
  }
  auto records = FrameStats::Read(options->positional[0], error);
  if (!records) {
    std::fprintf(stderr, "quill stats: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", FrameStats::Summary(*records).c_str());
  if (options->Has("plot") && !PlotFrameTimes(*records, options->Value("plot", ""), error)) {
    std::fprintf(stderr, "quill stats: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
