#pragma once
// What `quill run` draws into, and the pictures it saves.
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A window of `width` x `height` unless `headless`; where no window can open (no display), the
// run goes on headless and says so. Headless, frames are drawn (by the software renderer) only
// when `pictures` asks for them (screenshots, frame times that include drawing). The application
// is in batch mode unless a window opened.
void OpenDisplay(bool headless, bool pictures, const std::string& title, int width, int height);
void CloseDisplay();

// "FRAME:FILE" texts as (frame, file) pairs; null with `error` set on a malformed one.
std::optional<std::vector<std::pair<int, std::string>>> ParseScreenshots(const std::vector<std::string>& texts,
                                                                         std::string& error);
// Saves each frame's picture once that frame is drawn.
void ScheduleScreenshots(std::vector<std::pair<int, std::string>> shots);
// Warns of each screenshot whose frame the run ended before, `lastFrame` being its last.
void WarnOfScreenshotsNotReached(const std::vector<std::pair<int, std::string>>& shots, int lastFrame);
