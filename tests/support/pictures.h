#pragma once
// Pictures made by tests, as the bytes of PNG files.
#include <cstdint>
#include <vector>

namespace quill::test {

// A `width` x `height` PNG of one colour (RGBA).
std::vector<std::uint8_t> SolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255);
// A PNG of the given RGBA rows, top row first as files store them.
std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown);

}  // namespace quill::test
