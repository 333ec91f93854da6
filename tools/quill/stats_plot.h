#pragma once
// The frame-time plot of `quill stats --plot`: each frame's time as a bar (its render part in a
// second colour), the 60 fps budget as a line, labelled axes.
#include <string>
#include <vector>

#include "frame_stats.h"

// Writes the plot as a PNG file; false, with `error` set, when it cannot.
bool PlotFrameTimes(const std::vector<FrameRecord>& records, const std::string& path, std::string& error);
