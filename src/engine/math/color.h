/*
 * Keeps a colour as four floats and works on all four alike, alpha included, with no clamping.
 * Sums, differences and scaled colours can therefore leave 0..1, and nothing here brings them
 * back.
 */
#pragma once
// Linear RGBA colour with components 0..1.
namespace engine {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  // Leaving out alpha gives an opaque colour, while the default constructor gives alpha 0.
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // `t` is not clamped: from 0 to 1, a `t` of 1.5 gives 1.5.
  static constexpr Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
};

}  // namespace engine
